#pragma once
// The standard editing items of the Edit menu for the focused text field of any window (a
// QLineEdit, QPlainTextEdit or QTextEdit): when each is enabled, and doing it as its key would.
#include <QString>

class QWidget;

namespace TextFieldCommands {
// "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear" and "EditSelectAll".
bool isEditItem(const QString& name);
// Whether the item applies to the field now; false for anything that is not a text field.
bool enabled(const QString& name, const QWidget* field);
// Does the item on the field; false when the field is not a text field (nothing done).
bool perform(const QString& name, QWidget* field);
}
