#pragma once
// Standard dialogs. Everything the program asks or tells the user goes through here; tests
// install a ScriptedDialogs that records every text and answers from a queue without blocking.
// Message and confirmation texts are shown as plain text: they may hold names and typed text.
//
// A dialog belongs to the window whose handler shows it, also when no window is active at that
// moment (on X11 none is, for a moment, once a dialog has closed); only a dialog that no window
// asked for goes to the active window, else the main window. Dialogs::owner() gives that window,
// and every dialog here is shown over it; once a message or a confirmation is dismissed, the
// window it stood over is the active window again, its focus on the control it had.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

class QObject;
class QWidget;

struct ConfirmRequest {
    QString message;       // the main text
    QString explanation;   // the smaller text under it
    QString actionCaption; // the action button ("Delete"); the other button is Cancel
    bool caution = true;   // caution icon
};

struct FileRequest {
    QString title;
    QString prompt;        // the open and save dialogs' label of the file-name field
    QString startFolder;
    QString defaultName;   // save dialog only
    QString fileType;      // a named file type ("image/png"), or a name filter ("Pictures (*.png)");
                           // empty, or a name no type has, for any file
    bool offerReplace = true;  // save dialog only: false when the caller never replaces what is
                               // there, so the dialog does not ask whether to replace a name taken
    // Save dialog only: a folder whose name this answers true for (a widget bundle) is a
    // document: its name, typed or chosen, is the answer, never a folder to enter. None: every
    // folder is entered.
    std::function<bool(const QString& name)> isDocument{};
};

// Each dialog is shown over parent (Dialogs::owner(); nullptr when no window is shown).
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // detail: a smaller text under the message ("" for none), shown as plain text.
    virtual void message(QWidget* parent, const QString& text, const QString& detail) = 0;
    virtual bool confirm(QWidget* parent, const ConfirmRequest& request) = 0;        // true: the action button
    virtual QString openFile(QWidget* parent, const FileRequest& request) = 0;       // empty: cancelled
    virtual QString saveFile(QWidget* parent, const FileRequest& request) = 0;       // empty: cancelled
    virtual QString selectFolder(QWidget* parent, const FileRequest& request) = 0;   // empty: cancelled
    virtual std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) = 0;
};

namespace Dialogs {
void message(const QString& text);
void message(const QString& text, const QString& detail);
bool confirm(const ConfirmRequest& request);
QString openFile(const FileRequest& request);
QString saveFile(const FileRequest& request);
QString selectFolder(const FileRequest& request);
std::optional<QColor> pickColor(const QColor& initial, const QString& prompt = {});

// The backend in use; nullptr restores the real dialogs.
void setBackend(DialogBackend* backend);
DialogBackend* backend();

// The window a dialog shown now belongs to: the window whose handler is running (the innermost
// Acting's), else the active window, each when it is shown, else the nearest shown window that
// holds it (the window a closed prompt was shown within); else the main window when it is shown;
// nullptr when no window is shown.
QWidget* owner();

// While one lives, the window of the receiver is the window whose handler is running: the window
// of the widget it is or lies in (an object of a window's own, such as its timer, lies in it);
// none for an object of no window. The application opens one for every event it delivers.
class Acting {
public:
    explicit Acting(QObject* receiver);
    ~Acting();
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;

private:
    bool widget_ = false;
};

// The file dialog's name filter for FileRequest::fileType; "" for any file.
QString nameFilter(const QString& fileType);
}

// Test double: records what is shown, answers from a queue (in order of asking). With the
// queue empty: confirm answers false, file dialogs answer "" and the colour picker nothing.
class ScriptedDialogs : public DialogBackend {
public:
    ScriptedDialogs();            // installs itself
    ~ScriptedDialogs() override;  // restores the previous backend

    QStringList messages;          // every message box text, in order
    QStringList details;           // the detail under each of them ("" for none), same order
    QList<QPointer<QWidget>> messageWindows;   // the window each of them stood over, same order
    QList<ConfirmRequest> confirms;
    QList<QPointer<QWidget>> confirmWindows;   // the window each confirmation stood over
    QList<FileRequest> fileRequests; // open, save and folder requests, in order
    QList<QPair<QColor, QString>> colorRequests; // starting colour and prompt of each colour pick
    std::deque<QVariant> answers;   // bool for confirm, QString for files, QColor (or invalid) for colours
    // As on X11, where no window is active for a moment once a dialog has closed: a file
    // dialog's answer leaves no window active.
    bool noWindowActiveAfterFiles = false;

    void message(QWidget* parent, const QString& text, const QString& detail) override;
    bool confirm(QWidget* parent, const ConfirmRequest& request) override;
    QString openFile(QWidget* parent, const FileRequest& request) override;
    QString saveFile(QWidget* parent, const FileRequest& request) override;
    QString selectFolder(QWidget* parent, const FileRequest& request) override;
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) override;

private:
    QVariant next();
    QString fileAnswer(QWidget* parent, const FileRequest& request);
    DialogBackend* previous_ = nullptr;
};
