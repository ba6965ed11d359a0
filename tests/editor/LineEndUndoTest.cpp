// Each line keeps its own end through the editor's undo and redo: a file mixing CR, LF and CRLF,
// edited with real keys (Ctrl+Z, Ctrl+Shift+Z, Return, Delete, Ctrl+V), the find window's
// buttons and the mouse (text dragged within the field), is saved with the end of every line the
// user did not change as it was, and undoing every step gives back the file's bytes.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "MouseDrag.h"
#include "TestRegistry.h"

#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/SystemState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace FileColumnDriver;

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

// "\r" and "\n" shown, so that a failure tells which end went wrong.
QString shown(const QByteArray& bytes)
{
    QString out = QString::fromUtf8(bytes);
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The main window in front with `name` of a loaded bundle open in the editor.
bool openInFront(EditorFixture& f, const QString& name, const QByteArray& bytes, QString* copy)
{
    Main* main = f.main();
    *copy = f.loadBundle(QStringLiteral("Ends.wdgt"), {{name, bytes}});
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main) && openRow(main, name);
}

// A key pressed in the editor as the user presses it there: the main window in front, the
// field holding the focus.
void pressInEditor(Main* main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SyntaxColorField* field = editor(main);
    main->activateWindow();
    field->setFocus();
    QTest::keyClick(field, key, modifiers);
}

// The find window, opened as the Edit menu opens it, with both texts typed in, and one of its
// replace buttons pressed. "Replace && Find" leaves the window open: it is closed after.
void replaceInWindow(const QString& find, const QString& replace, const char* button)
{
    FindWindow* window = FindWindow::instance();
    window->Show();
    for (auto [name, text] : {std::pair{"SearchText", find}, std::pair{"ReplaceText", replace}}) {
        auto* edit = window->control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(window->control<QPushButton>(button), Qt::LeftButton);
    if (FindWindow::hasInstance())
        window->close();
    flushDeletes();
}

void save(Main* main)
{
    QTest::mouseClick(main->control<QWidget>("SaveFileButton"), Qt::LeftButton);
}

// The file as the user edited it, written the plain way: each line's text and its own end.
struct Lines {
    QStringList text{QString()};
    QList<QByteArray> ends;   // the end of each line but the last

    static Lines of(const QByteArray& bytes)
    {
        Lines lines;
        lines.text = {QString()};
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes.at(i);
            if (c == '\r' || c == '\n') {
                const bool pair = c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n';
                lines.ends.append(pair ? QByteArray("\r\n") : QByteArray(1, c));
                lines.text.append(QString());
                i += pair ? 1 : 0;
            } else {
                lines.text.last().append(QLatin1Char(c));
            }
        }
        return lines;
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            out += text.at(i).toUtf8();
            if (i < ends.size())
                out += ends.at(i);
        }
        return out;
    }

    // Where line `line`, column `column` lies in the editor: one character for each line end.
    int position(int line, int column) const
    {
        int at = column;
        for (int i = 0; i < line; ++i)
            at += int(text.at(i).size()) + 1;
        return at;
    }

    void insert(int line, int column, const QString& typed, const QByteArray& newEnd)
    {
        const QStringList parts = typed.split(QLatin1Char('\n'));
        const QString rest = text.at(line).mid(column);
        text[line] = text.at(line).left(column) + parts.first();
        for (qsizetype k = 1; k < parts.size(); ++k) {
            ends.insert(line + k - 1, newEnd);
            text.insert(line + k, parts.at(k));
        }
        text[line + parts.size() - 1] += rest;
    }

    void remove(int line, int column, int toLine, int toColumn)
    {
        text[line] = text.at(line).left(column) + text.at(toLine).mid(toColumn);
        for (int k = toLine; k > line; --k) {
            text.removeAt(k);
            ends.removeAt(line);
        }
    }

    // Replace All of Main::Find: every match of the search text, in any case, left to right.
    int replaceAll(const QString& find, const QString& replace)
    {
        int matches = 0;
        for (QString& line : text) {
            matches += int(line.count(find, Qt::CaseInsensitive));
            line.replace(find, replace, Qt::CaseInsensitive);
        }
        return matches;
    }

    // "Replace & Find": the first match of the text.
    bool replaceFirst(const QString& find, const QString& replace)
    {
        for (QString& line : text) {
            const qsizetype at = line.indexOf(find, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                line.replace(at, find.size(), replace);
                return true;
            }
        }
        return false;
    }
};

} // namespace

class LineEndUndoTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        if (FindWindow::hasInstance())
            delete FindWindow::instance();
        flushDeletes();
    }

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
        QCOMPARE(field->Text(), Lines::of(kReplaced).text.join(QLatin1Char('\n')));
        save(main);
        const QByteArray saved = EditorFixture::read(copy + "/mixed.js");
        QVERIFY2(saved == kReplaced, qPrintable(QStringLiteral("saved %1\nwanted %2").arg(shown(saved), shown(kReplaced))));

        for (int i = 0; i < 10 && field->document()->isUndoAvailable(); ++i)
            pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!field->document()->isUndoAvailable());
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/mixed.js"), kScript);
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
        const auto at = [&](int position) {
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(position);
            const QPoint point = field->cursorRect(cursor).center();
            return field->viewport()->rect().contains(point) ? field->viewport()->mapTo(main, point) : QPoint(-1, -1);
        };
        const QPoint from = at(lines.position(line, column) + 1);   // on the selected text
        const QPoint to = at(lines.position(dropLine, dropColumn));
        QVERIFY(from.x() >= 0 && to.x() >= 0);
        MouseDrag::drag(main, field->viewport(), from, to);
        QCOMPARE(field->Text(), Lines::of(wanted).text.join(QLatin1Char('\n')));

        const auto saved = [&](const QByteArray& bytes) {
            save(main);
            const QByteArray held = EditorFixture::read(copy + "/lines.js");
            return held == bytes ? QString() : QStringLiteral("saved %1\nwanted %2").arg(shown(held), shown(bytes));
        };
        QString wrong = saved(wanted);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
        wrong = saved(typed);
        QVERIFY2(wrong.isEmpty(), qPrintable("after Ctrl+Z: " + wrong));
        pressInEditor(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        wrong = saved(wanted);
        QVERIFY2(wrong.isEmpty(), qPrintable("after Ctrl+Shift+Z: " + wrong));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A few hundred random steps, each checked against the plain model of the lines and their
    // ends. The model's undo history has the editor's steps: the document tells how many steps an
    // edit added (none when typing goes on in the last one; two for Return in an empty line, the
    // first of which only gives the line a fresh format).
    void randomEditsKeepEveryEnd_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 2024u, 31337u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomEditsKeepEveryEnd()
    {
        QFETCH(quint32, seed);
        const QByteArray original =
            "<div id=\"document\">\r"
            "  alpha beta\n"
            "  document.title = 'beta';\r\n"
            "\n"
            "  if (page) { alpha(); }\r"
            "\r\n"
            "  beta = document;\n"
            "  // the end\r"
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
        const QStringList pastes = {"one\ntwo", "\n", "a\n\nb\n"};
        const QList<std::pair<QString, QString>> replacements = {
            {"document", "DOC"}, {"DOC", "page"}, {"page", "document"}, {"alpha", "beta"}, {"beta", "alpha"}};

        const auto placeCaret = [&](int line, int column, int toLine = -1, int toColumn = -1) {
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(model.position(line, column));
            if (toLine >= 0)
                cursor.setPosition(model.position(toLine, toColumn), QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
        };
        const auto randomLine = [&] { return int(random.bounded(int(model.text.size()))); };

        for (int step = 0; step < 300; ++step) {
            const Lines before = model;
            stepsAdded.clear();
            QString what;
            bool edited = true;   // an edit, not an undo or a redo
            const int choice = int(random.bounded(100));
            if (choice < 22) {
                const QString word = words.at(random.bounded(int(words.size())));
                const int line = randomLine();
                const int column = int(random.bounded(int(model.text.at(line).size()) + 1));
                what = QStringLiteral("type \"%1\" at %2:%3").arg(word).arg(line).arg(column);
                placeCaret(line, column);
                main->activateWindow();
                field->setFocus();
                QTest::keyClicks(field, word);
                model.insert(line, column, word, typedEnd);
            } else if (choice < 34) {
                const int line = randomLine();
                const int column = int(random.bounded(int(model.text.at(line).size()) + 1));
                what = QStringLiteral("Return at %1:%2").arg(line).arg(column);
                placeCaret(line, column);
                pressInEditor(main, Qt::Key_Return);
                model.insert(line, column, QStringLiteral("\n"), typedEnd);
            } else if (choice < 48) {
                // A selection of up to three lines, at least one character.
                const int line = randomLine();
                const int toLine = std::min(int(model.text.size()) - 1, line + int(random.bounded(3)));
                const int column = int(random.bounded(int(model.text.at(line).size()) + 1));
                int toColumn = int(random.bounded(int(model.text.at(toLine).size()) + 1));
                if (toLine == line && toColumn <= column) {
                    if (column == model.text.at(line).size())
                        continue;   // nothing to take on this line
                    toColumn = column + 1;
                }
                what = QStringLiteral("delete %1:%2 to %3:%4").arg(line).arg(column).arg(toLine).arg(toColumn);
                placeCaret(line, column, toLine, toColumn);
                pressInEditor(main, Qt::Key_Delete);
                model.remove(line, column, toLine, toColumn);
            } else if (choice < 54) {
                const QString text = pastes.at(random.bounded(int(pastes.size())));
                const int line = randomLine();
                const int column = int(random.bounded(int(model.text.at(line).size()) + 1));
                what = QStringLiteral("paste %1 at %2:%3").arg(shown(text.toUtf8())).arg(line).arg(column);
                SystemState::setClipboardText(text);
                placeCaret(line, column);
                pressInEditor(main, Qt::Key_V, Qt::ControlModifier);
                model.insert(line, column, text, typedEnd);
            } else if (choice < 68) {
                const auto& [find, replace] = replacements.at(random.bounded(int(replacements.size())));
                what = QStringLiteral("Replace All %1 by %2").arg(find, replace);
                replaceInWindow(find, replace, "ReplaceAllButton");
                QVERIFY(model.replaceAll(find, replace) <= 401);
            } else if (choice < 72) {
                const auto& [find, replace] = replacements.at(random.bounded(int(replacements.size())));
                what = QStringLiteral("Replace %1 by %2").arg(find, replace);
                model.replaceFirst(find, replace);
                replaceInWindow(find, replace, "ReplaceButton");
                f.dialogs.messages.clear();   // "could not be found", when nothing was
            } else if (choice < 88) {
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
        for (int i = 0; i < 1000 && doc->isUndoAvailable(); ++i)
            pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!doc->isUndoAvailable());
        QCOMPARE(field->fileText().toBytes(), original);
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/page.html"), original);
    }
};

QB_REGISTER_TEST(LineEndUndoTest)
#include "LineEndUndoTest.moc"
