#pragma once
// Pastes into the program's multi-line text fields when the clipboard has nothing to give.
//
// Qt 6.4's multi-line text widgets (QPlainTextEdit, QTextEdit) take the first of the pasted
// data's formats without looking whether there is one. On X11 the clipboard, and the selection
// that a middle click pastes, has no format at all when no program owns it: nothing was copied
// since login, or the program that copied has quit. A paste then reads past an empty list and
// ends the program. QLineEdit asks only for the text and is not hurt.
//
// The guard keeps every road of a paste into such a field from going on with nothing to give,
// so the field inserts nothing and the program goes on; with data, the field pastes as always:
// - the paste keys (Ctrl+V, Shift+Insert; Ctrl+Shift+Insert takes the selection) and a middle
//   click are held back by the filter that the application object installs once (AppCore), so
//   every field of every window has it, those made later included;
// - the Paste item of the field's own context menu is bound to paste() below when the menu is
//   shown (the menu is made on the click and the owner may quit while it is open);
// - the Edit menu's Paste goes through paste() (kit/TextFieldCommands).
// A drop needs nothing: the widgets accept a drop only when it holds a text or HTML.
class QCoreApplication;
class QEvent;
class QObject;
class QWidget;

namespace PasteGuard {
// The QPlainTextEdit or QTextEdit the user can type in that the object is, or whose viewport it
// is (mouse events reach the viewport); nullptr for anything else.
QWidget* typedTextField(QObject* object);
// Whether the event would make a typed text field paste from a clipboard that has nothing to
// give: the filter keeps it from the field.
bool holdsBack(QObject* receiver, QEvent* event);
// A QPlainTextEdit's or QTextEdit's paste from the clipboard, as its paste() does it, when the
// clipboard has something to give; nothing otherwise, and nothing for any other widget.
void paste(QWidget* field);
// Binds the Paste item of a typed text field's own context menu to paste(). Answers whether the
// menu was such a menu.
bool guardContextMenu(QObject* menu);
// Installs the filter on the application, which owns it.
void install(QCoreApplication* app);
}
