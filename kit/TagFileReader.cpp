#include "TagFileReader.h"

TagFileReader::Outcome TagFileReader::read(const QString& input, const Element& element)
{
    QString text = input.trimmed();
    while (text.contains(QLatin1Char('<'))) {
        // The tag: what stands before the first ">", without its first character (the "<").
        const qsizetype close = text.indexOf(QLatin1Char('>'));
        if (close < 0)
            return Outcome::Malformed;
        const QString tag = text.left(close).mid(1);
        text = text.mid(close + 1);
        // The value: up to the first closing tag of that name; then the value and the closing
        // tag ("</" + tag + ">", the tag's length plus 3) are cut off.
        const QString closing = QLatin1String("</") + tag + QLatin1Char('>');
        const qsizetype end = text.indexOf(closing, 0, Qt::CaseInsensitive);
        if (end < 0)
            return Outcome::Malformed;
        const QString value = text.left(end);
        text = text.mid(end + closing.size());
        if (element)
            element(tag, value);
        text = text.trimmed();
    }
    return Outcome::Complete;
}

QString TagFileReader::element(const QString& tag, const QString& value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QLatin1String("</") + tag + QLatin1Char('>');
}
