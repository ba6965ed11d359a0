#pragma once
// Drives a dialog of the desktop that waits in exec() (a message box, a file dialog): drive runs
// inside the wait, once the dialog is the front modal window, and a dialog it leaves open is then
// rejected. Nested dialogs work alike: a drive may call whileShown again; dialogs shown one after
// another go to eachShown.
#include "support/Waiting.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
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

// Runs act, which may show dialogs one after another; each is handed to answer once it is the
// front modal window and the active one (as the user sees it in front), and is rejected when
// answer leaves it open. Answers how many dialogs came up.
inline int eachShown(const std::function<void()>& act, const std::function<void(QDialog*)>& answer)
{
    int seen = 0;
    QPointer<QDialog> last;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        last = dialog;
        ++seen;
        answer(dialog);
        if (last && last->isVisible())
            last->reject();
    });
    poll.start();
    act();
    poll.stop();
    return seen;
}

// The name field of a desktop file dialog, answered as the user does: the dialog in front, a
// click in the field, its text selected and typed over. nullptr when the dialog has no such field.
inline QLineEdit* typeName(QDialog* dialog, const QString& typed)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field)
        return nullptr;
    dialog->activateWindow();
    Waiting::until([&] { return dialog->isActiveWindow(); });
    QTest::mouseClick(field, Qt::LeftButton);
    Waiting::until([&] { return field->hasFocus(); });
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    return field;
}

}
