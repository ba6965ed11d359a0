// The word scan and the keyword test, with no window: which stretch of a text an edit recolours
// and the colour each word in it takes, the test of a word against the keyword list, and the
// character classes.
#include "TestRegistry.h"

#include "editor/WordScan.h"

#include <QTest>

namespace {

const QStringList kScript{QString(), QStringLiteral("if"), QStringLiteral("do"), QStringLiteral("while"),
                          QStringLiteral("return"), QStringLiteral("/*")};

// Adds the entries in their given order, because position counts: whatever comes first becomes
// entry 0, which never matches.
void fill(KeywordList& keywords, const QStringList& entries)
{
    keywords.clear();
    for (const QString& entry : entries)
        keywords.add(entry);
}

// The colours an edit of [start, start + length) gives a text, one letter per character: K a
// keyword, "." a word that is none, a blank a character left as it was.
QString colours(const QString& text, int start, int length, const KeywordList& keywords)
{
    // Starts all blank, so a character outside the area, or inside it but in no word, stays blank
    // in the result.
    QString out(text.size(), QLatin1Char(' '));
    // The area is half open, [from, to), and can be wider than the edit, since it grows to take in
    // whole words.
    const WordScan::Area area = WordScan::areaAround(start, length, int(text.size()),
        [&](int position) { return text.at(position).unicode(); });
    // Must come before the slice: sliced() requires a length that is not negative.
    if (area.to <= area.from)
        return out;
    // The scan sees only the slice, so the offsets it reports count from area.from, which is added
    // back when writing to out.
    WordScan::forEachWord(QStringView(text).sliced(area.from, area.to - area.from), keywords,
        [&](int from, int to, bool keyword) {
            for (int i = from; i < to; ++i)
                out[area.from + i] = keyword ? QLatin1Char('K') : QLatin1Char('.');
        });
    return out;
}

} // namespace

// Each test runs once per row of its _data function. The rows state the rules of the scan, so a
// change in behaviour shows up as a named row failing.
class WordScanTest : public QObject {
    Q_OBJECT

private slots:
    // Each expected string is as long as its text. A blank on a word means the edit did not reach
    // it; dots mean it was scanned and is no keyword.
    void colourRuns_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");

