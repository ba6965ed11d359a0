#include "PasteGuard.h"

#include "LineBreakKeys.h"
#include "platform/SystemState.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Set on a context menu's Paste item once it is bound to PasteGuard::paste.
const char* const kGuarded = "qbPasteGuarded";

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            PasteGuard::guardContextMenu(watched);
        return PasteGuard::holdsBack(watched, event);
    }
};

bool hasSelection()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && clipboard->supportsSelection();
}

// The clipboard a paste key takes, chosen as the text widgets choose it: the selection for
// Ctrl+Shift+Insert where the system has one, the clipboard otherwise.
QClipboard::Mode modeOfKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && hasSelection())
        return QClipboard::Selection;
    return QClipboard::Clipboard;
}

// The text widgets' inner control, to which their own context menu binds its items.
QObject* textControl(QWidget* field)
{
    for (QObject* child : field->children())
        if (child->inherits("QWidgetTextControl"))
            return child;
    return nullptr;
}

} // namespace

namespace PasteGuard {

QWidget* typedTextField(QObject* object)
{
    if (LineBreakKeys::isTypedTextField(object))
        return static_cast<QWidget*>(object);
    auto* widget = qobject_cast<QWidget*>(object);
    auto* area = widget ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    if (area && area->viewport() == widget && LineBreakKeys::isTypedTextField(area))
        return area;
    return nullptr;
}

bool holdsBack(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->matches(QKeySequence::Paste) && typedTextField(receiver)
            && !SystemState::clipboardHasData(modeOfKey(key));
    }
    // The widgets paste the selection when the middle button comes up over the text.
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && hasSelection()
            && typedTextField(receiver) && !SystemState::clipboardHasData(QClipboard::Selection);
    return false;
}

void paste(QWidget* field)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(field);
    auto* rich = qobject_cast<QTextEdit*>(field);
    if ((!plain && !rich) || !SystemState::clipboardHasData(QClipboard::Clipboard))
        return;
    if (plain)
        plain->paste();
    else
        rich->paste();
}

bool guardContextMenu(QObject* object)
{
    auto* menu = qobject_cast<QMenu*>(object);
    QWidget* field = menu ? typedTextField(menu->parentWidget()) : nullptr;
    QObject* control = field ? textControl(field) : nullptr;
    if (!control)
        return false;
    for (QAction* item : menu->actions()) {
        if (item->objectName() != QLatin1String("edit-paste") || item->property(kGuarded).toBool())
            continue;
        QObject::disconnect(item, nullptr, control, nullptr);
        QObject::connect(item, &QAction::triggered, field, [field] { paste(field); });
        item->setProperty(kGuarded, true);
    }
    return true;
}

void install(QCoreApplication* app)
{
    app->installEventFilter(new Filter(app));
}

} // namespace PasteGuard
