#pragma once
// A file's text: its bytes turned into the text the editor shows, with what is needed to write
// the same bytes back, and the text turned into bytes again. Needs no widget.
//
// Reading: a UTF-16 byte-order mark (little or big end first) reads the rest as UTF-16; a UTF-8
// mark, or none, reads the bytes as UTF-8 when they are valid UTF-8; any other bytes are taken
// one by one as Latin-1, so that every byte comes back. The mark is not part of the text.
//
// Lines: text widgets end a line at "\n", "\r", "\r\n", U+2029 and the two frame marks U+FDD0
// and U+FDD1, and show each such break alike. `lines()` is the text with one "\n" for each, and
// `lineEnds()` keeps what each one was. U+2028 and every other character stay in the lines.
//
// Writing: a text with no edit since it was read gives exactly the bytes read. An edited text is
// written in the file's encoding with its mark and each line's own end; when it does not end in a
// line end, one is added in the file's own style (its first line end, "\n" when it had none).
// Where a line ending in "\r" is followed by an empty line ending in "\n", that empty line's end
// is written "\r\n", so that the two do not read back as one break.
// Characters typed into a Latin-1 text that Latin-1 cannot hold make it UTF-8.
#include <QByteArray>
#include <QList>
#include <QString>

class FileText {
public:
    enum class Encoding : quint8 { Utf8, Utf8WithMark, Utf16LE, Utf16BE, Latin1 };
    enum class LineEnd : quint8 { LF, CR, CRLF, ParagraphSeparator, FrameStart, FrameEnd };
    using LineEnds = QList<LineEnd>;

    FileText() = default;   // no bytes: an empty UTF-8 text
    static FileText fromBytes(const QByteArray& bytes);
    // A text of the program's own, with its own line ends, as a UTF-8 file would hold it.
    static FileText fromText(const QString& text);

    Encoding encoding() const { return encoding_; }
    const QString& lines() const { return lines_; }          // one "\n" per line end
    const LineEnds& lineEnds() const { return ends_; }        // one per "\n" of lines()
    LineEnd typedLineEnd() const { return typed_; }            // the file's first "\n", "\r" or "\r\n"
    QString text() const;                                      // each line with its own end
    bool isEdited() const { return edited_; }

    // The same file after an edit: `lines` holds one "\n" per line end and `ends` one entry
    // for each. Lines equal to those read give the file as it was read.
    FileText edited(const QString& lines, const LineEnds& ends) const;

    QByteArray toBytes() const;

    static QString lineEndText(LineEnd end);

private:
    void splitLines(const QString& text);
    QString joined(bool written) const;

    Encoding encoding_ = Encoding::Utf8;
    QString lines_;
    LineEnds ends_;
    LineEnd typed_ = LineEnd::LF;
    QByteArray read_;      // the bytes as read, given back while the text is not edited
    bool edited_ = false;
};
