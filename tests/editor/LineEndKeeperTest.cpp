// The line end keeper, with no window: each change handed to it as a text widget reports it (often
// wider than the edit), the text trimmed to what really differs, the caret placing a change that
// fits several places, text moved within the text, and the ends put back by undo and redo.
#include "TestRegistry.h"

#include "editor/FileText.h"
#include "editor/LineEndKeeper.h"

#include <QTest>

namespace {

using Change = LineEndKeeper::Change;

// A keeper holding the file's text and ends. typed: the end a new break takes; empty: the file's.
LineEndKeeper keeperOf(const QByteArray& file, const QByteArray& typed = {})
{
    const FileText text = FileText::fromBytes(file);
    LineEndKeeper keeper;
    keeper.reset(text.lines(), text.lineEnds(),
                 typed.isEmpty() ? text.typedLineEnd() : FileText::fromBytes("a" + typed).typedLineEnd());
    return keeper;
}

// The keeper's text with each line's end, as a file holds it.
QByteArray bytesOf(const LineEndKeeper& keeper)
{
    const QStringList lines = keeper.text().split(QLatin1Char('\n'));
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i < keeper.ends().size())
            out += FileText::lineEndText(keeper.ends().at(i));
    }
    return out.toUtf8();
}

// "\r" and "\n" shown, so that a failure tells which end went wrong.
QByteArray shown(QByteArray bytes)
{
    return bytes.replace("\r", "\\r").replace("\n", "\\n");
}

// The change a widget reports when it gives [from, to) of the text after an edit as what took
// the place of the text before it from `from` on.
Change reported(const LineEndKeeper& keeper, const QString& after, int from, int to)
{
    return {from, keeper.size() - (int(after.size()) - to) - from, after.mid(from, to - from)};
}

