// Find and replace: Main::Find in its three modes (messages, beeps, the pass limit, undo) and
// the find window (its controls, the enabling of its buttons, the texts kept across a close).
#include "EditorFixture.h"
#include "TestRegistry.h"

#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "editor/QBPrefs.h"
#include "editor/SyntaxColorField.h"
#include "platform/SystemState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Looks the editor up by control name in the window it is given, so a test reads the field of its
// own fixture.
SyntaxColorField* field(Main* main)
{
    return main->control<SyntaxColorField>("Editfield1");
}

// Builds the full message, since the tests compare whole strings. An empty search text leaves two
// quotes side by side: The text "" could not be found.
QString notFound(const QString& text)
{
    return QStringLiteral("The text \"") + text + QStringLiteral("\" could not be found.");
}

// The unit is repeated as it stands, trailing space included: repeated("ab ", 2) is "ab ab ", so
// an expected result must end in a space too.
QString repeated(const QString& unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// K where the character is drawn in the keyword colour, "." elsewhere.
QString colours(const SyntaxColorField* editor)
{
    // characterCount() includes the separator that ends the last block, hence the minus one. "foo
    // bar foo if\nfoo" gives 18 dots; the line break is one position and keeps its dot.
    QString out(editor->document()->characterCount() - 1, QLatin1Char('.'));
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        // The colours are read from the layout's additional formats, not from the character
        // formats of the document. Every range counts as K, whatever its format. A range starts
        // relative to its block, so the block's position is added to get a place in the whole
        // text.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            out.replace(block.position() + range.start, range.length, QString(range.length, QLatin1Char('K')));
    }
    return out;
}

// The find window, shown as the Edit menu shows it.
FindWindow* showFindWindow()
{
    // instance() makes the window when there is none, so this also serves to open a new one after
    // a close.
    FindWindow* window = FindWindow::instance();
    window->Show();
    return window;
}

