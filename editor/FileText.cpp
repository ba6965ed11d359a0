#include "FileText.h"

#include <algorithm>

namespace {

constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LEMark("\xFF\xFE");
const QByteArray kUtf16BEMark("\xFE\xFF");

bool isLineEnd(FileText::LineEnd end)
{
    return end == FileText::LineEnd::LF || end == FileText::LineEnd::CR || end == FileText::LineEnd::CRLF;
}

// Each pair of bytes as one UTF-16 code unit, taken as it is: a lone surrogate stays what it was.
QString fromUtf16(const QByteArray& bytes, qsizetype from, bool littleEndian)
{
    const qsizetype n = (bytes.size() - from) / 2;
    QString text(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData()) + from;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar a = in[2 * i];
        const uchar b = in[2 * i + 1];
        out[i] = littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    return text;
}

QByteArray toUtf16(const QString& text, bool littleEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = in[i];
        out[2 * i] = uchar(littleEndian ? u & 0xFF : u >> 8);
        out[2 * i + 1] = uchar(littleEndian ? u >> 8 : u & 0xFF);
    }
    return bytes;
}

bool fitsLatin1(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace

FileText FileText::fromBytes(const QByteArray& bytes)
{
    FileText file;
    file.read_ = bytes;
    QString text;
    const bool evenLength = bytes.size() % 2 == 0;
    if (evenLength && bytes.startsWith(kUtf16LEMark)) {
        file.encoding_ = Encoding::Utf16LE;
        text = fromUtf16(bytes, 2, true);
    } else if (evenLength && bytes.startsWith(kUtf16BEMark)) {
        file.encoding_ = Encoding::Utf16BE;
        text = fromUtf16(bytes, 2, false);
    } else {
        const bool mark = bytes.startsWith(kUtf8Mark);
        const QByteArray body = mark ? bytes.mid(kUtf8Mark.size()) : bytes;
        text = QString::fromUtf8(body);
        // Valid UTF-8 is exactly what turns back into the same bytes.
        if (text.toUtf8() == body) {
            file.encoding_ = mark ? Encoding::Utf8WithMark : Encoding::Utf8;
        } else {
            file.encoding_ = Encoding::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    file.splitLines(text);
    return file;
}

FileText FileText::fromText(const QString& text)
{
    FileText file;
    file.read_ = text.toUtf8();
    file.splitLines(text);
    return file;
}

void FileText::splitLines(const QString& text)
{
    ends_.clear();
    typed_ = LineEnd::LF;
    bool typedFound = false;
    bool onlyLF = true;
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        LineEnd end;
        switch (p[i]) {
        case u'\n': end = LineEnd::LF; break;
        case u'\r':
            if (i + 1 < n && p[i + 1] == u'\n') {
                end = LineEnd::CRLF;
                ++i;
            } else {
                end = LineEnd::CR;
            }
            break;
        case kParagraphSeparator: end = LineEnd::ParagraphSeparator; break;
        case kFrameStart: end = LineEnd::FrameStart; break;
        case kFrameEnd: end = LineEnd::FrameEnd; break;
        default: continue;
        }
        ends_.append(end);
        onlyLF = onlyLF && end == LineEnd::LF;
        if (!typedFound && isLineEnd(end)) {
            typed_ = end;
            typedFound = true;
        }
    }
    if (onlyLF) {
        lines_ = text;
        return;
    }
    lines_ = QString(n - std::count(ends_.cbegin(), ends_.cend(), LineEnd::CRLF), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(lines_.data());
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            continue;   // the "\n" that follows stands for both
        const bool lineBreak = u == u'\r' || u == kParagraphSeparator || u == kFrameStart || u == kFrameEnd;
        out[k++] = lineBreak ? u'\n' : u;
    }
}

QString FileText::lineEndText(LineEnd end)
{
    switch (end) {
    case LineEnd::LF: return QStringLiteral("\n");
    case LineEnd::CR: return QStringLiteral("\r");
    case LineEnd::CRLF: return QStringLiteral("\r\n");
    case LineEnd::ParagraphSeparator: return QString(QChar(kParagraphSeparator));
    case LineEnd::FrameStart: return QString(QChar(kFrameStart));
    case LineEnd::FrameEnd: return QString(QChar(kFrameEnd));
    }
    return QStringLiteral("\n");
}

QString FileText::text() const
{
    return joined(false);
}

// Written, the ends must read back as the same breaks. Of the ends a line can have ("\n", "\r",
// "\r\n", U+2029, U+FDD0 and U+FDD1) only "\r" followed by "\n" reads as one break: the other
// three are single characters that never pair, "\n" followed by "\r" is two breaks, and "\r"
// followed by "\r\n" is "\r" then "\r\n". A line holds no "\r" or "\n" of its own, so the two
// meet only where a line ending in "\r" is followed by an empty line ending in "\n". That
// empty line's end is written "\r\n", which reads as a break of its own; an empty "\n" line after
// it then follows "\r\n" and keeps its "\n". Every other line keeps its own end, and the
// same lines and ends always give the same bytes.
QString FileText::joined(bool written) const
{
    if (std::all_of(ends_.cbegin(), ends_.cend(), [](LineEnd end) { return end == LineEnd::LF; }))
        return lines_;
    QString text;
    text.reserve(lines_.size() + ends_.size());
    qsizetype from = 0;
    qsizetype k = 0;
    LineEnd before = LineEnd::LF;   // the end written last
    for (qsizetype i = lines_.indexOf(u'\n'); i >= 0; i = lines_.indexOf(u'\n', from)) {
        text.append(QStringView(lines_).mid(from, i - from));
        LineEnd end = k < ends_.size() ? ends_.at(k) : typed_;
        if (written && end == LineEnd::LF && before == LineEnd::CR && i == from)
            end = LineEnd::CRLF;
        text.append(lineEndText(end));
        before = end;
        ++k;
        from = i + 1;
    }
    text.append(QStringView(lines_).mid(from));
    return text;
}

FileText FileText::edited(const QString& lines, const LineEnds& ends) const
{
    if (lines == lines_)
        return *this;
    FileText file;
    file.encoding_ = encoding_;
    file.typed_ = typed_;
    file.lines_ = lines;
    file.ends_ = ends;
    // One end for each line break, whatever the caller counted.
    const qsizetype breaks = lines.count(u'\n');
    if (file.ends_.size() > breaks)
        file.ends_.resize(breaks);
    while (file.ends_.size() < breaks)
        file.ends_.append(typed_);
    file.edited_ = true;
    return file;
}

QByteArray FileText::toBytes() const
{
    if (!edited_)
        return read_;
    QString text = joined(true);
    const bool endsInLineEnd = lines_.endsWith(u'\n') && !ends_.isEmpty() && isLineEnd(ends_.last());
    if (!endsInLineEnd)
        text += lineEndText(typed_);
    switch (encoding_) {
    case Encoding::Utf8: return text.toUtf8();
    case Encoding::Utf8WithMark: return kUtf8Mark + text.toUtf8();
    case Encoding::Utf16LE: return kUtf16LEMark + toUtf16(text, true);
    case Encoding::Utf16BE: return kUtf16BEMark + toUtf16(text, false);
    case Encoding::Latin1: return fitsLatin1(text) ? text.toLatin1() : text.toUtf8();
    }
    return text.toUtf8();
}
