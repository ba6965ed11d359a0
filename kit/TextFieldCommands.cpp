/*
 * Maps an Edit menu item's name to an action and applies it to whichever of three Qt text widgets
 * the field turns out to be. Both enabled and perform look the name up through itemOf and find the
 * widget's kind by qobject_cast; enabled then judges a snapshot of the field's state, while
 * perform acts on the widget. Since perform doesn't consult enabled, a caller that wants the
 * menu's rules must ask enabled first.
 */
#include "TextFieldCommands.h"

#include "PasteGuard.h"
#include "platform/SystemState.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>

namespace TextFieldCommands {

namespace {
enum class Item { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

// Case is ignored, so "editcopy" gives Item::Copy; an unknown name gives Item::None, which
// isEditItem, enabled and perform all answer with false.
Item itemOf(const QString& name)
{
    static const struct {
        const char* name;
        Item item;
    } items[] = {
        {"EditUndo", Item::Undo},   {"EditCut", Item::Cut},     {"EditCopy", Item::Copy},
        {"EditPaste", Item::Paste}, {"EditClear", Item::Clear}, {"EditSelectAll", Item::SelectAll},
    };
    for (const auto& entry : items)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.item;
    return Item::None;
}

// What the menu needs to know of a field, whichever kind it is.
struct State {
    bool canUndo = false;
    bool hasSelection = false;
    bool editable = false;
    bool hasText = false;
};

// A template because QPlainTextEdit and QTextEdit share these calls but no common text-editing
// base class.
template <class Edit>
State documentState(const Edit* edit)
{
    return {edit->document()->isUndoAvailable(), edit->textCursor().hasSelection(), !edit->isReadOnly(),
        !edit->document()->isEmpty()};
}

std::optional<State> stateOf(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return State{line->isUndoAvailable(), line->hasSelectedText(), !line->isReadOnly(), !line->text().isEmpty()};
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return documentState(plain);
    if (auto* rich = qobject_cast<const QTextEdit*>(field))
        return documentState(rich);
    return std::nullopt;
}

// The selection removed as the Delete key removes it.
template <class Edit>
void clearSelection(Edit* edit)
{
    // textCursor() returns a copy: removing through it changes the document, but the widget's own
    // cursor is only updated by setting the copy back. Without a selection nothing is removed.
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
}

template <class Edit>
void performOn(Edit* edit, Item item)
{
    switch (item) {
    case Item::Undo: edit->undo(); break;
    case Item::Cut: edit->cut(); break;
    case Item::Copy: edit->copy(); break;
    case Item::Paste: PasteGuard::paste(edit); break;   // one read of the clipboard, never the live one
    case Item::Clear: clearSelection(edit); break;
    case Item::SelectAll: edit->selectAll(); break;
    case Item::None: break;
    }
}

void performOn(QLineEdit* line, Item item)
{
    switch (item) {
    case Item::Undo: line->undo(); break;
    case Item::Cut: line->cut(); break;
    case Item::Copy: line->copy(); break;
    case Item::Paste: line->paste(); break;
    case Item::Clear:
        // With nothing selected, del() would delete the character to the right of the cursor.
        if (line->hasSelectedText())
            line->del();
        break;
    case Item::SelectAll: line->selectAll(); break;
    case Item::None: break;
    }
}
}

bool isEditItem(const QString& name) { return itemOf(name) != Item::None; }

bool enabled(const QString& name, const QWidget* field)
{
    // A null or disabled field has no state, which turns every item off.
    const auto state = field && field->isEnabled() ? stateOf(field) : std::nullopt;
    if (!state)
        return false;
    switch (itemOf(name)) {
    case Item::Undo: return state->canUndo && state->editable;
    case Item::Cut:
    case Item::Clear: return state->hasSelection && state->editable;
    // Copy changes nothing in the field, so a read-only one allows it too.
    case Item::Copy: return state->hasSelection;
    // The clipboard is read only once the field is known to be editable.
    case Item::Paste: return state->editable && !SystemState::clipboardText().isEmpty();
    case Item::SelectAll: return state->hasText;
    case Item::None: return false;
    }
    return false;
}

bool perform(const QString& name, QWidget* field)
{
    const Item item = itemOf(name);
    if (item == Item::None || !field)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        performOn(line, item);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        performOn(plain, item);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        performOn(rich, item);
    else
        return false;
    // True means the item was passed to a text field, not that its text changed: EditClear without
    // a selection also ends here.
    return true;
}
}
