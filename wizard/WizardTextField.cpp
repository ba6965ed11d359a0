#include "WizardTextField.h"

#include <QFocusEvent>

namespace {

QString firstLineEnd(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == QLatin1Char('\n'))
            return QStringLiteral("\n");
        if (text.at(at) == QLatin1Char('\r'))
            return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n') ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

// Where each position of the shown text begins in the raw text: a "\r\n" of the raw text is one
// "\n" shown; every other character is one for one.
qsizetype rawIndex(const QString& raw, qsizetype shownIndex)
{
    qsizetype r = 0;
    for (qsizetype s = 0; s < shownIndex && r < raw.size(); ++s) {
        if (raw.at(r) == QLatin1Char('\r') && r + 1 < raw.size() && raw.at(r + 1) == QLatin1Char('\n'))
            r += 2;
        else
            r += 1;
    }
    return r;
}

} // namespace

WizardTextField::WizardTextField(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    // Templates indent with tabs: four blanks' width each, as a code editor shows them.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
}

void WizardTextField::setText(const QString& raw)
{
    setPlainText(raw);
    raw_ = raw;
    shown_ = toPlainText();
}

QString WizardTextField::text() const
{
    const QString shown = toPlainText();
    if (shown != shown_) {
        raw_ = merge(raw_, shown_, shown);
        shown_ = shown;
    }
    return raw_;
}

QString WizardTextField::merge(const QString& raw, const QString& rawShown, const QString& shown)
{
    if (shown == rawShown)
        return raw;
    // The common beginning and end of what was shown and what shows now.
    qsizetype prefix = 0;
    const qsizetype most = std::min(rawShown.size(), shown.size());
    while (prefix < most && rawShown.at(prefix) == shown.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix
           && rawShown.at(rawShown.size() - 1 - suffix) == shown.at(shown.size() - 1 - suffix))
        ++suffix;
    const qsizetype rawStart = rawIndex(raw, prefix);
    const qsizetype rawEnd = rawIndex(raw, rawShown.size() - suffix);
    QString middle = shown.mid(prefix, shown.size() - suffix - prefix);
    middle.replace(QLatin1Char('\n'), firstLineEnd(raw));
    return raw.left(rawStart) + middle + raw.mid(rawEnd);
}

void WizardTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit LostFocus();
}
