// The main window's keyword sets: what each kind loads, which set opening a file chooses and
// what it colours, the field's key presses reaching the window, and the colouring of the whole
// text in sections.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "editor/SyntaxColorField.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace FileColumnDriver;

namespace {

// Drives the editor window through its public calls and simulated keys, then reads the keyword
// list and the colours back from the field. Two strings of equal length carry each colour check:
// one helper marks the characters the layout really draws in blue, the other marks where the
// listed words stand in the text, and the test compares them. Each test builds its own fixture, so
// a set loaded by one row cannot reach the next. Loading a set and colouring are separate steps,
// so the tests load the set first and then put text in, type or run the colouring.
SyntaxColorField* field(Main* main)
{
    return main->control<SyntaxColorField>("Editfield1");
}

// K where the character is drawn in the keyword colour, "." elsewhere.
QString colours(const SyntaxColorField* editor)
{
    // A QTextDocument counts one closing paragraph separator beyond its text, so an empty document
    // gives 1 - 1 = 0 marks.
    QString out(editor->document()->characterCount() - 1, QLatin1Char('.'));
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        // The colours are read from the layout's additional formats, not from the characters' own
        // formats. Their starts count from the block, hence the block's position is added.
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.foreground().color() == QColor(0, 0, 255))
                out.replace(block.position() + range.start, range.length, QString(range.length, QLatin1Char('K')));
        }
    }
    return out;
}

// The keywords of a text as a pattern: K under every character of a listed word.
QString pattern(const QString& text, const QStringList& keywords)
{
    // Words are runs of letters, so entries such as "{" or "<br>" can never be marked here, and a
    // comparison with this pattern demands that punctuation stays plain. Each replacement keeps
    // the length, so the offsets found in the text stay valid in the result.
    QString out(text.size(), QLatin1Char('.'));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (keywords.contains(match.captured(), Qt::CaseInsensitive))
            out.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), QLatin1Char('K')));
    }
    return out;
}

// The lists are compared entry by entry, so their order counts as well as their content.
const QStringList kScript = {
    "{", "}", "(", ")", ".", ",", ";", ":", "'", "=", "/*", "*/",
    "and", "as", "boolean", "byref", "byval", "case", "color", "const", "declare", "dim", "do", "double",
    "downto", "else", "elseif", "end", "exception", "exit", "false", "for", "function", "goto", "if",
    "integer", "isa", "loop", "me", "mod", "new", "next", "nil", "not", "of", "or", "raise", "return",
    "select", "self", "string", "sub", "then", "to", "true", "until", "var", "wend", "while"};
const QStringList kStyle = {"{", "}", ":", ";", "#", "position", "top", "left", "width", "bottom", "cursor",
                            "margin", "padding", "overflow"};
const QStringList kHtml = {"<", ">", "tr", "td", "<br>", "}", "{"};

} // namespace

