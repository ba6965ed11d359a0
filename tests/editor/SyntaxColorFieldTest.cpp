// The keyword-colouring text field on its own: colours after real key presses, the keyword
// test, the selection bookkeeping, and what colouring must leave alone (caret, undo history,
// modified flag, change signals). The word scan and the colour store have tests of their own.
#include "TestRegistry.h"

#include "editor/QBPrefs.h"
#include "editor/SyntaxColorField.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

namespace {

const QColor kKeyword(0, 0, 255);
const QColor kNormal(0, 0, 0);

// The colour the field draws the character at `position` in: the layout's format there, else
// the field's own text colour.
QColor drawnColour(const SyntaxColorField* field, int position)
{
    const QTextBlock block = field->document()->findBlock(position);
    const int offset = position - block.position();
    const auto formats = block.layout()->formats();
    for (const QTextLayout::FormatRange& range : formats) {
        if (offset >= range.start && offset < range.start + range.length && range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    }
    return field->palette().color(QPalette::Text);
}

// One letter per character of the text: K drawn in the keyword colour, "." in the normal colour,
// ? in any other.
QString colours(const SyntaxColorField* field)
{
    QString out;
    const int length = field->document()->characterCount() - 1;
    for (int i = 0; i < length; ++i) {
        const QColor c = drawnColour(field, i);
        out += c == kKeyword ? QLatin1Char('K') : c == kNormal ? QLatin1Char('.') : QLatin1Char('?');
    }
    return out;
}

// Key presses for a text: "\b" Backspace, "\x7f" Delete, "\r" Return, "\x1c" and "\x1d" the
// left and right arrows, "\x01" Home; any other character is a key press carrying it (a
// character beyond the BMP is one key press carrying both of its halves).
void type(QWidget* widget, const QString& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        switch (c.unicode()) {
        case '\b': QTest::keyClick(widget, Qt::Key_Backspace); continue;
        case 0x7f: QTest::keyClick(widget, Qt::Key_Delete); continue;
        case '\r': QTest::keyClick(widget, Qt::Key_Return); continue;
        case 0x1c: QTest::keyClick(widget, Qt::Key_Left); continue;
        case 0x1d: QTest::keyClick(widget, Qt::Key_Right); continue;
        case 0x01: QTest::keyClick(widget, Qt::Key_Home); continue;
        default: break;
        }
        QString text(c);
        if (c.isHighSurrogate() && i + 1 < keys.size())
            text += keys.at(++i);
        const int key = c.isLetter() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), text, Qt::NoModifier);
    }
}

std::unique_ptr<SyntaxColorField> makeField(int kind)
{
    auto field = std::make_unique<SyntaxColorField>();
    field->resize(400, 300);
    field->setKeyDownHandler([](const QString&) { return false; });
    field->ResetKeywords();
    for (const QString& entry : QBPrefs::keywordSet(kind))
        field->addKeyword(entry);
    return field;
}

} // namespace

