#pragma once
// Pastes into the program's multi-line text fields.
//
// Qt 6.4's multi-line text widgets (QPlainTextEdit, QTextEdit) paste the clipboard's data as the
// system hands it over, and take the first of its formats without looking whether there is one.
// On X11 every look at that data asks the clipboard's owner again, and the clipboard, and the
// selection that a middle click pastes, has no format at all when no program owns it: nothing
// was copied since login, or the program that copied has quit, perhaps a moment ago, between
// two looks of the same paste (command-line copy tools answer one request or a few and go). A
// paste then reads past an empty list and ends the program. QLineEdit asks only for the text
// and is not hurt.
//
// So the program pastes into such a field itself: it reads what the clipboard gives once, into
// data of its own (SystemState::clipboardData), and has the field insert that copy as its own
// paste inserts data; when the read gave nothing, nothing is inserted. Only what the field
// takes from a paste is read: the plain text, and where the field takes rich text, Qt's rich
// text or HTML before it. Every road of a paste comes here:
// - the paste keys (Ctrl+V, Shift+Insert; Ctrl+Shift+Insert takes the selection) and a middle
//   click are taken over by the filter that the application object installs once (AppCore), so
//   every field of every window has it, those made later included;
// - the Paste item of the field's own context menu is bound to paste() below when the menu is
//   shown;
// - the Edit menu's Paste goes through paste() (kit/TextFieldCommands).
// A drop needs nothing: a drop's data is the drag's, not the clipboard's.
#include <QClipboard>

class QCoreApplication;
class QEvent;
class QObject;
class QWidget;

namespace PasteGuard {
// The QPlainTextEdit or QTextEdit the user can type in that the object is, or whose viewport it
// is (mouse events reach the viewport); nullptr for anything else.
QWidget* typedTextField(QObject* object);
// When the event would make a typed text field paste by itself (a paste key, a middle click on
// its text), pastes in its place, as the field would, and answers true: the filter keeps the
// event from the field.
bool takesOver(QObject* receiver, QEvent* event);
// A QPlainTextEdit's or QTextEdit's paste from the clipboard (or the selection) at its caret, as
// its paste() does it, from one read of the clipboard; nothing when that read gives nothing,
// and nothing for any other widget.
void paste(QWidget* field, QClipboard::Mode mode = QClipboard::Clipboard);
// Binds the Paste item of a typed text field's own context menu to paste(). Answers whether the
// menu was such a menu.
bool guardContextMenu(QObject* menu);
// Installs the filter on the application, which owns it.
void install(QCoreApplication* app);
}
