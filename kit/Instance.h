#pragma once
// The implicit instance of a window class: T::instance() makes the window on first use and
// returns it while it is open; closing deletes it (WA_DeleteOnClose) and the next call makes a
// fresh one, also before the closed window's deletion has come round. T::hasInstance() tells
// without making.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace InstanceDetail {
// Forgets the instance as soon as its window is closed (no window of ours refuses to close).
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, QPointer<QWidget>* slot) : QObject(window), slot_(slot) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && slot_->data() == watched)
            slot_->clear();
        return false;
    }

private:
    QPointer<QWidget>* slot_;
};
}

template <class T>
class ImplicitInstance {
public:
    static T* instance()
    {
        if (!slot()) {
            T* window = new T;
            window->setAttribute(Qt::WA_DeleteOnClose);
            slot() = window;
            new InstanceDetail::CloseWatch(window, &slot());
        }
        return static_cast<T*>(slot().data());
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
    static QPointer<QWidget>& slot()
    {
        static QPointer<QWidget> instance;
        return instance;
    }
};
