#include "ModalAnswer.h"

#include <QEvent>
#include <QWidget>

ModalAnswer::ModalAnswer(QWidget* window, Store store)
    : QObject(window), window_(window), store_(std::move(store))
{
    window->installEventFilter(this);
}

void ModalAnswer::settle(const QString& answer)
{
    answered_ = true;
    if (store_)
        store_(answer);
}

void ModalAnswer::give(const QString& answer)
{
    settle(answer);
    window_->close();
}

void ModalAnswer::cancel() { give(QString()); }

bool ModalAnswer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // Shown by the program (not given back by the system): a new wait.
        if (event->type() == QEvent::Show && !event->spontaneous())
            answered_ = false;
        // Closed without an answer: that is Cancel.
        else if (event->type() == QEvent::Close && !answered_)
            settle(QString());
    }
    return false;
}
