#pragma once
// Drives a dialog of the desktop that waits in exec() (a message box, a file dialog): drive runs
// inside the wait, once the dialog is the front modal window, and a dialog it leaves open is then
// rejected. Nested dialogs work alike: a drive may call whileShown again.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace DialogDriver {

// Runs show, which may show a dialog and wait; answers whether a dialog was shown.
inline bool whileShown(const std::function<void()>& show, const std::function<void(QDialog*)>& drive)
{
    bool seen = false;
    QWidget* const earlier = QApplication::activeModalWidget();
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == earlier || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        drive(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    show();
    poll.stop();
    return seen;
}

}
