#pragma once
// The implicit instance of a window class: T::instance() makes the window on first use and
// returns it while it is open; closing deletes it (WA_DeleteOnClose) and the next call makes a
// fresh one, also before the closed window's deletion has come round. T::hasInstance() tells
// without making.
//
// A window made so has its handlers cut off as the first step of its destruction, while it is
// still whole: what its controls (and the window itself) signal to it, and the events it filters
// for them, no longer reach it. Qt's own part of the teardown comes after the window's members
// have gone: hiding the window takes the focus from the field that held it (a field that reports
// its lost focus then signals), and the controls are deleted one by one. None of that runs a
// handler of a window that is partly destroyed. (The hooks of the kit's controls, such as a
// list's CellClick, run only on the user's presses and keys, which no teardown sends.)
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

// Disconnects every signal of the window and of the objects inside it from the window, and
// takes the window's event filters off them.
void cutHandlers(QWidget* window);

// What an implicit instance is made as: its destructor runs before the window class's own
// destructor and members, and cuts the handlers there.
template <class T>
class Made final : public T {
public:
    ~Made() override { cutHandlers(this); }
};
}

template <class T>
class ImplicitInstance {
public:
    static T* instance()
    {
        if (!slot()) {
            T* window = new InstanceDetail::Made<T>;
            window->setAttribute(Qt::WA_DeleteOnClose);
            slot() = window;
            new InstanceDetail::CloseWatch(window, &slot());
        }
        return static_cast<T*>(slot().data());
    }
    static bool hasInstance() { return !slot().isNull(); }

    // Makes the window visible, brought back when it is minimised, and brings it to the front;
    // returns at once. (Showing, raising and activating leave a minimised window minimised.)
    void Show()
    {
        T* window = static_cast<T*>(this);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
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
