// A file's text, with no window: bytes read and written back unchanged, and one typed character
// changing only that character.
#include "TestRegistry.h"

#include "editor/FileText.h"

#include <QRandomGenerator>
#include <QTest>

using LineEnd = FileText::LineEnd;
using Encoding = FileText::Encoding;

Q_DECLARE_METATYPE(FileText::Encoding)

namespace {
// 4096 bytes holding every byte value, NUL, "\r" and "\n" among them; not valid UTF-8.
QByteArray binary()
{
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) % 256);
    return bytes;
}

// Line ends by letter: L "\n", R "\r", C "\r\n", P U+2029, S U+FDD0, E U+FDD1.
FileText::LineEnds endsOf(const QString& letters)
{
    FileText::LineEnds ends;
    for (QChar c : letters)
        ends.append(LineEnd(QStringLiteral("LRCPSE").indexOf(c)));
    return ends;
}

QString lettersOf(const FileText::LineEnds& ends)
{
    QString letters;
    for (LineEnd end : ends)
        letters += QStringLiteral("LRCPSE").at(int(end));
    return letters;
}

// The lines written and read again are the lines held, with one more line when an end had to be
// added at the close; every end is the one held but the adjusted ones: an empty line's LF
// after a CR, written CRLF. Answers what differs, else nothing.
QString readBackWrong(const FileText& held)
{
    const FileText read = FileText::fromBytes(held.toBytes());
    QString lines = held.lines();
    FileText::LineEnds ends = held.lineEnds();
    if (read.lineEnds().size() == ends.size() + 1) {   // an end added at the close
        lines += u'\n';
        ends.append(read.lineEnds().last());
    }
    const QStringList shown = lines.split(u'\n');
    for (qsizetype k = 0; k < ends.size(); ++k) {
        if (ends.at(k) == LineEnd::LF && k > 0 && ends.at(k - 1) == LineEnd::CR && shown.at(k).isEmpty())
            ends[k] = LineEnd::CRLF;
    }
    if (read.lines() == lines && read.lineEnds() == ends)
        return {};
    return QStringLiteral("held %1 %2, read back %3 %4")
        .arg(lines.split(u'\n').join(u'|'), lettersOf(held.lineEnds()), read.lines().split(u'\n').join(u'|'),
             lettersOf(read.lineEnds()));
}

QByteArray utf16le(const QByteArray& ascii)
{
    QByteArray bytes("\xFF\xFE");
    for (char c : ascii)
        bytes += QByteArray(1, c) + QByteArray(1, '\0');
    return bytes;
}
}

