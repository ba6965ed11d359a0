#include "WizardTextField.h"

#include <QFocusEvent>
#include <QTextDocument>

WizardTextField::WizardTextField(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    // Templates indent with tabs: four blanks' width each, as a code editor shows them.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
}

void WizardTextField::setText(const QString& text)
{
    setPlainText(text);
}

QString WizardTextField::text() const
{
    // The document's characters as they stand; its lines are kept apart by paragraph separators.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void WizardTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit LostFocus();
}
