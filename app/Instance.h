#pragma once
// The implicit instance of a window class: T::instance() makes the window on first use and
// returns it while it is open; closing deletes it (WA_DeleteOnClose) and the next call makes a
// fresh one. T::hasInstance() tells without making.
#include <QPointer>
#include <QWidget>

template <class T>
class ImplicitInstance {
public:
    static T* instance()
    {
        if (!slot()) {
            T* window = new T;
            window->setAttribute(Qt::WA_DeleteOnClose);
            slot() = window;
        }
        return slot().data();
    }
    static bool hasInstance() { return !slot().isNull(); }

    // Makes the window visible and brings it to the front; returns at once.
    void Show()
    {
        T* window = static_cast<T*>(this);
        window->show();
        window->raise();
        window->activateWindow();
    }

private:
    static QPointer<T>& slot()
    {
        static QPointer<T> instance;
        return instance;
    }
};
