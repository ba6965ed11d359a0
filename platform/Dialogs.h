#pragma once
// Standard dialogs. Everything the program asks or tells the user goes through here; tests
// install a ScriptedDialogs that records every text and answers from a queue without blocking.
// Message and confirmation texts are shown as plain text: they may hold names and typed text.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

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

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // detail: a smaller text under the message ("" for none), shown as plain text.
    virtual void message(const QString& text, const QString& detail) = 0;
    virtual bool confirm(const ConfirmRequest& request) = 0;              // true: the action button
    virtual QString openFile(const FileRequest& request) = 0;             // empty: cancelled
    virtual QString saveFile(const FileRequest& request) = 0;             // empty: cancelled
    virtual QString selectFolder(const FileRequest& request) = 0;         // empty: cancelled
    virtual std::optional<QColor> pickColor(const QColor& initial, const QString& prompt) = 0;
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
    QList<ConfirmRequest> confirms;
    QList<FileRequest> fileRequests; // open, save and folder requests, in order
    QList<QPair<QColor, QString>> colorRequests; // starting colour and prompt of each colour pick
    std::deque<QVariant> answers;   // bool for confirm, QString for files, QColor (or invalid) for colours

    void message(const QString& text, const QString& detail) override;
    bool confirm(const ConfirmRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString selectFolder(const FileRequest& request) override;
    std::optional<QColor> pickColor(const QColor& initial, const QString& prompt) override;

private:
    QVariant next();
    DialogBackend* previous_ = nullptr;
};