class KeywordSetsTest : public QObject {
    Q_OBJECT
private slots:
    void setsHoldTheirEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("script") << 1 << kScript;
        QTest::newRow("style sheet") << 2 << kStyle;
        QTest::newRow("HTML") << 3 << kHtml;
        QTest::newRow("unknown kind") << 7 << QStringList();
        QTest::newRow("negative kind") << -1 << QStringList();
    }

    void setsHoldTheirEntries()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, entries);
        EditorFixture f;
        QVERIFY(f.ok());
        // The window's open loaded the empty set: not even the field's first empty entry is left.
        QVERIFY(field(f.main())->keyword().isEmpty());
        // Starts from a filled set, so that the rows expecting no entries prove that the old ones
        // were cleared.
        f.main()->SetSyntaxWords(1);
        f.main()->SetSyntaxWords(kind);
        QCOMPARE(field(f.main())->keyword(), entries);
        // Loading the same kind again must replace the entries; if they were appended, the size
        // would double.
        f.main()->SetSyntaxWords(kind);
        QCOMPARE(field(f.main())->keyword().size(), entries.size());
    }

    // Opening a file chooses the set by extension and colours the whole text it puts in.
    void openingColoursWithTheFilesSet_data()
    {
        QTest::addColumn<QStringList>("opens");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("script") << QStringList{"a.js"} << QStringList{"if", "color"};
        QTest::newRow("style sheet") << QStringList{"b.css"} << QStringList{"left", "width"};
        QTest::newRow("HTML") << QStringList{"c.html"} << QStringList{"tr", "td"};
        // The .txt file is opened second: it must leave the set chosen by the file before it,
        // while the last row shows what it gets with none before it.
        QTest::newRow("text after a script keeps the script set") << QStringList{"a.js", "d.txt"}
                                                                  << QStringList{"if", "color"};
        QTest::newRow("text after HTML keeps the HTML set") << QStringList{"c.html", "d.txt"}
                                                            << QStringList{"tr", "td"};
        QTest::newRow("text first: the empty set") << QStringList{"d.txt"} << QStringList{};
    }

    void openingColoursWithTheFilesSet()
    {
        QFETCH(QStringList, opens);
        QFETCH(QStringList, keywords);
        EditorFixture f;
        QVERIFY(f.ok());
        // One text serves all four files and holds words from each set, so a wrong set shows up as
        // different words coloured.
        const QByteArray text = "<tr><td>if (x) color = left; width: 2</td></tr>\nwhile\n";
        const QString bundle = EditorFixture::makeBundle(f.personalWidgets(), QStringLiteral("Sets.wdgt"),
            {{"a.js", text}, {"b.css", text}, {"c.html", text}, {"d.txt", text}});
        f.main()->LoadWidget(bundle);
        for (const QString& name : opens)
            QVERIFY(openRow(f.main(), name));
        QCOMPARE(field(f.main())->Text(), QString::fromLatin1(text));
        // The script rows list only the first line's words; "while" on the second line is added
        // here and shows that colouring goes past the first line break.
        const QStringList all = keywords.contains("if") ? keywords + QStringList{"while"} : keywords;
        QCOMPARE(colours(field(f.main())), pattern(QString::fromLatin1(text), all));
    }

    // A new set changes no colour until an edit recolours the words around it.
    void newSetWaitsForTheNextEdit()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        f.main()->SetSyntaxWords(1);
        editor->setFileText(QStringLiteral("if x then"));
        QCOMPARE(colours(editor), QStringLiteral("KK...KKKK"));
        f.main()->SetSyntaxWords(0);
        QCOMPARE(colours(editor), QStringLiteral("KK...KKKK"));
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        typeText(editor, QStringLiteral(" "));
        // The space typed at the end touches "then", which loses its colour under the empty set;
        // "if" lies away from the edit and keeps the old one.
        QCOMPARE(colours(editor), QStringLiteral("KK........"));
    }

    // Every key that reaches the field goes to the window first: the "Please Save" marker shows.
    void keysReachTheWindow()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        auto* marker = f.main()->control<QLabel>("RememberText");
        QVERIFY(marker->isHidden());
        // Right moves the caret without changing text, so the marker must come from the key itself
        // and not from an edit.
        QTest::keyClick(editor, Qt::Key_Right);
        // isHidden() tells only whether the label itself was hidden, so the answer does not depend
        // on its parents being on screen.
        QVERIFY(!marker->isHidden());
        QVERIFY(!editor->changedByKeyDown);
        marker->hide();
        typeText(editor, QStringLiteral("a"));
        QVERIFY(!marker->isHidden());
        // The window sees the key first but must not swallow it: the letter still arrives in the
        // field.
        QCOMPARE(editor->Text(), QStringLiteral("a"));
    }

    void wholeTextInSections_data()
    {
        // Repeats a five-character unit and cuts it to n: 995 is 199 whole units and ends in a
        // space, so a word added after it stands alone.
        const auto fill = [](int n) {
            QString text;
            while (text.size() < n)
                text += QStringLiteral("x if ");
            text.truncate(n);
            return text;
        };
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one section") << fill(995) + QStringLiteral("while");
        // 995 + 6 = 1001 characters, with "while" at positions 996 to 1000: a cut after 1000
        // characters leaves its last letter to the second section.
        QTest::newRow("two sections, a word across them") << fill(995) + QStringLiteral(" while");
        // 995 + 7 + 1593 + 5 = 2600 characters. 1593 is 318 units and three characters more, "x
        // i", so the text ends in "iwhile", which is no keyword and must stay plain.
        QTest::newRow("three sections") << fill(995) + QStringLiteral(" while ") + fill(1593) + QStringLiteral("while");
    }

    void wholeTextInSections()
    {
        QFETCH(QString, text);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        SyntaxColorField* editor = field(main);
        editor->setFileText(text);
        // The window starts with the empty set, so the text goes in uncoloured and any colour
        // found later comes from the run.
        QCOMPARE(colours(editor), QString(text.size(), QLatin1Char('.')));
        main->SetSyntaxWords(1);
        main->SelectedANewFile = true;   // another file is being opened: the run stops at once
        main->ColorizeThread1_Run();
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(colours(editor), QString(text.size(), QLatin1Char('.')));
        main->SelectedANewFile = false;
        main->ColorizeThread1_Run();
        QCOMPARE(colours(editor), pattern(text, {"if", "while"}));
        // A failed comparison returns from the test, so first() below is not reached with an empty
        // list.
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^done in \\d+ ticks$")).match(f.dialogs.messages.first()).hasMatch());
    }
};

// The class declares Q_OBJECT in a source file, so its moc file has to be included after it, as
// the next line does.
QB_REGISTER_TEST(KeywordSetsTest)
#include "KeywordSetsTest.moc"