class FileTextTest : public QObject {
    Q_OBJECT
private slots:
    void bytesKeptAndOneCharacterTyped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("lines");       // as the editor shows them: one "\n" per line end
        QTest::addColumn<int>("at");              // where a character is typed, in `lines`
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("afterTyping");

        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9\n") << Encoding::Utf8 << QStringLiteral("caf\u00E9\n")
                               << 4 << QStringLiteral("\u00E8") << QByteArray("caf\xC3\xA9\xC3\xA8\n");
        QTest::newRow("UTF-8 with mark: typing at the start stays after it")
            << QByteArray("\xEF\xBB\xBF" "a\nb\n") << Encoding::Utf8WithMark << "a\nb\n" << 0 << "x"
            << QByteArray("\xEF\xBB\xBF" "xa\nb\n");
        QTest::newRow("UTF-16 LE") << utf16le("a\r\nb\r\n") << Encoding::Utf16LE << "a\nb\n" << 0 << "x"
                                   << utf16le("xa\r\nb\r\n");
        QTest::newRow("UTF-16 BE, a pair and a lone surrogate")
            << QByteArray("\xFE\xFF\x00" "a" "\xD8\x3D\xDE\x00" "\xDC\x00\x00\n", 12) << Encoding::Utf16BE
            << QStringLiteral("a\U0001F600") + QChar(0xDC00) + QStringLiteral("\n") << 1 << "x"
            << QByteArray("\xFE\xFF\x00" "a\x00x" "\xD8\x3D\xDE\x00" "\xDC\x00\x00\n", 14);
        QTest::newRow("UTF-16 without a final line end")
            << utf16le("a\rb") << Encoding::Utf16LE << "a\nb" << 3 << "x" << utf16le("a\rbx\r");
        QTest::newRow("Latin-1") << QByteArray("caf\xE9\r\n") << Encoding::Latin1 << QStringLiteral("caf\u00E9\n")
                                 << 0 << QStringLiteral("\u00E0") << QByteArray("\xE0" "caf\xE9\r\n");
        QTest::newRow("invalid UTF-8") << QByteArray("a\xC0\xAF\xED\xA0\x80\n") << Encoding::Latin1
                                       << QStringLiteral("a\u00C0\u00AF\u00ED\u00A0\u0080\n") << 1 << "x"
                                       << QByteArray("ax\xC0\xAF\xED\xA0\x80\n");
        QTest::newRow("a UTF-16 mark on an odd length is Latin-1")
            << QByteArray("\xFF\xFE" "a") << Encoding::Latin1 << QStringLiteral("\u00FF\u00FEa") << 3 << "x"
            << QByteArray("\xFF\xFE" "ax\n");
        QTest::newRow("NUL") << QByteArray("a\0b\0\n", 5) << Encoding::Utf8 << QStringLiteral("a") + QChar(0)
                + QStringLiteral("b") + QChar(0) + QStringLiteral("\n") << 2 << "x"
                             << QByteArray("a\0xb\0\n", 6);
        QTest::newRow("LF") << QByteArray("a\nb\n") << Encoding::Utf8 << "a\nb\n" << 2 << "x"
                            << QByteArray("a\nxb\n");
        QTest::newRow("CR") << QByteArray("a\rb\r") << Encoding::Utf8 << "a\nb\n" << 1 << "x"
                            << QByteArray("ax\rb\r");
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << Encoding::Utf8 << "a\nb\n" << 3 << "x"
                              << QByteArray("a\r\nbx\r\n");
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\r\n") << Encoding::Utf8 << "a\nb\nc\nd\n" << 2 << "x"
                               << QByteArray("a\r\nxb\nc\rd\r\n");
        QTest::newRow("U+2028 stays in its line") << QByteArray("a\xE2\x80\xA8" "b\n") << Encoding::Utf8
                                                  << QStringLiteral("a\u2028b\n") << 0 << "x"
                                                  << QByteArray("xa\xE2\x80\xA8" "b\n");
        QTest::newRow("U+2029 ends a line and stays U+2029") << QByteArray("a\xE2\x80\xA9" "b\n") << Encoding::Utf8
                                                             << "a\nb\n" << 2 << "x"
                                                             << QByteArray("a\xE2\x80\xA9" "xb\n");
        QTest::newRow("frame marks") << QByteArray("a\xEF\xB7\x90" "b\xEF\xB7\x91") << Encoding::Utf8 << "a\nb\n"
                                     << 1 << "x" << QByteArray("ax\xEF\xB7\x90" "b\xEF\xB7\x91\n");
        QTest::newRow("no final line end: one is added once edited")
            << QByteArray("a\r\nb") << Encoding::Utf8 << "a\nb" << 0 << "x" << QByteArray("xa\r\nb\r\n");
        QTest::newRow("no line end at all") << QByteArray("ab") << Encoding::Utf8 << "ab" << 2 << "x"
                                            << QByteArray("abx\n");
        QTest::newRow("ends in U+2029, which is no line end") << QByteArray("a\xE2\x80\xA9") << Encoding::Utf8
                                                              << "a\n" << 0 << "x"
                                                              << QByteArray("xa\xE2\x80\xA9\n");
        QTest::newRow("empty") << QByteArray() << Encoding::Utf8 << "" << 0 << "x" << QByteArray("x\n");
        QTest::newRow("binary") << binary() << Encoding::Latin1 << QString() << 0 << "x"
                                << QByteArray("x") + binary() + QByteArray("\n");
    }
    void bytesKeptAndOneCharacterTyped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(QString, lines);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(QByteArray, afterTyping);

        const FileText file = FileText::fromBytes(bytes);
        QCOMPARE(file.encoding(), encoding);
        if (!lines.isNull())
            QCOMPARE(file.lines(), lines);
        QCOMPARE(file.lineEnds().size(), file.lines().count(u'\n'));
        QVERIFY(!file.isEdited());
        QCOMPARE(file.toBytes(), bytes);

        QString edited = file.lines();
        edited.insert(at, typed);
        const FileText typedInto = file.edited(edited, file.lineEnds());
        QVERIFY(typedInto.isEdited());
        QCOMPARE(typedInto.toBytes(), afterTyping);

        // Typed and taken away again: the text read, so the bytes read.
        QCOMPARE(file.edited(file.lines(), file.lineEnds()).toBytes(), bytes);
    }

    // A new line takes the file's first line end; the characters that only widgets take for
    // line ends never count as one.
    void typedLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("none") << QByteArray("abc") << "\n";
        QTest::newRow("CRLF first") << QByteArray("a\r\nb\nc\r") << "\r\n";
        QTest::newRow("CR first") << QByteArray("a\rb\r\n") << "\r";
        QTest::newRow("after a U+2029") << QByteArray("a\xE2\x80\xA9" "b\r\n") << "\r\n";
        QTest::newRow("only U+2029") << QByteArray("a\xE2\x80\xA9" "b") << "\n";
        QTest::newRow("UTF-16 CR") << utf16le("a\rb") << "\r";
    }
    void typedLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lineEnd);
        const FileText file = FileText::fromBytes(bytes);
        QCOMPARE(FileText::lineEndText(file.typedLineEnd()), lineEnd);
        // A line put in at the start takes it; every other line keeps its own.
        FileText::LineEnds ends = file.lineEnds();
        ends.prepend(file.typedLineEnd());
        const FileText edited = file.edited(QStringLiteral("new\n") + file.lines(), ends);
        QCOMPARE(edited.text(), QStringLiteral("new") + lineEnd + file.text());
    }

    // The text with each line's own end, as a program's own text gives it.
    void textOfTheProgramsOwn()
    {
        const QString text = QStringLiteral("a\r\nb\nc\rd\u2029e");
        const FileText file = FileText::fromText(text);
        QCOMPARE(file.text(), text);
        QCOMPARE(file.lines(), QStringLiteral("a\nb\nc\nd\ne"));
        QCOMPARE(file.lineEnds(), FileText::LineEnds({LineEnd::CRLF, LineEnd::LF, LineEnd::CR,
                                                       LineEnd::ParagraphSeparator}));
        QCOMPARE(file.toBytes(), text.toUtf8());
        // Fewer or more ends than lines: the ends missing take the file's own.
        QCOMPARE(file.edited(QStringLiteral("a\nb\nc"), {}).text(), QStringLiteral("a\r\nb\r\nc"));
    }

    // What is written reads back as the lines held, whatever their ends: a line ending in CR
    // followed by an empty line ending in LF would read as one CRLF break, so that empty line's
    // end is written CRLF; every other end is written as held, in every encoding.
    void writtenReadsBackAsTheLinesHeld_data()
    {
        QTest::addColumn<QByteArray>("read");    // the file as read, for its encoding and typed end
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("ends");       // by letter, as endsOf
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("Return at the start of a line after a CR line")
            << QByteArray("x\na\rb\n") << "x\na\n\nb\n" << "LRLL" << QByteArray("x\na\r\r\nb\n");
        QTest::newRow("the only line after a CR line emptied, its own end kept")
            << QByteArray("a\rmid\n\nb\r\n") << "a\n\nb\n" << "RLC" << QByteArray("a\r\r\nb\r\n");
        QTest::newRow("two empty LF lines after a CR line: only the first is adjusted")
            << QByteArray("x\na\rQ\nb\n") << "x\na\n\n\nb\n" << "LRLLL" << QByteArray("x\na\r\r\n\nb\n");
        QTest::newRow("an empty line at the close after a CR line")
            << QByteArray("a\r") << "a\n\n" << "RL" << QByteArray("a\r\r\n");
        QTest::newRow("CR lines, then an empty LF line")
            << QByteArray("a\r") << "a\n\n\nb\n" << "RRLR" << QByteArray("a\r\r\r\nb\r");
        QTest::newRow("a line that is not empty keeps its LF after a CR")
            << QByteArray("a\r") << "a\nb\n\n" << "RLL" << QByteArray("a\rb\n\n");
        QTest::newRow("an empty CRLF line after a CR line is kept")
            << QByteArray("a\r\r\n") << "a\n\nb\n" << "RCL" << QByteArray("a\r\r\nb\n");
        QTest::newRow("an empty LF line after CRLF, LF, U+2029 and the frame marks")
            << QByteArray("a\n") << "a\n\nb\n\nc\n\nd\n\ne\n\nf\n" << "CLLLPLSLELL"
            << QByteArray("a\r\n\nb\n\nc\xE2\x80\xA9\nd\xEF\xB7\x90\ne\xEF\xB7\x91\nf\n");
        QTest::newRow("an empty line ending in U+2029 after a CR line")
            << QByteArray("a\n") << "a\n\nb" << "RP" << QByteArray("a\r\xE2\x80\xA9" "b\n");
        QTest::newRow("UTF-16") << utf16le("x\na\rb\n") << "x\na\n\nb\n" << "LRLL" << utf16le("x\na\r\r\nb\n");
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF" "a\r") << "a\n\nb" << "RL" << QByteArray("\xEF\xBB\xBF" "a\r\r\nb\r");
        QTest::newRow("Latin-1") << QByteArray("\xE9\r") << QStringLiteral("\u00E9\n\nb\n") << "RLR"
                                 << QByteArray("\xE9\r\r\nb\r");
    }
    void writtenReadsBackAsTheLinesHeld()
    {
        QFETCH(QByteArray, read);
        QFETCH(QString, lines);
        QFETCH(QString, ends);
        QFETCH(QByteArray, written);
        const FileText file = FileText::fromBytes(read);
        const FileText edited = file.edited(lines, endsOf(ends));
        QCOMPARE(edited.toBytes(), written);
        // The ends held are kept: the same text saved again gives the same bytes.
        QCOMPARE(edited.lineEnds(), endsOf(ends));
        QCOMPARE(FileText::fromBytes(read).edited(lines, endsOf(ends)).toBytes(), written);
        const QString wrong = readBackWrong(edited);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Random lines, many of them empty, with random ends of every kind, in every encoding.
    void randomLinesReadBack()
    {
        const QList<QByteArray> files = {QByteArray("a\n"), QByteArray("a\r"), QByteArray("\xEF\xBB\xBF" "a\r\n"),
                                         utf16le("a\r"), QByteArray("\xFE\xFF\0a\0\n", 6), QByteArray("\xE9\r")};
        const QStringList words = {QString(), QString(), QString(), QStringLiteral("x"), QStringLiteral("\u00E9"),
                                   QStringLiteral("\u2028"), QStringLiteral("\u20AC")};
        QRandomGenerator random(20261218);
        for (int run = 0; run < 4000; ++run) {
            const FileText file = FileText::fromBytes(files.at(random.bounded(int(files.size()))));
            const int count = random.bounded(1, 9);
            QString lines;
            FileText::LineEnds ends;
            for (int k = 0; k < count; ++k) {
                lines += words.at(random.bounded(int(words.size())));
                if (k + 1 < count || random.bounded(2)) {
                    lines += u'\n';
                    // CR and LF most, so that they meet often.
                    const int pick = random.bounded(10);
                    ends.append(pick < 4 ? LineEnd::CR : pick < 8 ? LineEnd::LF : LineEnd(random.bounded(2, 6)));
                }
            }
            const FileText edited = file.edited(lines, ends);
            if (!edited.isEdited())
                continue;
            const QString wrong = readBackWrong(edited);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(wrong)));
        }
    }

    // Characters typed into a Latin-1 text that Latin-1 cannot hold are kept, as UTF-8.
    void latin1BeyondItsCharacters()
    {
        const FileText file = FileText::fromBytes("caf\xE9\n");
        QCOMPARE(file.edited(QStringLiteral("\u20AC") + file.lines(), file.lineEnds()).toBytes(),
                 QByteArray("\xE2\x82\xAC" "caf\xC3\xA9\n"));
    }
};

QB_REGISTER_TEST(FileTextTest)
#include "FileTextTest.moc"