void closeAndForget(FindWindow* window)
{
    window->close();
    // The test runs no event loop between its steps, so a deletion posted by the close is
    // delivered here. The caller's pointer must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Tests build their own EditorFixture, but the find window, the two QBPrefs texts and the beep
// counter are shared by the whole program. cleanup() resets the window and the texts; beeps are
// compared with a count taken shortly before the call under test.
class FindReplaceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test. Later on cleanup() has cleared both texts, so
    // their start values can be seen only here. A null and an empty QString compare equal, so
    // either passes.
    void initTestCase()
    {
        // Nothing remembered before the window first closes.
        QCOMPARE(QBPrefs::LastFindItem, QString());
        QCOMPARE(QBPrefs::LastReplaceitem, QString());
    }

    // Runs after every test and every data row, also after a failed one, so a window left open by
    // a failure does not reach the next test.
    void cleanup()
    {
        // Asking hasInstance() first avoids making a window just to delete it. The window goes
        // before the texts are cleared, so nothing it might store on its way out can survive.
        if (FindWindow::hasInstance())
            delete FindWindow::instance();
        QBPrefs::LastFindItem.clear();
        QBPrefs::LastReplaceitem.clear();
    }

    // Find selects the first match of the whole text, whatever was selected before.
    void findSelectsTheFirstMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        // Positions count UTF-16 units, not visible characters.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first of two") << "one two one" << "one" << 0 << "one";
        // The selection holds the text's own spelling, "Hello", not the spelling searched for.
        QTest::newRow("case is ignored") << "say Hello" << "hello" << 4 << "Hello";
        // The é takes one unit, the emoji two and the space one, so the match starts at 4.
        QTest::newRow("after text beyond ASCII") << "é\U0001F600 IF if" << "if" << 4 << "IF";
        // The plain e at 3 must not match: only case is ignored, not the accent. The é stands at
        // 8.
        QTest::newRow("beyond ASCII itself") << "cafe café" << "É" << 8 << "é";
        QTest::newRow("the last character") << "abcx" << "x" << 3 << "x";
        // The line break counts as one position: "ab" and the break fill 0 to 2, so "cd" starts at
        // 3.
        QTest::newRow("on the second line") << "ab\ncd" << "cd" << 3 << "cd";
    }

    void findSelectsTheFirstMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, start);
        QFETCH(QString, selected);
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(text);
        // With the cursor at the end, a search that started from the cursor would miss the
        // matches; only one that starts at the top passes.
        editor->moveCursor(QTextCursor::End);
        const int beeps = SystemState::beepCount();
        // The last argument is the mode: 0 finds, 1 replaces the first match, 2 replaces all. The
        // replacement, a space, must have no effect in mode 0, which the check of the unchanged
        // text confirms.
        f.main()->Find(find, QStringLiteral(" "), 0);
        QCOMPARE(editor->textCursor().selectionStart(), start);
        QCOMPARE(editor->textCursor().selectedText(), selected);
        QCOMPARE(editor->Text(), text);
        QCOMPARE(SystemState::beepCount(), beeps);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(editor->currentSelStart, start);   // Find's selection is the user's, recorded
    }

    void noMatchBeepsAndTells_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("find") << 0 << "zzz" << QStringList{notFound("zzz")};
        QTest::newRow("replace") << 1 << "zzz" << QStringList{notFound("zzz")};
        // Replace all opens no message when it finds nothing; the beep is its only sign.
        QTest::newRow("replace all") << 2 << "zzz" << QStringList{};
        // An empty search text finds nothing: no replacement goes in anywhere.
        QTest::newRow("replace, empty search") << 1 << "" << QStringList{notFound("")};
        QTest::newRow("replace all, empty search") << 2 << "" << QStringList{};
    }

    void noMatchBeepsAndTells()
    {
        QFETCH(int, mode);
        QFETCH(QString, find);
        QFETCH(QStringList, messages);
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(QStringLiteral("abc abc"));
        // Start 1 and length 2, so the selection runs from 1 to 3. A failed search must leave it
        // there.
        editor->setSelection(1, 2);
        const int beeps = SystemState::beepCount();
        f.main()->Find(find, QStringLiteral("X"), mode);
        QCOMPARE(SystemState::beepCount(), beeps + 1);
        // Comparing the whole list also catches a message shown twice.
        QCOMPARE(f.dialogs.messages, messages);
        QCOMPARE(editor->Text(), QStringLiteral("abc abc"));
        QCOMPARE(editor->textCursor().selectionStart(), 1);
        QCOMPARE(editor->textCursor().selectionEnd(), 3);
        // Passes only if a failed replacement leaves no undo step, not even an empty one;
        // setFileText must leave none either.
        QVERIFY(!editor->document()->isUndoAvailable());
    }

    // "Replace & Find" replaces the first match of the text each time.
    void replaceReplacesTheFirstMatch()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(QStringLiteral("cat dog cat"));
        f.main()->Find(QStringLiteral("cat"), QStringLiteral("bird"), 1);
        QCOMPARE(editor->Text(), QStringLiteral("bird dog cat"));
        // The cursor ends up right behind the inserted "bird", with nothing selected.
        QCOMPARE(editor->textCursor().position(), 4);
        QVERIFY(!editor->textCursor().hasSelection());
        // The first "cat" is gone, so the first match is now the one at the end.
        f.main()->Find(QStringLiteral("cat"), QStringLiteral("bird"), 1);
        QCOMPARE(editor->Text(), QStringLiteral("bird dog bird"));
        const int beeps = SystemState::beepCount();
        f.main()->Find(QStringLiteral("cat"), QStringLiteral("bird"), 1);
        QCOMPARE(SystemState::beepCount(), beeps + 1);
        // The list holds this one message only, so the two presses that replaced something were
        // silent.
        QCOMPARE(f.dialogs.messages, QStringList{notFound("cat")});
    }

    // The expected beeps follow from a limit of 401 passes, each replacing one match. A pass that
    // finds nothing beeps and ends the run. With 400 matches, pass 401 misses and beeps; with 401,
    // every pass replaces and none is left to miss; with 402, one match stays and there is no
    // beep.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("beeped");
        QTest::newRow("three") << "a-b-a-c-a" << "a" << "x" << "x-b-x-c-x" << true;
        // The search must go on behind each replacement. After the first one the text is "aa b a"
        // and the next match is at 5; starting over from the top would find the new "aa" again and
        // again until the limit.
        QTest::newRow("replacement holds the search text") << "a b a" << "a" << "aa" << "aa b aa" << true;
        QTest::newRow("case ignored, replacement kept as typed") << "Dog dog DOG" << "dog" << "Cat" << "Cat Cat Cat" << true;
        // Two units are replaced by one, so the text behind the match moves back by one.
        QTest::newRow("beyond ASCII") << "é\U0001F600é" << "\U0001F600" << "ü" << "éüé" << true;
        QTest::newRow("400: all, then the search runs out") << repeated("ab ", 400) << "ab" << "X" << repeated("X ", 400) << true;
        QTest::newRow("401: all, the last pass ends it") << repeated("ab ", 401) << "ab" << "X" << repeated("X ", 401) << false;
        QTest::newRow("402: 401 of them") << repeated("ab ", 402) << "ab" << "X" << repeated("X ", 401) + "ab " << false;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, result);
        QFETCH(bool, beeped);
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(text);
        const int beeps = SystemState::beepCount();
        f.main()->Find(find, replace, 2);
        QCOMPARE(editor->Text(), result);
        // One beep at most for a press, however many replacements it made.
        QCOMPARE(SystemState::beepCount(), beeps + (beeped ? 1 : 0));
        QVERIFY(f.dialogs.messages.isEmpty());
        // One press is one undo step.
        editor->undo();
        // With an undo step for each replacement, only the last one would be taken back here.
        QCOMPARE(editor->Text(), text);
        QVERIFY(!editor->document()->isUndoAvailable());
        editor->redo();
        QCOMPARE(editor->Text(), result);
    }

    // A second press after 401 replacements goes on with the rest.
    void replaceAllAgainAfterTheLimit()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(repeated("ab ", 405));
        f.main()->Find(QStringLiteral("ab"), QStringLiteral("X"), 2);
        // 405 matches less 401 passes leaves 4.
        QCOMPARE(editor->Text().count(QStringLiteral("ab")), 4);
        const int beeps = SystemState::beepCount();
        // Four passes replace the rest and the fifth finds nothing, hence the one beep checked
        // below.
        f.main()->Find(QStringLiteral("ab"), QStringLiteral("X"), 2);
        QCOMPARE(editor->Text(), repeated("X ", 405));
        QCOMPARE(SystemState::beepCount(), beeps + 1);
    }

    // Replacements are coloured like any edit that was not typed; the rest keeps its colours,
    // and the "Please Save" marker stays as it was.
    void replacementsAreColoured()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        // The strings below rely on this word set: "if", "while" and "do" are drawn as keywords,
        // "foo", "bar" and "barx" are not.
        f.main()->SetSyntaxWords(1);
        editor->setFileText(QStringLiteral("foo bar foo if\nfoo"));
        QCOMPARE(colours(editor), QStringLiteral("............KK...."));
        f.main()->Find(QStringLiteral("foo"), QStringLiteral("while"), 2);
        QCOMPARE(editor->Text(), QStringLiteral("while bar while if\nwhile"));
        // Each replacement adds two characters. Two of them lie before "if", so its colour must
        // move from 12 to 16 along with the word.
        QCOMPARE(colours(editor), QStringLiteral("KKKKK.....KKKKK.KK.KKKKK"));
        f.main()->Find(QStringLiteral("bar"), QStringLiteral("barx do"), 1);
        QCOMPARE(editor->Text(), QStringLiteral("while barx do while if\nwhile"));
        // Only part of the inserted text is a keyword: "barx" at 6 stays plain and "do" at 11 is
        // coloured. The words behind it move by four and keep their colours.
        QCOMPARE(colours(editor), QStringLiteral("KKKKK......KK.KKKKK.KK.KKKKK"));
        QVERIFY(f.main()->control<QLabel>("RememberText")->isHidden());
    }

    void windowLayout()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        FindWindow* window = showFindWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Find and Replace"));
        // At least the design's sizes; wider where the texts need it (tests/app/TextsFitTest).
        QVERIFY(window->minimumWidth() >= 340);
        QCOMPARE(window->minimumHeight(), 140);
        QCOMPARE(window->maximumSize(), QSize(32000, 32000));
        QCOMPARE(window->width(), 455);   // its texts fit at the design's width
        QVERIFY(!window->isModal());
        QVERIFY(window->isWindow());
        for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            QVERIFY(window->windowFlags().testFlag(hint));
        // One expected control. The y of the rect must match exactly, while x, width and height
        // are lower bounds. The text is compared for labels and buttons only, not for the two
        // fields.
        struct Control {
            const char* name;
            QRect rect;
            QString text;
        };
        // The order of the rows matters, as it is compared with the order of the window's
        // children. In a button's text "&&" shows as a single "&", but text() returns both.
        const Control controls[] = {
            {"StaticText2", {21, 21, 84, 16}, "Find what:"},
            {"SearchText", {112, 16, 204, 22}, ""},
            {"ReplaceText", {112, 43, 204, 22}, ""},
            {"FindButton", {328, 17, 110, 20}, "Find"},
            {"StaticText3", {21, 46, 84, 16}, "Replace what:"},
            {"ReplaceButton", {328, 46, 110, 20}, "Replace && Find"},
            {"ReplaceAllButton", {328, 80, 110, 20}, "Replace All"},
        };
        QStringList order;
        // children() also returns objects that are not widgets, such as a layout, so these are
        // skipped. Widgets are listed in the order they were added, which by default is also the
        // Tab order.
        for (QObject* child : window->children())
            if (child->isWidgetType())
                order << child->objectName();
        QStringList expected;
        for (const Control& c : controls) {
            expected << QString::fromLatin1(c.name);
            QWidget* widget = window->control(c.name);
            QVERIFY2(widget, c.name);
            // The design's place, or further right and wider where a text needs it.
            QCOMPARE(widget->y(), c.rect.y());
            QVERIFY2(widget->x() >= c.rect.x() && widget->width() >= c.rect.width(), c.name);
            QVERIFY2(widget->height() >= c.rect.height(), c.name);
            // pixelSize() is -1 for a font set in points, so this requires a size set in pixels.
            QCOMPARE(widget->font().pixelSize(), 12);   // the design's points at 72 dots an inch
            if (auto* label = qobject_cast<QLabel*>(widget))
                QCOMPARE(label->text(), c.text);
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), c.text);
                // Both texts start out empty here, so no button may be enabled yet.
                QVERIFY(!button->isEnabled());
                // All three buttons carry the default flag, not just one.
                QVERIFY(button->isDefault());
            }
        }
        QCOMPARE(order, expected);
        // The columns stay aligned: the two labels, the two fields, the three buttons.
        for (const auto& column : {QStringList{"StaticText2", "StaticText3"}, QStringList{"SearchText", "ReplaceText"},
                 QStringList{"FindButton", "ReplaceButton", "ReplaceAllButton"}}) {
            for (const QString& name : column) {
                QCOMPARE(window->control(qPrintable(name))->x(), window->control(qPrintable(column.first()))->x());
                QCOMPARE(window->control(qPrintable(name))->width(), window->control(qPrintable(column.first()))->width());
            }
        }
        // Resizing moves nothing.
        const QRect replaceAll = window->control("ReplaceAllButton")->geometry();
        // Larger than the opening width and within the maximum, so a layout that stretched or
        // moved its controls would show it.
        window->resize(700, 300);
        QCOMPARE(window->control("ReplaceAllButton")->geometry(), replaceAll);
    }

    void buttonsFollowTheTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<bool>("find");
        QTest::addColumn<bool>("replacing");
        QTest::newRow("both empty") << "" << "" << false << false;
        QTest::newRow("search only") << "a" << "" << true << false;
        // The replacement text alone enables both replace buttons, even with nothing to search
        // for. A press then reaches Find with an empty search text, the case covered in
        // noMatchBeepsAndTells.
        QTest::newRow("replacement only") << "" << "b" << false << true;
        QTest::newRow("both") << "a" << "b" << true << true;
        // A \b stands for the Backspace key, so each field is filled and emptied again and the
        // buttons must go back to disabled.
        QTest::newRow("typed and cleared") << "a\b" << "b\b" << false << false;
    }

    void buttonsFollowTheTexts()
    {
        QFETCH(QString, search);
        QFETCH(QString, replace);
        QFETCH(bool, find);
        QFETCH(bool, replacing);
        EditorFixture f;
        QVERIFY(f.ok());
        FindWindow* window = showFindWindow();
        // std::pair deduces const char* for both names despite their different lengths, so the two
        // entries have one type and can share a list.
        for (auto [name, keys] : {std::pair{"SearchText", search}, std::pair{"ReplaceText", replace}}) {
            QWidget* edit = window->control(name);
            // The keys go in one at a time as key events, so the buttons are updated along the
            // path that real typing takes.
            for (QChar c : keys) {
                if (c == QLatin1Char('\b'))
                    QTest::keyClick(edit, Qt::Key_Backspace);
                else
                    QTest::keyClicks(edit, QString(c));
            }
        }
        QCOMPARE(window->control("FindButton")->isEnabled(), find);
        QCOMPARE(window->control("ReplaceButton")->isEnabled(), replacing);
        QCOMPARE(window->control("ReplaceAllButton")->isEnabled(), replacing);
    }

    void buttonsDriveFind()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        SyntaxColorField* editor = field(f.main());
        editor->setFileText(QStringLiteral("one two one two"));

        // Find selects and closes.
        FindWindow* window = showFindWindow();
        QTest::keyClicks(window->control("SearchText"), QStringLiteral("two"));
        // The click closes the window, so the old pointer is not used again; showFindWindow()
        // below supplies a new one.
        QTest::mouseClick(window->control<QPushButton>("FindButton"), Qt::LeftButton);
        QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("two"));
        QCOMPARE(editor->textCursor().selectionStart(), 4);
        QVERIFY(!FindWindow::hasInstance());
        QCOMPARE(QBPrefs::LastFindItem, QStringLiteral("two"));

        // Replace & Find stays open; Replace All closes.
        window = showFindWindow();
        // The new window takes its search text from what the last one stored on closing.
        QCOMPARE(window->control<QLineEdit>("SearchText")->text(), QStringLiteral("two"));
        QTest::keyClicks(window->control("ReplaceText"), QStringLiteral("2"));
        QTest::mouseClick(window->control<QPushButton>("ReplaceButton"), Qt::LeftButton);
        QCOMPARE(editor->Text(), QStringLiteral("one 2 one two"));
        QVERIFY(FindWindow::hasInstance());
        // setText replaces the remembered "two"; typed keys would be added to it.
        window->control<QLineEdit>("SearchText")->setText(QStringLiteral("one"));
        QTest::mouseClick(window->control<QPushButton>("ReplaceAllButton"), Qt::LeftButton);
        // The second "2" comes from the earlier press. The last "two" stays, as the search text is
        // now "one".
        QCOMPARE(editor->Text(), QStringLiteral("2 2 2 two"));
        QVERIFY(!FindWindow::hasInstance());
        QCOMPARE(QBPrefs::LastFindItem, QStringLiteral("one"));
        QCOMPARE(QBPrefs::LastReplaceitem, QStringLiteral("2"));
    }

    // Every way of closing keeps both texts; the next window shows them and enables its buttons.
    void textsSurviveAClose_data()
    {
        // 0 calls close() directly; 1 and 2 send the keys to the search field, so the window must
        // act on a shortcut pressed while a field has the focus.
        QTest::addColumn<int>("how");
        QTest::newRow("close button") << 0;
        QTest::newRow("Command-W") << 1;
        QTest::newRow("Command-Shift-W") << 2;
    }

    void textsSurviveAClose()
    {
        QFETCH(int, how);
        EditorFixture f;
        QVERIFY(f.ok());
        FindWindow* window = showFindWindow();
        QTest::keyClicks(window->control("SearchText"), QStringLiteral("needle"));
        QTest::keyClicks(window->control("ReplaceText"), QStringLiteral("thread"));
        // Qt::ControlModifier is the Command key on macOS and Ctrl elsewhere.
        if (how == 0)
            closeAndForget(window);
        else
            QTest::keyClick(window->control("SearchText"), Qt::Key_W,
                            how == 1 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        // Needed for the two shortcuts; after closeAndForget() the deletion has already been
        // delivered and this call changes nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FindWindow::hasInstance());
        // An exact match also shows that the shortcut's W was not typed into the field.
        QCOMPARE(QBPrefs::LastFindItem, QStringLiteral("needle"));
        QCOMPARE(QBPrefs::LastReplaceitem, QStringLiteral("thread"));

        window = showFindWindow();
        QCOMPARE(window->control<QLineEdit>("SearchText")->text(), QStringLiteral("needle"));
        QCOMPARE(window->control<QLineEdit>("ReplaceText")->text(), QStringLiteral("thread"));
        // Nothing was typed into this window, so the buttons must be enabled from the restored
        // texts alone.
        QVERIFY(window->control("FindButton")->isEnabled());
        QVERIFY(window->control("ReplaceButton")->isEnabled());
        QVERIFY(window->control("ReplaceAllButton")->isEnabled());
    }

    // W without Command types a w; the window stays.
    void plainWTypes()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        FindWindow* window = showFindWindow();
        QTest::keyClicks(window->control("SearchText"), QStringLiteral("w"));
        QVERIFY(FindWindow::hasInstance());
        QCOMPARE(window->control<QLineEdit>("SearchText")->text(), QStringLiteral("w"));
    }

    void menuCommandsShowTheWindow()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.main()->_EditFind_Action();
        QVERIFY(FindWindow::hasInstance());
        QVERIFY(FindWindow::instance()->isVisible());
        // Without this close, the check after _EditReplace_Action would pass on the window that
        // the first command opened.
        closeAndForget(FindWindow::instance());
        f.main()->_EditReplace_Action();
        // The order matters: instance() would make a window itself if the command had not, so
        // hasInstance() has to be asked first.
        QVERIFY(FindWindow::hasInstance() && FindWindow::instance()->isVisible());
    }
};

// Q_OBJECT is used in a .cpp file here, so the .moc file has to be included, and only after the
// class, because its code needs the full definition.
QB_REGISTER_TEST(FindReplaceTest)
#include "FindReplaceTest.moc"
