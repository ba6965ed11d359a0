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
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>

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
        return PasteGuard::takesOver(watched, event);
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

// The widgets' own insertion of pasted data, which their paste() hands the clipboard's data to
// (overridden by a field that pastes in its own way). It is protected: reached through these.
struct PlainInsertion : QPlainTextEdit {
    using QPlainTextEdit::insertFromMimeData;
};
struct RichInsertion : QTextEdit {
    using QTextEdit::insertFromMimeData;
};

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

bool takesOver(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* field = key->matches(QKeySequence::Paste) ? typedTextField(receiver) : nullptr;
        if (field)
            paste(field, modeOfKey(key));
        return field != nullptr;
    }
    // The widgets paste the selection when the middle button comes up over the text, unless
    // the left button is selecting text meanwhile; the caret goes to the click first.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* field = typedTextField(receiver);
        if (!field || field == receiver || mouse->button() != Qt::MiddleButton
            || mouse->buttons().testFlag(Qt::LeftButton) || !hasSelection())
            return false;
        const QPoint at = mouse->position().toPoint();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setTextCursor(plain->cursorForPosition(at));
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            rich->setTextCursor(rich->cursorForPosition(at));
        paste(field, QClipboard::Selection);
        return true;
    }
    return false;
}

void paste(QWidget* field, QClipboard::Mode mode)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(field);
    auto* rich = qobject_cast<QTextEdit*>(field);
    if (!plain && !rich)
        return;
    // The formats the widgets' insertion takes, in its order: rich text only where the field
    // takes it, Qt's own before HTML, and the text otherwise.
    static const QStringList plainFormats {QStringLiteral("text/plain")};
    static const QStringList richFormats {
        QStringLiteral("application/x-qrichtext"), QStringLiteral("text/html"), QStringLiteral("text/plain")};
    const std::unique_ptr<QMimeData> data
        = SystemState::clipboardData(mode, rich && rich->acceptRichText() ? richFormats : plainFormats);
    if (data->formats().isEmpty())
        return;
    if (plain)
        (plain->*&PlainInsertion::insertFromMimeData)(data.get());
    else
        (rich->*&RichInsertion::insertFromMimeData)(data.get());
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