class SyntaxColorFieldTest : public QObject {
    Q_OBJECT

private slots:
    void colourAfterKeyPresses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("if is a keyword once f is typed") << 1 << "if" << "if" << "KK";
        QTest::newRow("a letter after if ends the keyword") << 1 << "ifx" << "ifx" << "...";
        QTest::newRow("a blank after if colours if again") << 1 << "if " << "if " << "KK.";
        QTest::newRow("digits split words") << 1 << "if2" << "if2" << "KK.";
        QTest::newRow("underscore is a delimiter") << 1 << "end_if" << "end_if" << "KKK.KK";
        QTest::newRow("beyond ASCII is no letter") << 1 << "café" << "café" << "....";
        QTest::newRow("beyond ASCII ends a word") << 1 << "ifé if" << "ifé if" << "KK..KK";
        QTest::newRow("two halves of one character") << 1 << "if\U0001F600if" << "if\U0001F600if" << "KK..KK";
        QTest::newRow("case is ignored") << 1 << "IF While" << "IF While" << "KK.KKKKK";
        QTest::newRow("symbols are never coloured") << 1 << "{(/*;" << "{(/*;" << ".....";
        QTest::newRow("empty set") << 0 << "if then" << "if then" << ".......";
        QTest::newRow("HTML tr and td only") << 3 << "<tr><td>br</td>" << "<tr><td>br</td>" << ".KK..KK.....KK.";
        QTest::newRow("CSS left but not color") << 2 << "left color width" << "left color width"
                                               << "KKKK.......KKKKK";
        QTest::newRow("Return ends a word") << 1 << "if\rdo" << "if\ndo" << "KK.KK";
        QTest::newRow("a letter typed inside a keyword") << 1 << "if\x1cx" << "ixf" << "...";
        QTest::newRow("Backspace joins two keywords") << 1 << "if do\x1c\x1c\b" << "ifdo" << "....";
        QTest::newRow("Backspace makes a keyword") << 1 << "ifx\b" << "if" << "KK";
        QTest::newRow("deleting the first character recolours the first word")
            << 1 << "xif\x01\x7f" << "if" << "KK";
        QTest::newRow("a blank typed inside a word splits it") << 1 << "ifdo\x1c\x1c " << "if do" << "KK.KK";
    }

    void colourAfterKeyPresses()
    {
        QFETCH(int, kind);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto field = makeField(kind);
        type(field.get(), keys);
        QCOMPARE(field->Text(), text);
        QCOMPARE(colours(field.get()), expected);
    }

    void colouringIsDrawn()
    {
        auto field = makeField(1);
        field->show();
        QVERIFY(QTest::qWaitForWindowExposed(field.get()));
        const auto bluePixels = [&] {
            const QImage image = field->viewport()->grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.blue() > 150 && c.red() < 100 && c.green() < 100;
                }
            return n;
        };
        type(field.get(), QStringLiteral("if"));
        QVERIFY(bluePixels() > 0);
        type(field.get(), QStringLiteral("x"));
        QCOMPARE(bluePixels(), 0);
    }

    // Text that was not typed: the area is what the edit put in.
    void pasteAndSetTextColourWhatCameIn()
    {
        auto field = makeField(1);
        field->insertPlainText(QStringLiteral("if x then y"));
        QCOMPARE(colours(field.get()), QStringLiteral("KK...KKKK.."));
        field->setFileText(QStringLiteral("while (a) {\n  return b;\n}\n"));
        QCOMPARE(colours(field.get()), QStringLiteral("KKKKK......." "..KKKKKK...." ".."));
    }

    // Mend: new text never takes over the colour of the text it replaces.
    void newTextInheritsNoColour()
    {
        auto field = makeField(1);
        type(field.get(), QStringLiteral("if"));
        QCOMPARE(colours(field.get()), QStringLiteral("KK"));
        field->setPlainText(QStringLiteral("(xy)"));
        QCOMPARE(colours(field.get()), QStringLiteral("...."));
        type(field.get(), QStringLiteral("if"));
        field->setFileText(QStringLiteral(";;"));
        QCOMPARE(colours(field.get()), QStringLiteral(".."));
        // Typing right after a keyword: the delimiter typed is not drawn in the keyword colour.
        field->setFileText(QString());
        type(field.get(), QStringLiteral("if("));
        QCOMPARE(colours(field.get()), QStringLiteral("KK."));
        // The colours are drawn only: the document's own characters carry no colour.
        QTextCursor cursor(field->document());
        cursor.setPosition(1);
        QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    }

    void colouringLeavesCaretUndoAndSignalsAlone()
    {
        auto field = makeField(0);
        field->setFileText(QStringLiteral("if x then y\ndo while"));
        QVERIFY(!field->document()->isModified());
        field->setSelection(3, 5);
        const int undoSteps = field->document()->availableUndoSteps();
        QSignalSpy contents(field->document(), &QTextDocument::contentsChange);
        QSignalSpy textChanged(field.get(), &QPlainTextEdit::textChanged);
        QSignalSpy cursorMoved(field.get(), &QPlainTextEdit::cursorPositionChanged);
        QSignalSpy selChange(field.get(), &SyntaxColorField::SelChange);
        QSignalSpy relayouts(field->document()->documentLayout(), &QAbstractTextDocumentLayout::update);

        for (const QString& entry : QBPrefs::keywordSet(1))
            field->addKeyword(entry);
        field->ColorizeAll();
        QCOMPARE(colours(field.get()), QStringLiteral("KK...KKKK...KK.KKKKK"));
        QCOMPARE(field->textCursor().selectionStart(), 3);
        QCOMPARE(field->textCursor().selectionEnd(), 8);
        QCOMPARE(field->document()->availableUndoSteps(), undoSteps);
        QVERIFY(!field->document()->isModified());
        QCOMPARE(contents.count(), 0);
        QCOMPARE(textChanged.count(), 0);
        QCOMPARE(cursorMoved.count(), 0);
        QCOMPARE(selChange.count(), 0);
        QCOMPARE(relayouts.count(), 1);   // all the words of the run at once, not one per word
    }

    // Undo and redo bring back the text; colouring what came back keeps the redo step.
    void undoAndRedoKeepTheirSteps()
    {
        auto field = makeField(1);
        field->setFileText(QStringLiteral("if x"));
        field->moveCursor(QTextCursor::End);
        QSignalSpy textChanged(field.get(), &QPlainTextEdit::textChanged);
        type(field.get(), QStringLiteral("\b"));
        QCOMPARE(textChanged.count(), 1);   // colouring adds no change of its own
        QCOMPARE(field->Text(), QStringLiteral("if "));
        QCOMPARE(field->document()->availableUndoSteps(), 1);
        field->undo();
        QCOMPARE(field->Text(), QStringLiteral("if x"));
        QVERIFY(field->document()->isRedoAvailable());
        QCOMPARE(colours(field.get()), QStringLiteral("KK.."));
        field->redo();
        QCOMPARE(field->Text(), QStringLiteral("if "));
        QCOMPARE(colours(field.get()), QStringLiteral("KK."));
    }

    void keyDownRaisesAndMarks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<bool>("marked");
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << "a" << true;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << "" << "\x1c" << false;
        QTest::newRow("right arrow") << int(Qt::Key_Right) << "" << "\x1d" << false;
        QTest::newRow("up arrow") << int(Qt::Key_Up) << "" << "\x1e" << false;
        QTest::newRow("down arrow") << int(Qt::Key_Down) << "" << "\x1f" << false;
        QTest::newRow("home") << int(Qt::Key_Home) << "" << "\x01" << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << "" << "\x1b" << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "" << "\b" << true;
    }

    void keyDownRaisesAndMarks()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, raised);
        QFETCH(bool, marked);
        SyntaxColorField field;
        field.setReadOnly(true);   // the key changes no text, so nothing clears the mark
        QStringList seen;
        field.setKeyDownHandler([&](const QString& k) {
            seen << k;
            return false;
        });
        QTest::sendKeyEvent(QTest::Press, &field, Qt::Key(key), text, Qt::NoModifier);
        QCOMPARE(seen, QStringList{raised});
        QCOMPARE(field.changedByKeyDown, marked);
    }

    void consumedKeyMarksNothing()
    {
        SyntaxColorField field;
        field.setKeyDownHandler([](const QString& key) { return key == QStringLiteral("q"); });
        type(&field, QStringLiteral("q"));
        QCOMPARE(field.Text(), QString());
        QVERIFY(!field.changedByKeyDown);
        type(&field, QStringLiteral("p"));
        QCOMPARE(field.Text(), QStringLiteral("p"));
        QVERIFY(!field.changedByKeyDown);   // cleared by the text change the key made
    }

    // A key that changes no text leaves the mark: the next change of any origin counts as typed,
    // and then only the word at the caret is coloured.
    void markStaysUntilTheNextTextChange()
    {
        auto field = makeField(1);
        type(field.get(), QStringLiteral("\x01"));
        QVERIFY(field->changedByKeyDown);
        field->insertPlainText(QStringLiteral("if do"));
        QVERIFY(!field->changedByKeyDown);
        QCOMPARE(colours(field.get()), QStringLiteral("...KK"));
    }

    void selectionBookkeeping()
    {
        SyntaxColorField field;
        field.setPlainText(QStringLiteral("alpha beta gamma"));
        QSignalSpy selChange(&field, &SyntaxColorField::SelChange);
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(6);
        field.setTextCursor(cursor);
        QCOMPARE(field.currentSelStart, 6);
        QCOMPARE(field.lastSelStart, 0);
        QCOMPARE(selChange.count(), 1);

        field.setSelection(11, 3);
        QCOMPARE(field.textCursor().selectionStart(), 11);
        QCOMPARE(field.textCursor().selectionEnd(), 14);
        QCOMPARE(field.currentSelStart, 6);
        QCOMPARE(field.lastSelStart, 0);
        QCOMPARE(selChange.count(), 1);
        QVERIFY(!field.ignore);

        cursor.setPosition(2);
        field.setTextCursor(cursor);
        QCOMPARE(field.currentSelStart, 2);
        QCOMPARE(field.lastSelStart, 6);
        QCOMPARE(selChange.count(), 2);
    }

    void keywordTestSkipsTheFirstEntry()
    {
        SyntaxColorField field;
        QCOMPARE(field.keyword(), QStringList{QString()});
        QVERIFY(!field.isKeyword(QString()));
        field.addKeyword(QStringLiteral("if"));
        QVERIFY(field.isKeyword(QStringLiteral("IF")));
        field.ResetKeywords();
        QVERIFY(field.keyword().isEmpty());
        field.addKeyword(QStringLiteral("if"));
        field.addKeyword(QStringLiteral("do"));
        field.addKeyword(QStringLiteral("/*"));
        QVERIFY(!field.isKeyword(QStringLiteral("if")));   // index 0 is never compared
        QVERIFY(field.isKeyword(QStringLiteral("Do")));
        QVERIFY(field.isKeyword(QStringLiteral("/*")));   // the test itself compares any text
        QVERIFY(!field.isKeyword(QStringLiteral("dox")));
        QVERIFY(!field.isKeyword(QString()));
        // Symbols reach no colour: only runs of letters are tested.
        type(&field, QStringLiteral("/* do"));
        QCOMPARE(colours(&field), QStringLiteral("...KK"));
    }

    void colourAreasAndSections()
    {
        auto field = makeField(0);
        QString text = QString(2495, QLatin1Char('x')) + QStringLiteral(" while if");
        field->setFileText(text);
        for (const QString& entry : QBPrefs::keywordSet(1))
            field->addKeyword(entry);
        // The first page ends inside "while": the whole word is coloured, "if" after it is not.
        field->ColorizeFirstPage();
        QCOMPARE(colours(field.get()).right(9), QStringLiteral(".KKKKK..."));
        field->ColorizeSection(2503, 1);
        QCOMPARE(colours(field.get()).right(9), QStringLiteral(".KKKKK.KK"));
        // An area whose walks leave it empty colours nothing and moves nothing.
        field->setSelection(1, 2);
        field->colorizeArea(2502, -2);
        QCOMPARE(field->textCursor().selectionStart(), 1);
        QCOMPARE(field->textCursor().selectionEnd(), 3);
        // colorizeWord tests the text as it stands.
        QCOMPARE(colours(field.get()).right(9), QStringLiteral(".KKKKK.KK"));
        field->colorizeWord(2496, 3);
        QCOMPARE(colours(field.get()).right(9), QStringLiteral("....KK.KK"));
        field->ColorizeAll();
        QCOMPARE(colours(field.get()).right(9), QStringLiteral(".KKKKK.KK"));
    }

    // Keys typed into a file's text change only what they change: the byte-order mark stays
    // first, every line keeps its own end, and a new line takes the file's first line end.
    void fileTextKeepsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("at the start of UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF" "a\nb\n") << 0 << "x"
                                                           << QByteArray("\xEF\xBB\xBF" "xa\nb\n");
        QTest::newRow("mixed ends kept") << QByteArray("a\r\nb\nc\rd\n") << 0 << "x"
                                         << QByteArray("xa\r\nb\nc\rd\n");
        QTest::newRow("Return takes the first line end") << QByteArray("a\r\nb\nc\n") << 4 << "\r"
                                                         << QByteArray("a\r\nb\n\r\nc\n");
        // Return in an empty line first gives the line a fresh format: its own end stays.
        QTest::newRow("Return in an empty line") << QByteArray("a\r\n\nb\n") << 2 << "\r"
                                                 << QByteArray("a\r\n\r\n\nb\n");
        QTest::newRow("Backspace joins two lines") << QByteArray("a\r\nb\nc\rd\n") << 4 << "\b"
                                                   << QByteArray("a\r\nbc\rd\n");
        QTest::newRow("Delete joins two lines") << QByteArray("a\rb\r\nc\n") << 1 << "\x7f"
                                                << QByteArray("ab\r\nc\n");
        QTest::newRow("U+2029 stays") << QByteArray("a\xE2\x80\xA9" "b\r\n") << 1 << "\r"
                                      << QByteArray("a\r\n\xE2\x80\xA9" "b\r\n");
        QTest::newRow("CR in UTF-16") << QByteArray("\xFF\xFE" "a\0\r\0b\0\r\0", 10) << 1 << "\r"
                                      << QByteArray("\xFF\xFE" "a\0\r\0\r\0b\0\r\0", 12);
        QTest::newRow("no final line end: one added once edited") << QByteArray("a\rb") << 3 << "x"
                                                                  << QByteArray("a\rbx\r");
        QTest::newRow("typed and taken away") << QByteArray("a\r\nb") << 0 << "x\b" << QByteArray("a\r\nb");
        QTest::newRow("Return and Backspace") << QByteArray("a\rb\nc") << 1 << "\r\b" << QByteArray("a\rb\nc");
    }

    void fileTextKeepsLineEnds()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QByteArray, saved);
        SyntaxColorField field;
        field.setKeyDownHandler([](const QString&) { return false; });
        field.setFileText(FileText::fromBytes(file));
        QCOMPARE(field.fileText().toBytes(), file);
        field.setSelection(caret, 0);
        type(&field, keys);
        QCOMPARE(field.fileText().toBytes(), saved);
        // Undone, the file is what was read.
        while (field.document()->isUndoAvailable())
            field.undo();
        QCOMPARE(field.fileText().toBytes(), file);
    }

    // The program's own replacements keep the ends of the lines they do not touch; a line end
    // they put in takes the file's first.
    void replacementsKeepLineEnds()
    {
        SyntaxColorField field;
        field.setKeyDownHandler([](const QString&) { return false; });
        field.setFileText(FileText::fromBytes("one\r\ntwo\nthree\rfour\nfive"));
        // Positions in the text before the call, as Replace All gives them.
        field.replaceRanges({{0, 3, QStringLiteral("1")}, {8, 10, QStringLiteral("2")},
                             {19, 0, QStringLiteral("4\n")}});
        QCOMPARE(field.Text(), QStringLiteral("1\ntwo\n2\n4\nfive"));
        QCOMPARE(field.fileText().toBytes(), QByteArray("1\r\ntwo\n2\n4\r\nfive\r\n"));
        // Typed after: still each line's own.
        field.setSelection(0, 0);
        type(&field, QStringLiteral("x"));
        QCOMPARE(field.fileText().toBytes(), QByteArray("x1\r\ntwo\n2\n4\r\nfive\r\n"));
    }

    void bigTextColoursEverything()
    {
        auto field = makeField(1);
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("if (a%1) { return b; } else x = y;\n").arg(i);
        field->setFileText(text);
        const QString c = colours(field.get());
        QCOMPARE(c.count(QLatin1Char('K')), 2000 * (2 + 6 + 4));
        QCOMPARE(c.count(QLatin1Char('?')), 0);
        QCOMPARE(c.mid(int(text.lastIndexOf(QStringLiteral("return"))), 6), QStringLiteral("KKKKKK"));
    }
};

QB_REGISTER_TEST(SyntaxColorFieldTest)
#include "SyntaxColorFieldTest.moc"
