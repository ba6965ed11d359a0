#include "EditSelectAllField.h"

#include "Guarded.h"

#include "platform/Failure.h"
#include "platform/MenuManager.h"
#include "platform/SystemState.h"

#include <QMouseEvent>

EditSelectAllField::EditSelectAllField(QWidget* parent)
    : QLineEdit(parent)
{
    // The field's own menu replaces the line edit's standard one.
    setContextMenuPolicy(Qt::PreventContextMenu);
    Event_Open();
}

void EditSelectAllField::Event_Open()
{
    guarded(QStringLiteral("error in open for EditSelectAllField"), [&] {
        H1 = std::make_shared<HCMenu>();
        H1->FontSize = 10;
        H1->MousePlacement = 0;
        for (const char* text : { "Cut", "Copy", "Paste", "Delete" })
            H1->Items.append(std::make_shared<ConItem>(QString::fromLatin1(text)));
    });
}

void EditSelectAllField::mousePressEvent(QMouseEvent* event)
{
    mouseDown_ = event;
    const bool handled = Event_MouseDown(qRound(event->position().x()), qRound(event->position().y()));
    mouseDown_ = nullptr;
    if (handled)
        event->accept();
    else
        QLineEdit::mousePressEvent(event);
}

bool EditSelectAllField::Event_MouseDown(int, int)
{
    guarded(QStringLiteral("error in MouseDown for EditSelectAllField"), [&] {
        if (!H1)
            throw NilObjectFailure(QStringLiteral("H1"));
        const bool selection = !selectedText().isEmpty();
        H1->Items.at(0)->Enabled = selection;
        H1->Items.at(1)->Enabled = selection;
        H1->Items.at(3)->Enabled = selection;
        H1->Items.at(2)->Enabled = !SystemState::clipboardText().isEmpty();

        if (!Carbon::IsShowContextualMenuClick(mouseDown_))
            return;
        const QPoint at = SystemState::mousePosition();
        HCMenu* chosen = H1->Open(at.x(), at.y());
        if (!chosen)
            return;
        switch (chosen->SelectedItem) {
        case 0: // Cut
            SystemState::setClipboardText(selectedText());
            insert(QString());
            break;
        case 1: // Copy
            copy();
            break;
        case 2: // Paste
            paste();
            break;
        case 3: // Delete: the clipboard is not touched
            if (hasSelectedText())
                insert(QString());
            break;
        default:
            break;
        }
    });
    return false;
}

void EditSelectAllField::Event_EnableMenuItems()
{
    // The field enables no menu item.
    guarded(QStringLiteral("error in enablemenuItems for EditSelectAllField"), [] {});
}

bool EditSelectAllField::_EditSelectAll_Action()
{
    SelectAllText();
    return false;
}

void EditSelectAllField::SelectAllText()
{
    guarded(QStringLiteral("error in SelectAllText for EditSelectAllField"), [&] { setSelection(0, int(text().size())); });
}
