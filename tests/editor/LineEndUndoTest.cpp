// Each line keeps its own end through the editor's undo and redo: a file mixing CR, LF and CRLF,
// edited with real keys (Ctrl+Z, Ctrl+Shift+Z, Return, Delete, Ctrl+V), the find window's
// buttons and the mouse (text dragged within the field), is saved with the end of every line the
// user did not change as it was, and undoing every step gives back the file's bytes.
#include "EditorLines.h"
#include "MouseDrag.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QSignalSpy>

using namespace EditorLines;
using FileColumnDriver::editor;

namespace {

// The first line ends in CR, so a line the user makes takes CR; the lines between the first and
// the last "document" end in each of the three.
const QByteArray kScript =
    "var document1 = 1;\r"
    "// plain\n"
    "document.write(2);\r\n"
    "x = 3;\r"
    "y = 4;\n"
    "if (document) {}\r\n"
    "z = 5;\n"
    "document.close();\r"
    "end\r\n";

const QByteArray kReplaced =
    "var DOC1 = 1;\r"
    "// plain\n"
    "DOC.write(2);\r\n"
    "x = 3;\r"
    "y = 4;\n"
    "if (DOC) {}\r\n"
    "z = 5;\n"
    "DOC.close();\r"
    "end\r\n";

// Lines to drag about: the first ends in CR, most of the others in LF or CRLF.
const QByteArray kLines =
    "one = 1;\r"
    "two = 2;\n"
    "three = 3;\r\n"
    "four = 4;\n"
    "five = 5;\r\n"
    "six = 6;\r"
    "seven = 7;\n"
    "eight = 8;\r\n"
    "end\n";

} // namespace

class LineEndUndoTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closeFindWindow(); }

    // The three roads that gave untouched lines the file's first line end. Each ends with a Save;
    // then every step is undone and the file saved again, as it was read.
    void untouchedLinesKeepTheirEnds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("Replace All, Ctrl+Z, Replace All") << QStringList{"replace all", "undo", "replace all"};
        QTest::newRow("Replace All, Ctrl+Z, Ctrl+Shift+Z") << QStringList{"replace all", "undo", "redo"};
        QTest::newRow("a line deleted, Ctrl+Z, Replace All") << QStringList{"delete line 5", "undo", "replace all"};
    }

    void untouchedLinesKeepTheirEnds()
    {
        QFETCH(QStringList, steps);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QString copy;
        QVERIFY(openInFront(f, QStringLiteral("mixed.js"), kScript, &copy));
        SyntaxColorField* field = editor(main);

        for (const QString& step : steps) {
            if (step == "replace all") {
                replaceInWindow(QStringLiteral("document"), QStringLiteral("DOC"), "ReplaceAllButton");
            } else if (step == "undo") {
                pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
            } else if (step == "redo") {
                pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (step == "delete line 5") {
                // From the start of the fifth line, Shift+Down takes the line and its end.
                pressInEditor(main, Qt::Key_Home, Qt::ControlModifier);
                for (int i = 0; i < 4; ++i)
                    pressInEditor(main, Qt::Key_Down);
                pressInEditor(main, Qt::Key_Down, Qt::ShiftModifier);
                QCOMPARE(field->textCursor().selectedText(), QString(QStringLiteral("y = 4;") + QChar::ParagraphSeparator));
                pressInEditor(main, Qt::Key_Delete);
                QVERIFY(!field->Text().contains(QStringLiteral("y = 4;")));
            }
        }
        QCOMPARE(field->Text(), Lines::of(kReplaced).joined());
        QString wrong = savedWrong(main, copy + "/mixed.js", kReplaced);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(undoEverything(main));
        wrong = savedWrong(main, copy + "/mixed.js", kScript);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Text dragged with the mouse to another place in the text (a move): the lines it takes along
    // keep their ends, and so do the lines it passes; the ends of the lines it leaves and enters
    // go with them as the text does. Ctrl+Z takes the move back and Ctrl+Shift+Z makes it again.
    // The rows give the lines as the drag leaves them; they run in a child on the minimal
    // platform, whose drag follows the mouse.
    void draggedTextKeepsTheEnds_data()
    {
        QTest::addColumn<int>("line");        // the selection, from line and column
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("toLine");      // to line and column
        QTest::addColumn<int>("toColumn");
        QTest::addColumn<int>("dropLine");    // where it is let go, in the text before the drag
        QTest::addColumn<int>("dropColumn");
        QTest::addColumn<QByteArray>("dragged");
        QTest::newRow("two lines down past three") << 1 << 0 << 3 << 0 << 6 << 0
            << QByteArray("one = 1;\r" "four = 4;\n" "five = 5;\r\n" "six = 6;\r" "two = 2;\n" "three = 3;\r\n"
                          "seven = 7;\n" "eight = 8;\r\n" "end\n");
        QTest::newRow("two lines up past three") << 5 << 0 << 7 << 0 << 2 << 0
            << QByteArray("one = 1;\r" "two = 2;\n" "six = 6;\r" "seven = 7;\n" "three = 3;\r\n" "four = 4;\n"
                          "five = 5;\r\n" "eight = 8;\r\n" "end\n");
        QTest::newRow("a word up into another line") << 6 << 0 << 6 << 5 << 2 << 0
            << QByteArray("one = 1;\r" "two = 2;\n" "seventhree = 3;\r\n" "four = 4;\n" "five = 5;\r\n" "six = 6;\r"
                          " = 7;\n" "eight = 8;\r\n" "end\n");
        QTest::newRow("the ends of two lines down into a line") << 1 << 3 << 2 << 5 << 4 << 4
            << QByteArray("one = 1;\r" "two = 3;\r\n" "four = 4;\n" "five = 2;\n" "three = 5;\r\n" "six = 6;\r"
                          "seven = 7;\n" "eight = 8;\r\n" "end\n");
    }

    void draggedTextKeepsTheEnds()
    {
        if (!MouseDrag::inChild()) {
            QByteArray output;
            QVERIFY2(MouseDrag::passesInChild("LineEndUndoTest", &output), output.constData());
            return;
        }
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, toLine);
        QFETCH(int, toColumn);
        QFETCH(int, dropLine);
        QFETCH(int, dropColumn);
        QFETCH(QByteArray, dragged);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QString copy;
        QVERIFY(openInFront(f, QStringLiteral("lines.js"), kLines, &copy));
        SyntaxColorField* field = editor(main);
        const Lines lines = Lines::of(kLines);

        // First "!" typed after "end", a step of its own: undoing the drag then leaves an edit in
        // place, so the field cannot give back the file as it read it but must know the ends.
        QTextCursor caret = field->textCursor();
        caret.setPosition(lines.position(8, 3));
        field->setTextCursor(caret);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("!"));
        const QByteArray typed = QByteArray(kLines).replace("end\n", "end!\n");
        const QByteArray wanted = dragged.replace("end\n", "end!\n");

        QTextCursor selection = field->textCursor();
        selection.setPosition(lines.position(line, column));
        selection.setPosition(lines.position(toLine, toColumn), QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        const QPoint from = pointAt(main, lines.position(line, column) + 1);   // on the selected text
        const QPoint to = pointAt(main, lines.position(dropLine, dropColumn));
        QVERIFY(from.x() >= 0 && to.x() >= 0);
        MouseDrag::drag(main, field->viewport(), from, to);
        QCOMPARE(field->Text(), Lines::of(wanted).joined());

        const QString path = copy + "/lines.js";
        QString wrong = savedWrong(main, path, wanted);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
        wrong = savedWrong(main, path, typed);
        QVERIFY2(wrong.isEmpty(), qPrintable("after Ctrl+Z: " + wrong));
        pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        wrong = savedWrong(main, path, wanted);
        QVERIFY2(wrong.isEmpty(), qPrintable("after Ctrl+Shift+Z: " + wrong));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A few hundred random steps, each checked against the plain model of the lines and their
    // ends: typing, Return, a selection deleted, pastes (anywhere, at the start, over a selection
    // from the start), a drop at the start from another program, an input method's commit, a
    // selection copied and pasted elsewhere, Replace All and Replace & Find (replacements holding
    // CR or CRLF among them), Ctrl+Z and Ctrl+Shift+Z. The model's undo history has the editor's
    // steps: the document tells how many steps an edit added (none when typing goes on in the last
    // one; two for Return in an empty line, the first of which only gives the line a fresh format).
    void randomEditsKeepEveryEnd_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 2024u, 31337u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomEditsKeepEveryEnd()
    {
        QFETCH(quint32, seed);
        // No-break spaces and a line separator in the lines; the first line's end, which lines
        // put in take, is not the end of most lines after it.
        const QByteArray original =
            "<div id=\"document\">\r"
            "  alpha\xC2\xA0" "beta\n"
            "  document.title = 'beta';\r\n"
            "\n"
            "  if (page) {\xC2\xA0" "alpha(); }\r"
            "\r\n"
            "  beta = document;\n"
            "  // the\xE2\x80\xA8" "end\r"
            "</div>\r\n";
        const QByteArray typedEnd = "\r";   // the file's first line end
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QString copy;
        QVERIFY(openInFront(f, QStringLiteral("page.html"), original, &copy));
        SyntaxColorField* field = editor(main);
        QTextDocument* doc = field->document();

        QRandomGenerator random(seed);
        Lines model = Lines::of(original);
        QList<Lines> levels{model};   // the text after each undo step
        int level = 0;
        QSignalSpy stepsAdded(doc, &QTextDocument::undoCommandAdded);
        const QStringList words = {"document", "doc", "alpha", "x", " ", "beta gamma", "if"};
        const QStringList committed = {"\u00E9", "\u00F1u", "\u00A0", "\u00FCber"};
        const QStringList pastes = {"one\ntwo", "\n", "a\n\nb\n", "x\u00A0y\n", "\u00A0"};
        const QList<std::pair<QString, QString>> replacements = {{"document", "DOC"}, {"DOC", "page"},
            {"page", "document"}, {"alpha", "beta"}, {"beta", "alpha"}, {"beta", "1\r\n2"}, {"doc", "x\ry"}};

        const auto placeCaret = [&](int line, int column, int toLine = -1, int toColumn = -1) {
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(model.position(line, column));
            if (toLine >= 0)
                cursor.setPosition(model.position(toLine, toColumn), QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
        };
        const auto randomLine = [&] { return int(random.bounded(int(model.text.size()))); };
        const auto randomColumn = [&](int line) { return int(random.bounded(int(model.text.at(line).size()) + 1)); };
        const auto pick = [&](const QStringList& list) { return list.at(random.bounded(int(list.size()))); };
        // A selection of up to three lines, at least one character; false when the line has none.
        const auto randomSelection = [&](int* line, int* column, int* toLine, int* toColumn) {
            *line = randomLine();
            *toLine = std::min(int(model.text.size()) - 1, *line + int(random.bounded(3)));
            *column = randomColumn(*line);
            *toColumn = randomColumn(*toLine);
            if (*toLine == *line && *toColumn <= *column) {
                if (*column == model.text.at(*line).size())
                    return false;
                *toColumn = *column + 1;
            }
            return true;
        };

        for (int step = 0; step < 300; ++step) {
            const Lines before = model;
            stepsAdded.clear();
            QString what;
            bool edited = true;   // an edit, not an undo or a redo
            const int choice = int(random.bounded(100));
            int line = 0;
            int column = 0;
            int toLine = 0;
            int toColumn = 0;
            if (choice < 16) {
                const QString word = pick(words);
                line = randomLine();
                column = randomColumn(line);
                what = QStringLiteral("type \"%1\" at %2:%3").arg(word).arg(line).arg(column);
                placeCaret(line, column);
                QTest::keyClicks(focusEditor(main), word);
                model.insert(line, column, word, typedEnd);
            } else if (choice < 24) {
                line = randomLine();
                column = randomColumn(line);
                what = QStringLiteral("Return at %1:%2").arg(line).arg(column);
                placeCaret(line, column);
                pressInEditor(main, Qt::Key_Return);
                model.insert(line, column, QStringLiteral("\n"), typedEnd);
            } else if (choice < 34) {
                if (!randomSelection(&line, &column, &toLine, &toColumn))
                    continue;   // nothing to take on this line
                what = QStringLiteral("delete %1:%2 to %3:%4").arg(line).arg(column).arg(toLine).arg(toColumn);
                placeCaret(line, column, toLine, toColumn);
                pressInEditor(main, Qt::Key_Delete);
                model.remove(line, column, toLine, toColumn);
            } else if (choice < 46) {
                // A paste anywhere, at the start, or over a selection from the start; or a drop at
                // the start from another program.
                const QString text = pick(pastes);
                const int where = int(random.bounded(4));
                line = where == 0 ? randomLine() : 0;
                column = where == 0 ? randomColumn(line) : 0;
                if (where == 2) {
                    toLine = std::min(int(model.text.size()) - 1, int(random.bounded(3)));
                    toColumn = randomColumn(toLine);
                }
                what = QStringLiteral("%1 %2 at %3:%4 to %5:%6")
                           .arg(where == 3 ? "drop" : "paste", shown(text.toUtf8()))
                           .arg(line).arg(column).arg(toLine).arg(toColumn);
                placeCaret(line, column, where == 2 ? toLine : -1, toColumn);
                if (where == 3) {
                    QVERIFY(dropText(main, text, 0));
                } else {
                    SystemState::setClipboardText(text);
                    pressInEditor(main, Qt::Key_V, Qt::ControlModifier);
                }
                if (where == 2)
                    model.remove(0, 0, toLine, toColumn);
                model.insert(line, column, text, typedEnd);
            } else if (choice < 51) {
                const QString text = pick(committed);
                line = randomLine();
                column = randomColumn(line);
                what = QStringLiteral("commit %1 at %2:%3").arg(text).arg(line).arg(column);
                placeCaret(line, column);
                QVERIFY(commitInEditor(main, QStringLiteral("\u00B4"), text));
                model.insert(line, column, text, typedEnd);
            } else if (choice < 56) {
                if (!randomSelection(&line, &column, &toLine, &toColumn))
                    continue;
                const QString text = model.between(line, column, toLine, toColumn);
                placeCaret(line, column, toLine, toColumn);
                pressInEditor(main, Qt::Key_C, Qt::ControlModifier);
                line = randomLine();
                column = randomColumn(line);
                what = QStringLiteral("copy %1, paste at %2:%3").arg(shown(text.toUtf8())).arg(line).arg(column);
                placeCaret(line, column);
                pressInEditor(main, Qt::Key_V, Qt::ControlModifier);
                model.insert(line, column, text, typedEnd);
            } else if (choice < 66) {
                const auto& [find, replace] = replacements.at(random.bounded(int(replacements.size())));
                what = QStringLiteral("Replace All %1 by %2").arg(find, shown(replace.toUtf8()));
                replaceInWindow(find, replace, "ReplaceAllButton");
                QVERIFY(model.replaceAll(find, replace, typedEnd) <= 401);
            } else if (choice < 70) {
                const auto& [find, replace] = replacements.at(random.bounded(int(replacements.size())));
                what = QStringLiteral("Replace %1 by %2").arg(find, shown(replace.toUtf8()));
                model.replaceFirst(find, replace, typedEnd);
                replaceInWindow(find, replace, "ReplaceButton");
                f.dialogs.messages.clear();   // "could not be found", when nothing was
            } else if (choice < 85) {
                what = QStringLiteral("Ctrl+Z");
                pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
                level = std::max(level - 1, 0);
                model = levels.at(level);
                edited = false;
            } else {
                what = QStringLiteral("Ctrl+Shift+Z");
                pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                level = std::min(level + 1, int(levels.size()) - 1);
                model = levels.at(level);
                edited = false;
            }
            if (edited && stepsAdded.isEmpty()) {
                levels[level] = model;
            } else if (edited) {
                levels.resize(level + 1);
                for (qsizetype k = 1; k < stepsAdded.size(); ++k)
                    levels.append(before);
                levels.append(model);
                level = int(levels.size()) - 1;
            }
            const QByteArray held = field->fileText().text().toUtf8();
            const QByteArray wanted = model.bytes();
            QVERIFY2(held == wanted, qPrintable(QStringLiteral("step %1, %2:\nheld   %3\nwanted %4")
                                                    .arg(step).arg(what, shown(held), shown(wanted))));
        }

        // Every step undone: the file as it was read, byte for byte.
        QVERIFY(undoEverything(main));
        QCOMPARE(field->fileText().toBytes(), original);
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/page.html"), original);
    }
};

QB_REGISTER_TEST(LineEndUndoTest)
#include "LineEndUndoTest.moc"