// One change of a history, and what the file holds after it.
struct Step {
    enum Kind { Edit, Keep, Travel } kind;
    int level = 0;        // Keep: the undo level reached; Travel: the level undone or redone to
    QString after;        // Edit and Travel: the whole text after the change
    int from = 0;         // the range it is reported as, in `after`
    int to = 0;
    QByteArray saved;     // what the file holds after it; empty: not looked at
    bool redoAvailable = false;   // Keep: the widget still has a step to redo
};
Step edit(const QString& after, int from, int to) { return {Step::Edit, 0, after, from, to, {}}; }
Step keep(int level, const QByteArray& saved = {}, bool redoAvailable = false)
{
    return {Step::Keep, level, {}, 0, 0, saved, redoAvailable};
}
Step travel(int level, const QString& after, int from, int to, const QByteArray& saved)
{
    return {Step::Travel, level, after, from, to, saved};
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class LineEndKeeperTest : public QObject {
    Q_OBJECT
private slots:
    // One edit, reported over [from, to) of the text after it; caret: the caret after it.
    void edits_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("typed");   // empty: the file's own
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QByteArray>("saved");

        // Its lines start at 0, 15, 27 and 34; the third ends in CR, the typed end is CRLF.
        const QByteArray script = "var first = 1;\r\n// plain LF\nx = 3;\ry = 4;\r\n";
        QTest::newRow("a key, reported as itself") << script << QByteArray()
            << "var first = 1;\n// plain LF\nxé = 3;\ny = 4;\n" << 28 << 29 << 29
            << QByteArray("var first = 1;\r\n// plain LF\nxé = 3;\ry = 4;\r\n");
        QTest::newRow("an input method's commit at a line's start, reported as its paragraph")
            << script << QByteArray() << "var first = 1;\n// plain LF\néx = 3;\ny = 4;\n" << 27 << 35 << 28
            << QByteArray("var first = 1;\r\n// plain LF\néx = 3;\ry = 4;\r\n");
        QTest::newRow("an input method's commit inside a line, reported as its paragraph")
            << script << QByteArray() << "var first = 1;\n// plain LF\nx é= 3;\ny = 4;\n" << 27 << 35 << 30
            << QByteArray("var first = 1;\r\n// plain LF\nx é= 3;\ry = 4;\r\n");
        QTest::newRow("a change of formats only, reported as a paragraph") << script << QByteArray()
            << "var first = 1;\n// plain LF\nx = 3;\ny = 4;\n" << 27 << 34 << 27 << script;
        QTest::newRow("the whole text reported for one character") << script << QByteArray()
            << "var first = 1;\n// plain LF\nx = 33;\ny = 4;\n" << 0 << 42 << 33
            << QByteArray("var first = 1;\r\n// plain LF\nx = 33;\ry = 4;\r\n");

        // The first line, "head\r\n", was deleted: the typed end is still CRLF.
        const QByteArray headless = "second\nthird\rfourth\r\n";
        QTest::newRow("a paste at the start, reported as the first paragraph") << headless << QByteArray("\r\n")
            << "new\nsecond\nthird\nfourth\n" << 0 << 11 << 4
            << QByteArray("new\r\nsecond\nthird\rfourth\r\n");
        QTest::newRow("a paste over a selection from the start") << headless << QByteArray("\r\n")
            << "new\nird\nfourth\n" << 0 << 8 << 4 << QByteArray("new\r\nird\rfourth\r\n");

        // A line put in next to one like it, or one of two like lines taken away: the caret tells which.
        const QByteArray twins = "a\nb\r\nc\r\n";
        QTest::newRow("a line pasted before its like") << twins << QByteArray()
            << "a\nb\nb\nc\n" << 2 << 6 << 4 << QByteArray("a\nb\nb\r\nc\r\n");
        QTest::newRow("a line pasted after its like") << twins << QByteArray()
            << "a\nb\nb\nc\n" << 2 << 6 << 6 << QByteArray("a\nb\r\nb\nc\r\n");
        const QByteArray pair = "a\r\nb\nb\r\nc\n";
        QTest::newRow("the first of two like lines deleted") << pair << QByteArray()
            << "a\nb\nc\n" << 2 << 4 << 2 << QByteArray("a\r\nb\r\nc\n");
        QTest::newRow("the second of two like lines deleted") << pair << QByteArray()
            << "a\nb\nc\n" << 2 << 4 << 4 << QByteArray("a\r\nb\nc\n");

        QTest::newRow("two lines joined: the break taken loses its end") << QByteArray("a\r\nb\nc\rd")
            << QByteArray() << "a\nbc\nd" << 3 << 3 << 3 << QByteArray("a\r\nbc\rd");
        QTest::newRow("a replacement holding a break: the typed end") << QByteArray("one\rtwo x\nend\r\n")
            << QByteArray() << "one\ntwo 1\n2\nend\n" << 8 << 11 << 11 << QByteArray("one\rtwo 1\r2\nend\r\n");
        QTest::newRow("a no-break space and a line separator are characters like any")
            << QByteArray("a\xC2\xA0" "b\r\nc\xE2\x80\xA8" "d\n") << QByteArray()
            << QString::fromUtf8("a\xC2\xA0" "b\nc\xE2\x80\xA8" "d\n\xC2\xA0") << 0 << 9 << 9
            << QByteArray("a\xC2\xA0" "b\r\nc\xE2\x80\xA8" "d\n\xC2\xA0");
    }

    void edits()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, typed);
        QFETCH(QString, after);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, caret);
        QFETCH(QByteArray, saved);
        LineEndKeeper keeper = keeperOf(file, typed);
        const Change change = reported(keeper, after, from, to);
        QVERIFY(keeper.fits(change));
        keeper.edit(change, caret);
        QCOMPARE(keeper.text(), after);
        QCOMPARE(shown(bytesOf(keeper)), shown(saved));
    }

    // Text taken away and put in again in one change, as a drag within the text makes it; the
    // change is reported from the earlier of the two places to the end of the later.
    void moves_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("takenFrom");   // in the text before
        QTest::addColumn<int>("takenTo");
        QTest::addColumn<int>("from");        // the change reported, in the text after
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QByteArray>("saved");
        // The lines start at 0, 4, 8, 14 and 19; the typed end is CR.
        QTest::newRow("two lines down past one") << "one\nfour\ntwo\nthree\nfive\n" << 4 << 14 << 4 << 19 << 19
            << true << QByteArray("one\rfour\ntwo\nthree\r\nfive\r\n");
        QTest::newRow("a line up past two") << "one\nfour\ntwo\nthree\nfive\n" << 14 << 19 << 4 << 19 << 9
            << true << QByteArray("one\rfour\ntwo\nthree\r\nfive\r\n");
        QTest::newRow("a word up into another line") << "onethree\ntwo\n\nfour\nfive\n" << 8 << 13 << 3 << 13 << 8
            << true << QByteArray("onethree\rtwo\n\r\nfour\nfive\r\n");
        QTest::newRow("a copy, not a move: an edit") << "one\ntwo\nthree\ntwo\nfour\nfive\n" << 4 << 8 << 4 << 18 << 18
            << false << QByteArray("one\rtwo\nthree\r\ntwo\rfour\nfive\r\n");
    }

    void moves()
    {
        QFETCH(QString, after);
        QFETCH(int, takenFrom);
        QFETCH(int, takenTo);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, caret);
        QFETCH(bool, moved);
        QFETCH(QByteArray, saved);
        LineEndKeeper keeper = keeperOf("one\rtwo\nthree\r\nfour\nfive\r\n");
        const Change change = reported(keeper, after, from, to);
        QCOMPARE(keeper.move(change, takenFrom, takenTo, caret), moved);
        if (!moved)
            keeper.edit(change, caret);
        QCOMPARE(keeper.text(), after);
        QCOMPARE(shown(bytesOf(keeper)), shown(saved));
    }

    // Edits kept by undo level, and undone and redone as the widget reports an undo or a redo:
    // one change from the first part of the step to the last.
    void history_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<Step>>("steps");
        // Its breaks end in LF, CR and CRLF; the typed end is LF. Each x gives way to "1\n2".
        const QByteArray file = "a x b\nx\rx\r\n";
        const QString replaced = "a 1\n2 b\n1\n2\n1\n2\n";
        const QByteArray replacedBytes = "a 1\n2 b\n1\n2\r1\n2\r\n";
        const QList<Step> replaceAll = {edit("a 1\n2 b\nx\nx\n", 2, 5), edit("a 1\n2 b\n1\n2\nx\n", 8, 11),
                                        edit(replaced, 12, 15), keep(1, replacedBytes)};
        const Step undoAll = travel(0, "a x b\nx\nx\n", 2, 9, file);
        const Step redoAll = travel(1, replaced, 2, 15, replacedBytes);
        QTest::newRow("a replacement of many parts undone and redone") << file << replaceAll + QList<Step>{undoAll, redoAll};
        QTest::newRow("undone, then a new edit: what was undone cannot be redone")
            << file << replaceAll + QList<Step>{undoAll, edit("a x b\nx\n\nx\n", 8, 9), keep(1, "a x b\nx\r\nx\r\n"),
                                                travel(0, "a x b\nx\nx\n", 8, 8, file)};
        QTest::newRow("undone, then a change of formats only: the redo stays")
            << file << replaceAll + QList<Step>{undoAll, edit("a x b\nx\nx\n", 6, 8), keep(0, {}, true), redoAll};
        QTest::newRow("typing joins the last step and is undone with it")
            << file << QList<Step>{edit("a x b\n\nx\nx\n", 6, 7), keep(1), edit("a x b\n\nyx\nx\n", 7, 8), keep(1),
                                   travel(0, "a x b\nx\nx\n", 6, 8, file)};
        // The history does not fit the text reported (never seen): the undo is an edit like any,
        // trimmed to what differs.
        QTest::newRow("an undo that does not fit the history is an edit")
            << file << QList<Step>{edit("a x b\n\nx\nx\n", 6, 7), keep(1),
                                   travel(0, "a x b\nx\nx\nx\n", 6, 10, "a x b\nx\nx\rx\r\n")};
    }

    void history()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<Step>, steps);
        LineEndKeeper keeper = keeperOf(file);
        for (qsizetype k = 0; k < steps.size(); ++k) {
            const Step& step = steps.at(k);
            if (step.kind == Step::Keep) {
                keeper.keep(step.level, step.redoAvailable);
            } else {
                const Change change = reported(keeper, step.after, step.from, step.to);
                QVERIFY2(keeper.fits(change), qPrintable(QStringLiteral("step %1").arg(k)));
                if (step.kind == Step::Edit)
                    keeper.edit(change, step.to);
                else
                    keeper.travel(change, step.level, step.to);
                QCOMPARE(keeper.text(), step.after);
            }
            if (!step.saved.isEmpty())
                QVERIFY2(bytesOf(keeper) == step.saved, qPrintable(QStringLiteral("step %1: %2, wanted %3").arg(k)
                             .arg(QString::fromUtf8(shown(bytesOf(keeper))), QString::fromUtf8(shown(step.saved)))));
        }
    }
};

QB_REGISTER_TEST(LineEndKeeperTest)
#include "LineEndKeeperTest.moc"
