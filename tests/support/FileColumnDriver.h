#pragma once
// Drives the main window's file column and editor the way a user does: real mouse clicks on
// the rows of FileBox, typing into Editfield1, and answers to the name prompt.
#include <QByteArray>
#include <QString>
#include <QStringList>

class Listbox;
class QWidget;
class Main;
class SyntaxColorField;

namespace FileColumnDriver {
Listbox* fileBox(Main* main);
SyntaxColorField* editor(Main* main);
QStringList rowNames(Main* main);            // column 0, in row order
QStringList popRows(Main* main);             // FolderPop's row texts, in order
int rowOf(Main* main, const QString& name);  // -1 when there is none
QString pathOf(Main* main, const QString& name);   // column 1 of the row
bool clickRow(Main* main, const QString& name);    // one click; false when there is no row
// Opens an entry: selects its row with a first click when it is not selected, then clicks it.
bool openRow(Main* main, const QString& name);
bool choosePopRow(Main* main, const QString& text); // chooses a FolderPop row by its text
// Answers the next name prompt: types the name and presses Save; a null name presses Cancel.
// The prompt's title and label are appended to `seen` when given.
void answerPrompt(const QString& name, QStringList* seen = nullptr);
void clearPromptAnswer();
// Types text into a widget key by key: "\n" is the Return key, characters beyond ASCII come
// as key presses carrying their text.
void typeText(QWidget* widget, const QString& text);
// The editor's text as the widget shows it.
QString editorText(Main* main);
}

// The user's data folder (XDG_DATA_HOME, and so the Trash) set to a folder of the test's own
// while it lives; the earlier setting comes back after.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const QString& path);
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    QByteArray old_;
    bool had_;
};
