#include "LineBreakKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        LineBreakKeys::makePlainBreak(watched, event);
        return false;   // the key goes on to the field, as Return
    }
};

} // namespace

namespace LineBreakKeys {

bool isLineSeparatorKey(const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && event->matches(QKeySequence::InsertLineSeparator);
}

bool isTypedTextField(const QObject* object)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object))
        return plain->textInteractionFlags().testFlag(Qt::TextEditable);
    if (const auto* rich = qobject_cast<const QTextEdit*>(object))
        return rich->textInteractionFlags().testFlag(Qt::TextEditable);
    return false;
}

bool makePlainBreak(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isLineSeparatorKey(key) || !isTypedTextField(receiver))
        return false;
    // The line-separator keys are Shift with Return or Enter (Meta on a Mac keyboard layout);
    // the keypad flag stays, so Shift+Enter becomes the keypad's Enter.
    key->setModifiers(key->modifiers() & ~(Qt::ShiftModifier | Qt::MetaModifier));
    return true;
}

void install(QCoreApplication* app)
{
    app->installEventFilter(new Filter(app));
}

} // namespace LineBreakKeys
