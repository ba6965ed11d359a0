#pragma once
// Line breaks typed into the program's multi-line text fields.
//
// Qt's text widgets (QPlainTextEdit, QTextEdit) take Shift+Return and Shift+Enter as the Unicode
// line separator (U+2028): it shows as a new line, but a file gets it as a character of its own
// with no line end, and CSS, HTML and JavaScript do not take it as white space. In this program
// both keys break the line as Return does: the filter gives an editable text widget the key
// without its Shift before the widget sees it, so the widget puts in its paragraph break, which
// each field writes as its text's own line end.
//
// Only the keys change: a line separator that a text already holds, or that is pasted in, stays
// the text's own character. Fields the user cannot type in get their keys as they come.
//
// The application object installs the filter once (AppCore), so every multi-line field of
// every window has it, those made later included.
class QCoreApplication;
class QEvent;
class QKeyEvent;
class QObject;

namespace LineBreakKeys {
// A key press that text widgets take as the line separator (Shift+Return, Shift+Enter).
bool isLineSeparatorKey(const QKeyEvent* event);
// A QPlainTextEdit or QTextEdit that the user can type in.
bool isTypedTextField(const QObject* object);
// Turns a line-separator key bound for a typed text field into the Return (or Enter) key
// without Shift. Answers whether it changed the event.
bool makePlainBreak(QObject* receiver, QEvent* event);
// Installs the filter on the application, which owns it.
void install(QCoreApplication* app);
}