        QTest::newRow("every word of a text") << kScript << "if x then while(y) do;" << 0 << 22
                                              << "KK . .... KKKKK .  KK ";
        // Position 5 lies in "return" (3 to 8). "if" and "do" are keywords too but stay blank,
        // being outside the area.
        QTest::newRow("an edit inside a word colours that word alone") << kScript << "if return do" << 5 << 0
                                                                       << "   KKKKKK   ";
        QTest::newRow("a caret after a word colours the word") << kScript << "while" << 5 << 0 << "KKKKK";
        QTest::newRow("a letter added to a keyword") << kScript << "ifx do" << 2 << 1 << "...   ";
        // The digit and the e acute are neither letters nor delimiters: they split the words, yet
        // the area runs on from 0 to the blank at 11, so "x" stays blank.
        QTest::newRow("digits and letters beyond ASCII end words, not the area")
            << kScript << QStringLiteral("if2do\u00E9while x") << 0 << 0 << "KK KK KKKKK  ";
        QTest::newRow("case is ignored") << kScript << "IF While" << 0 << 8 << "KK KKKKK";
        // The area starts after the underscore, at 4, so "end" is left blank and not dotted.
        QTest::newRow("underscore is a delimiter") << kScript << "end_if" << 5 << 0 << "    KK";
        QTest::newRow("a paragraph break ends the area") << kScript << QStringLiteral("if\u2029do") << 1 << 0
                                                         << "KK   ";
        QTest::newRow("a line separator does not") << kScript << QStringLiteral("if\u2028do") << 1 << 0
                                                   << "KK KK";
        QTest::newRow("symbols are never coloured, even an entry") << kScript << "{(/*;" << 0 << 5 << "     ";
        QTest::newRow("no keywords") << QStringList{QString()} << "if do" << 0 << 5 << ".. ..";
        QTest::newRow("entry 0 is never a keyword") << QStringList{"if", "do"} << "if do" << 0 << 5 << ".. KK";
        QTest::newRow("an edit past the end colours nothing") << kScript << "if" << 5 << 0 << "  ";
        // The edit covers [-3, 1), so only "if" is touched. Moving the start to 0 but keeping the
        // length 4 would reach "do" as well.
        QTest::newRow("a start before the text is taken from its start") << kScript << "if do" << -3 << 4
                                                                         << "KK   ";
        // The end, 4 - 2 = 2, lies before the start, so nothing is coloured.
        QTest::newRow("a negative length leaves no area") << kScript << "if do while" << 4 << -2
                                                          << "           ";
        QTest::newRow("empty text") << kScript << "" << 0 << 0 << "";
    }

    void colourRuns()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        KeywordList list;
        fill(list, keywords);
        QCOMPARE(colours(text, start, length, list), expected);
    }

    // These rows ask the list directly, without the scan, so a word here may hold symbols or
    // blanks, or be empty.
    void keywordTest_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("keyword");
        QTest::newRow("letters, any case") << QStringList{"", "while"} << "WhiLe" << true;
        QTest::newRow("entry 0 is never compared") << QStringList{"if", "do"} << "if" << false;
        QTest::newRow("entry 0 of symbols neither") << QStringList{"/*", "do"} << "/*" << false;
        QTest::newRow("a later entry is") << QStringList{"if", "do"} << "DO" << true;
        QTest::newRow("a prefix of an entry") << QStringList{"", "while"} << "whil" << false;
        QTest::newRow("longer than every entry") << QStringList{"", "if"} << "iff" << false;
        QTest::newRow("an entry of symbols is compared whole") << QStringList{"", "/*"} << "/*" << true;
        QTest::newRow("an entry with a blank") << QStringList{"", "end if"} << "END IF" << true;
        QTest::newRow("letters beyond ASCII, any case") << QStringList{"", QStringLiteral("caf\u00E9")}
                                                        << QStringLiteral("CAF\u00C9") << true;
        QTest::newRow("an empty entry after entry 0 matches the empty word") << QStringList{"", ""} << "" << true;
        QTest::newRow("the empty word, no empty entry") << QStringList{"", "if"} << "" << false;
        QTest::newRow("no entries at all") << QStringList{} << "if" << false;
    }

    void keywordTest()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, word);
        QFETCH(bool, keyword);
        KeywordList list;
        fill(list, entries);
        // The list hands back its entries unchanged and in order, with entry 0 and empty ones
        // included.
        QCOMPARE(list.entries(), entries);
        QCOMPARE(list.contains(word), keyword);
        // Entries are looked up again after the list changes.
        list.add(word);
        // The added word goes last. After {"if", "do"}, "if" becomes entry 2 and now matches; in
        // an empty list it becomes entry 0 and still does not.
        QCOMPARE(list.contains(word), !entries.isEmpty());
    }

    // The two classes are not opposites: a digit, the delete character and e acute are in neither.
    // No row is in both.
    void characterClasses_data()
    {
        QTest::addColumn<QString>("c");
        QTest::addColumn<bool>("letter");
        QTest::addColumn<bool>("delimiter");
        QTest::newRow("A") << "A" << true << false;
        QTest::newRow("z") << "z" << true << false;
        QTest::newRow("digit") << "5" << false << false;
        QTest::newRow("underscore") << "_" << false << true;
        QTest::newRow("blank") << " " << false << true;
        QTest::newRow("tab") << "\t" << false << true;
        QTest::newRow("line end") << "\r" << false << true;
        QTest::newRow("at sign") << "@" << false << true;
        QTest::newRow("bracket") << "[" << false << true;
        QTest::newRow("tilde") << "~" << false << true;
        QTest::newRow("delete") << "\x7f" << false << false;
        QTest::newRow("e acute") << "é" << false << false;
        // An empty string counts as a delimiter.
        QTest::newRow("missing") << "" << false << true;
        // Only the first character decides: the bracket after "a" changes neither answer.
        QTest::newRow("first of two") << "a(" << true << false;
    }

    void characterClasses()
    {
        QFETCH(QString, c);
        QFETCH(bool, letter);
        QFETCH(bool, delimiter);
        QCOMPARE(WordScan::isLetter(c), letter);
        QCOMPARE(WordScan::isDelimiter(c), delimiter);
    }
};

QB_REGISTER_TEST(WordScanTest)
#include "WordScanTest.moc"
