// Every road by which text enters the editor changes the ends of the lines it touches and no
// other, and loses no character: an input method's commit, a paste or a drop at the start of the
// text, a replacement holding a line break, a line copied and pasted or dragged. Each road is
// taken as the user takes it (keys, the input method's events, the clipboard, the find window,
// the mouse) on a file whose lines end in CR, LF and CRLF, saved with the Save button and
// compared byte for byte; then every step is undone and the file saved as it was read.
#include "EditorLines.h"
#include "MouseDrag.h"
#include "TestRegistry.h"

#include <algorithm>

using namespace EditorLines;
using FileColumnDriver::editor;

namespace {

// The first line's end (CRLF), which a line break put in takes, is not the end of the lines
// the roads change. Line 3 holds no-break spaces, line 5 a line separator.
const QList<QByteArray> kLines = {
    "var first = 1;\r\n",
    "// plain LF\n",
    "x = 3;\r",
    "y\xC2\xA0=\xC2\xA0" "4;\n",
    "a @ b @ c @\n",
    "z = 5;\xE2\x80\xA8w = 6;\r",
    "end\r\n"};
const QByteArray kRoads = kLines.join();

// The file with `count` lines from `first` on given way to `put` (each with its end).
QByteArray roadsWith(int first, int count, const QList<QByteArray>& put)
{
    QList<QByteArray> lines = kLines;
    lines.remove(first, count);
    for (qsizetype k = 0; k < put.size(); ++k)
        lines.insert(first + k, put.at(k));
    return lines.join();
}

// The file's lines in another order.
QByteArray roadsInOrder(const QList<int>& order)
{
    QByteArray out;
    for (int line : order)
        out += kLines.at(line);
    return out;
}

// Where line `line`, column `column` of the editor's text lies.
int positionOf(SyntaxColorField* field, int line, int column)
{
    return Lines::of(field->Text().toUtf8()).position(line, column);
}

// "L:C" of a step's text.
std::pair<int, int> placeIn(const QString& word)
{
    const QStringList parts = word.split(QLatin1Char(':'));
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// Steps: "caret L:C", "select L:C L:C", "key NAME" (Return, Delete, Backspace), "delete line L",
// "paste" (what the clipboard holds) or "paste TEXT", "commit TEXT" (an input method's;
// "commit" alone: composing given up), "drop TEXT" (from another program, at the caret),
// "copy", "drag L:C" (the selection, with the mouse), "replace all FIND>TEXT", "replace
// FIND>TEXT" (Replace & Find), "undo", "redo".
void takeSteps(Main* main, const QStringList& steps)
{
    SyntaxColorField* field = editor(main);
    const auto placeCaret = [&](const QString& from, const QString& to = {}) {
        const auto [line, column] = placeIn(from);
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(positionOf(field, line, column));
        if (!to.isEmpty()) {
            const auto [toLine, toColumn] = placeIn(to);
            cursor.setPosition(positionOf(field, toLine, toColumn), QTextCursor::KeepAnchor);
        }
        field->setTextCursor(cursor);
    };

    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (words.first() == "caret") {
            placeCaret(words.at(1));
        } else if (words.first() == "select") {
            placeCaret(words.at(1), words.at(2));
        } else if (words.first() == "key") {
            const QMap<QString, Qt::Key> keys{{"Return", Qt::Key_Return}, {"Delete", Qt::Key_Delete},
                                              {"Backspace", Qt::Key_Backspace}};
            QVERIFY2(keys.contains(words.at(1)), qPrintable("no such key: " + step));
            pressInEditor(main, keys.value(words.at(1)));
        } else if (step.startsWith("delete line ")) {
            // From the line's start, Shift+Down takes the line and its end.
            placeCaret(words.at(2) + ":0");
            pressInEditor(main, Qt::Key_Down, Qt::ShiftModifier);
            pressInEditor(main, Qt::Key_Delete);
        } else if (words.first() == "paste") {
            if (words.size() > 1)
                SystemState::setClipboardText(rest);
            pressInEditor(main, Qt::Key_V, Qt::ControlModifier);
        } else if (words.first() == "commit") {
            QVERIFY(commitInEditor(main, QStringLiteral("\u00B4"), rest));
        } else if (words.first() == "drop") {
            QVERIFY(dropText(main, rest, field->textCursor().position()));
        } else if (words.first() == "undo" || words.first() == "redo") {
            pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | (words.first() == "redo" ? Qt::ShiftModifier : Qt::NoModifier));
        } else if (words.first() == "copy") {
            pressInEditor(main, Qt::Key_C, Qt::ControlModifier);
        } else if (words.first() == "drag") {
            const auto [line, column] = placeIn(words.at(1));
            const QPoint from = pointAt(main, field->textCursor().selectionStart() + 1);   // on the selected text
            const QPoint to = pointAt(main, positionOf(field, line, column));
            QVERIFY(from.x() >= 0 && to.x() >= 0);
            MouseDrag::drag(main, field->viewport(), from, to);
        } else if (step.startsWith("replace")) {
            const QString texts = step.section(QLatin1Char(' '), step.startsWith("replace all") ? 2 : 1);
            replaceInWindow(texts.section(QLatin1Char('>'), 0, 0), texts.section(QLatin1Char('>'), 1),
                            step.startsWith("replace all") ? "ReplaceAllButton" : "ReplaceButton");
        } else {
            QFAIL(qPrintable("no such step: " + step));
        }
    }
}

} // namespace

class LineEndRoadTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closeFindWindow(); }

    // Steps as takeSteps takes them; the file is kRoads.
    void roads_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("an input method's commit at a line's start")
            << QStringList{"caret 2:0", "commit \u00E9"} << roadsWith(2, 1, {"\xC3\xA9x = 3;\r"});
        QTest::newRow("an input method's commit inside a line")
            << QStringList{"caret 2:3", "commit \u00E9"} << roadsWith(2, 1, {"x =\xC3\xA9 3;\r"});
        QTest::newRow("Ctrl+V at the start after the first line was deleted")
            << QStringList{"delete line 0", "caret 0:0", "paste new\n"} << roadsWith(0, 1, {"new\r\n"});
        QTest::newRow("Ctrl+V over a selection from the start")
            << QStringList{"select 0:0 1:3", "paste new\n"} << roadsWith(0, 2, {"new\r\n", "plain LF\n"});
        QTest::newRow("a drop at the start after the first line was deleted")
            << QStringList{"delete line 0", "caret 0:0", "drop new\n"} << roadsWith(0, 1, {"new\r\n"});
        for (const char* lineBreak : {"\r\n", "\r"}) {
            const QString replacement = QLatin1String("1") + QLatin1String(lineBreak) + QLatin1String("2");
            const char* named = QByteArray(lineBreak) == "\r" ? "CR" : "CRLF";
            QTest::addRow("Replace All by a text holding %s", named)
                << QStringList{"replace all @>" + replacement} << roadsWith(4, 1, {"a 1\r\n2 b 1\r\n2 c 1\r\n2\n"});
            QTest::addRow("Replace & Find by a text holding %s", named)
                << QStringList{"replace c @>" + replacement} << roadsWith(4, 1, {"a @ b @ 1\r\n2\n"});
        }
        // Composing shows its text in the line without changing the document's history.
        QTest::newRow("Replace All, Ctrl+Z, a character composed and given up, Ctrl+Shift+Z")
            << QStringList{"replace all =>1\r\n2", "undo", "commit", "redo"}
            << QByteArray("var first 1\r\n2 1;\r\n" "// plain LF\n" "x 1\r\n2 3;\r" "y\xC2\xA0" "1\r\n2\xC2\xA0" "4;\n"
                          "a @ b @ c @\n" "z 1\r\n2 5;\xE2\x80\xA8w 1\r\n2 6;\r" "end\r\n");
        QTest::newRow("a line holding a no-break space copied and pasted")
            << QStringList{"select 3:0 4:0", "copy", "caret 6:0", "paste"}
            << roadsWith(6, 0, {"y\xC2\xA0=\xC2\xA0" "4;\r\n"});
        QTest::newRow("a line holding a line separator copied and pasted")
            << QStringList{"select 5:0 6:0", "copy", "caret 2:0", "paste"}
            << roadsWith(2, 0, {"z = 5;\xE2\x80\xA8w = 6;\r\n"});
        QTest::newRow("a line holding a no-break space dragged")
            << QStringList{"select 3:0 4:0", "drag 6:0"} << roadsInOrder({0, 1, 2, 4, 5, 3, 6});
        QTest::newRow("a line holding a line separator dragged")
            << QStringList{"select 5:0 6:0", "drag 2:0"} << roadsInOrder({0, 1, 5, 2, 3, 4, 6});
    }

    void roads()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, saved);
        const bool drags = std::any_of(steps.cbegin(), steps.cend(), [](const QString& s) { return s.startsWith("drag"); });
        if (drags && !MouseDrag::inChild()) {   // the mouse's drag runs on the minimal platform
            QByteArray output;
            QVERIFY2(MouseDrag::passesInChild("LineEndRoadTest", &output), output.constData());
            return;
        }
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QString copy;
        QVERIFY(openInFront(f, QStringLiteral("roads.js"), kRoads, &copy));
        takeSteps(main, steps);
        if (QTest::currentTestFailed())
            return;
        QString wrong = savedWrong(main, copy + "/roads.js", saved);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(undoEverything(main));
        wrong = savedWrong(main, copy + "/roads.js", kRoads);
        QVERIFY2(wrong.isEmpty(), qPrintable("every step undone: " + wrong));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A line ending in CR followed by an empty line ending in LF: written as they are, the two
    // ends would read back as one CRLF break and the empty line would be gone. The file is saved
    // with the Save button, read again as the editor reads it, and saved once more.
    void emptyLineAfterACarriageReturn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("Return at the start of the line after a CR line")
            << QByteArray("x\na\rb\n") << QStringList{"caret 2:0", "key Return"} << QByteArray("x\na\r\r\nb\n");
        QTest::newRow("the text of the line after a CR line deleted")
            << QByteArray("x\na\rmid\nb\n") << QStringList{"select 2:0 2:3", "key Delete"}
            << QByteArray("x\na\r\r\nb\n");
        QTest::newRow("the same text taken away with Backspace")
            << QByteArray("x\na\rmid\nb\n") << QStringList{"caret 2:3", "key Backspace", "key Backspace", "key Backspace"}
            << QByteArray("x\na\r\r\nb\n");
        QTest::newRow("the whole line between a CR line and an empty line deleted")
            << QByteArray("a\rmid\n\nb\r\n") << QStringList{"delete line 1"} << QByteArray("a\r\r\nb\r\n");
        QTest::newRow("Replace All of a line's text by a line break")
            << QByteArray("x\na\rQ\nb\n") << QStringList{"replace all Q>\n"} << QByteArray("x\na\r\r\n\nb\n");
        QTest::newRow("Replace & Find of a line's text by a line break")
            << QByteArray("x\na\rQ\nb\n") << QStringList{"replace Q>\n"} << QByteArray("x\na\r\r\n\nb\n");
    }
    void emptyLineAfterACarriageReturn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, saved);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QString copy;
        QVERIFY(openInFront(f, QStringLiteral("ends.js"), file, &copy));
        SyntaxColorField* field = editor(main);
        takeSteps(main, steps);
        if (QTest::currentTestFailed())
            return;
        const QString shownLines = field->Text();
        QString wrong = savedWrong(main, copy + "/ends.js", saved);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        wrong = savedWrong(main, copy + "/ends.js", saved);
        QVERIFY2(wrong.isEmpty(), qPrintable("saved again: " + wrong));
        // Every step undone: the file as it was read; redone: the same bytes as before.
        QVERIFY(undoEverything(main));
        wrong = savedWrong(main, copy + "/ends.js", file);
        QVERIFY2(wrong.isEmpty(), qPrintable("every step undone: " + wrong));
        for (int i = 0; i < 100 && field->document()->isRedoAvailable(); ++i)
            pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        wrong = savedWrong(main, copy + "/ends.js", saved);
        QVERIFY2(wrong.isEmpty(), qPrintable("every step redone: " + wrong));
        // Opened again from the file: the lines shown before.
        QVERIFY(FileColumnDriver::openRow(main, QStringLiteral("ends.js")));
        QCOMPARE(editor(main)->Text(), shownLines);
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

QB_REGISTER_TEST(LineEndRoadTest)
#include "LineEndRoadTest.moc"
