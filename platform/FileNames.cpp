// Names as bytes: a file name's bytes turned into text and back without loss, and a name as the
// user is shown it. Beside them the rules for names the user types (a valid name, an extension)
// and the program's one text equality.
#include "platform/Files.h"

namespace Files {
namespace {

// UTF-8 that turns back into the same bytes: no overlong forms, no surrogates, nothing beyond
// U+10FFFF. Answers the length of the sequence at i, or 0 when the byte there is not its start.
int validSequence(const unsigned char* s, qsizetype i, qsizetype size, char32_t* code)
{
    const unsigned char b = s[i];
    int length;
    char32_t c;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

constexpr char16_t kEscapeBase = 0xDC00;   // a byte b that is not UTF-8 travels as U+DC00 + b (b >= 0x80)

} // namespace

QString fromBytes(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && s[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(size);
    text += QLatin1String(bytes.constData(), i);
    while (i < size) {
        char32_t code = 0;
        const int length = validSequence(s, i, size, &code);
        if (length == 0) {
            text += QChar(char16_t(kEscapeBase + s[i]));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            const char32_t pair[1] = {code};
            text += QString::fromUcs4(pair, 1);
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
}

QByteArray toBytes(const QString& text)
{
    const qsizetype size = text.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < size && u[i] < 0x80)
        ++i;
    if (i == size)
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(size * 3);
    for (qsizetype k = 0; k < i; ++k)
        bytes += char(u[k]);
    for (; i < size; ++i) {
        char32_t c = u[i];
        if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += char(c - kEscapeBase);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;   // a lone surrogate no name can hold
        }
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

QString shown(const QString& name)
{
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool paired = i > 0 && text.at(i - 1).isHighSurrogate();
        if (c >= 0xDC80 && c <= 0xDCFF && !paired)
            text[i] = QChar(0xFFFD);
    }
    return text;
}

bool isValidName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString extension(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? name : name.mid(dot + 1);
}

} // namespace Files

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
