// Saving the editor's text into the working copy, and the "Please Save" marker.
#include "TestFiles.h"
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/TypeCreator.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace FileColumnDriver;

using TestFiles::FileSizeLimit;

namespace {
QLineEdit* fileNameField(Main* main) { return main->control<QLineEdit>("FileNameText"); }
// isHidden reports the label's own flag, so the answer does not depend on whether the window
// around it is on screen, as isVisible would.
bool markerShown(Main* main) { return !main->control<QLabel>("RememberText")->isHidden(); }
void save(Main* main) { QTest::mouseClick(main->control<QWidget>("SaveFileButton"), Qt::LeftButton); }

// Every path below a folder, to show that nothing was written.
// Types keys into the editor, with the caret placed first.
void typeInto(Main* main, QTextCursor::MoveOperation where, const QString& keys)
{
    // The caret must be placed before the keys are sent, since they go in at the caret. Going
    // through the field's key handling, and not setPlainText, is what raises the marker.
    SyntaxColorField* field = editor(main);
    field->setFocus();
    field->moveCursor(where);
    typeText(field, keys);
}

// A text as UTF-16 bytes with its byte-order mark.
QByteArray utf16(const QString& text, bool littleEndian)
{
    // Neither mark holds a zero byte, so the constructor that reads up to a terminator takes both
    // bytes.
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        // The explicit length of 1 matters because one half is often zero, which a terminated
        // string would drop. "a" is U+0061 and gives 61 00 in little-endian order, 00 61 in
        // big-endian.
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

// 4096 bytes holding every byte value, NUL, "\r" and "\n" among them, and no final line end.
QByteArray binary()
{
    QByteArray bytes(4096, '\0');
    // 37 is odd, so the values run through all 256 bytes before repeating, 16 times in 4096. The
    // fifth byte is (4 * 37 + 11) % 256 = 159, or 0x9F, which cannot start a UTF-8 character. The
    // first "\n" comes at index 83 and the first "\r" at index 90, so the first line end is a lone
    // "\n"; the typed-edit row for this data relies on that.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) % 256);
    return bytes;
}

}

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of its partner. A test builds its own EditorFixture, loads a small widget, opens a file by its
// row in the column, changes something and clicks the save button. The result is then read from
// disk under the path loadBundle returned, not from the editor. Messages the program would show
// are checked through the fixture's list, where an empty list means a silent run.
class SaveFileTest : public QObject {
    Q_OBJECT
private slots:
    // Opening and saving without an edit writes back exactly the bytes read, whatever they are.
    void openAndSaveKeepsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LF") << QByteArray("a\nb\n");
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR") << QByteArray("a\rb\r");
        // The tab, the trailing blanks and the empty last lines must all come back, so nothing may
        // be trimmed on the way.
        QTest::newRow("blank lines at the end") << QByteArray("\tx  \n\n\n");
        QTest::newRow("no final line end") << QByteArray("a\nb");
        QTest::newRow("no final CRLF") << QByteArray("a\r\nb");
        QTest::newRow("no final CR") << QByteArray("a\rb");
        QTest::newRow("one line") << QByteArray("abc");
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\r\n");
        // The literal is split because a hex escape takes as many hex digits as follow, and "c",
        // "a" and "f" are hex digits. Joined to the mark, they would become part of its last byte.
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\n");
        QTest::newRow("UTF-16 LE") << utf16(QStringLiteral("caf\u00E9\r\nz\r\n"), true);
        QTest::newRow("UTF-16 BE without a final line end") << utf16(QStringLiteral("caf\u00E9\rz"), false);
        // E9 announces a three-byte character in UTF-8, but a blank follows it, so these bytes are
        // not valid UTF-8 and need another reading.
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 \xA9\r\n");
        // QTextDocument's toPlainText turns a non-breaking space into a plain one and the two
        // separators below into "\n". A save built on that text alone would fail these three rows.
        QTest::newRow("non-breaking space") << QByteArray("a\xC2\xA0" "b\n");
        QTest::newRow("unicode line separator") << QByteArray("a\xE2\x80\xA8" "b\n");
        QTest::newRow("unicode paragraph separator") << QByteArray("a\xE2\x80\xA9" "b\n");
        QTest::newRow("binary") << binary();
    }
    void openAndSaveKeepsBytes()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray saved = bytes;
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Bytes.wdgt", {{"file.js", bytes}});
        QVERIFY(openRow(f.main(), "file.js"));
        save(f.main());
        QCOMPARE(EditorFixture::read(copy + "/file.js"), saved);
        // Open and save again: nothing accumulates.
        QVERIFY(openRow(f.main(), "file.js"));
        save(f.main());
        // Saving twice without opening in between shows that a save leaves the editor in a state
        // that writes the same bytes again.
        save(f.main());
        QCOMPARE(EditorFixture::read(copy + "/file.js"), saved);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Typed edits change only what was typed: line ends and encoding stay the file's.
    void typedEditsChangeOnlyThemselves_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << true << "x" << QByteArray("xa\r\nb\r\n");
        QTest::newRow("CR") << QByteArray("a\rb\r") << true << "//" << QByteArray("//a\rb\r");
        QTest::newRow("Latin-1 stays Latin-1") << QByteArray("caf\xE9\n") << true << QStringLiteral("\u00E0")
                                               << QByteArray("\xE0" "caf\xE9\n");
        QTest::newRow("UTF-8 stays UTF-8") << QByteArray("caf\xC3\xA9\n") << true << QStringLiteral("\u00E0")
                                           << QByteArray("\xC3\xA0" "caf\xC3\xA9\n");
        // The euro sign has no Latin-1 byte, so the whole text changes encoding: the untouched E9
        // becomes C3 A9 along with the typed E2 82 AC.
        QTest::newRow("beyond Latin-1 is kept as UTF-8") << QByteArray("caf\xE9\n") << true
                                                         << QStringLiteral("\u20AC")
                                                         << QByteArray("\xE2\x82\xAC" "caf\xC3\xA9\n");
        // The final line end counts as an empty last line, so the caret at the end stands after
        // it. Typing a new line and "c" there leaves one blank line, and "c" gets a CRLF of its
        // own because an edited text is saved with a final line end.
        QTest::newRow("new line typed in a CRLF file") << QByteArray("a\r\nb\r\n") << false << "\nc"
                                                        << QByteArray("a\r\nb\r\n\r\nc\r\n");
        QTest::newRow("after the byte-order mark") << QByteArray("\xEF\xBB\xBF" "a\n") << true << "x"
                                                   << QByteArray("\xEF\xBB\xBF" "xa\n");
        QTest::newRow("UTF-16 LE stays UTF-16") << utf16(QStringLiteral("a\r\nb\r\n"), true) << true << QStringLiteral("\u00E0")
                                                << utf16(QStringLiteral("\u00E0a\r\nb\r\n"), true);
        QTest::newRow("UTF-16 BE, a new line") << utf16(QStringLiteral("a\rb\r"), false) << false << "\nc"
                                               << utf16(QStringLiteral("a\rb\r\rc\r"), false);
        QTest::newRow("mixed line ends stay") << QByteArray("a\r\nb\nc\rd\n") << true << "x"
                                              << QByteArray("xa\r\nb\nc\rd\n");
        QTest::newRow("unicode paragraph separator stays") << QByteArray("a\xE2\x80\xA9" "b\n") << true << "x"
                                                           << QByteArray("xa\xE2\x80\xA9" "b\n");
        // The added end is "\r", the one the file already uses. Without an edit the same kind of
        // file is saved with no end added.
        QTest::newRow("no final line end: added once edited") << QByteArray("a\rb") << false << "x"
                                                              << QByteArray("a\rbx\r");
        // The end added here is "\n", the first line end found in the binary data.
        QTest::newRow("binary") << binary() << true << "x" << QByteArray("x") + binary() + QByteArray("\n");
    }
    void typedEditsChangeOnlyThemselves()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atStart);
        QFETCH(QString, keys);
        QFETCH(QByteArray, saved);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Typed.wdgt", {{"file.css", bytes}});
        QVERIFY(openRow(f.main(), "file.css"));
        typeInto(f.main(), atStart ? QTextCursor::Start : QTextCursor::End, keys);
        save(f.main());
        QCOMPARE(EditorFixture::read(copy + "/file.css"), saved);
    }

    // The file is worked out at each save from the pop-up and the name field.
    void savesWhereThePopUpAndTheNameSay()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Where.wdgt", {{"main.js", "one\n"}, {"Lib/", {}}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        typeInto(main, QTextCursor::End, "two");
        // Another name: a new file beside the old, which stays as it was and gets its row.
        fileNameField(main)->setText("copy.js");
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/copy.js"), QByteArray("one\ntwo\n"));
        // The typed "two" went only to the new name; the old file still holds what was loaded.
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("one\n"));
        QVERIFY(rowOf(main, "copy.js") >= 0);
        // Another folder in the pop-up: the same name in that folder.
        QVERIFY(choosePopRow(main, "Lib"));
        // Choosing a folder changes neither the name field nor the text, so this save writes
        // copy.js once more, now inside Lib.
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/Lib/copy.js"), QByteArray("one\ntwo\n"));
        QCOMPARE(rowNames(main), QStringList({"copy.js"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // With an empty name field (emptied by the user, or by loading another widget) nothing is
    // written and the marker stays.
    void emptyNameWritesNothing_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("field emptied") << false;
        QTest::newRow("another widget loaded") << true;
    }
    void emptyNameWritesNothing()
    {
        QFETCH(bool, reload);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Empty.wdgt", {{"main.js", "one\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        typeInto(main, QTextCursor::End, "x");
        if (reload) {
            f.loadBundle("Other.wdgt", {{"main.js", "other\n"}});
            // Loading a widget has to empty the field. Other.wdgt has a main.js too, so a name
            // left over would point at a real file there.
            QCOMPARE(fileNameField(main)->text(), QString());
        } else {
            fileNameField(main)->clear();
        }
        // Taken after the loading and typing, so only the save can make the two lists differ.
        const QStringList before = TestFiles::tree(f.root());
        main->control<QLabel>("RememberText")->show();
        save(main);
        QCOMPARE(TestFiles::tree(f.root()), before);
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("one\n"));
        QVERIFY(markerShown(main));
        // An empty name is passed over without a message, unlike the refused names further down.
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // After a picture is opened the editor's text still saves, under the name of the last text
    // file, from the picture page.
    void savesFromThePicturePage()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Pic.wdgt", {{"main.js", "one\n"}, {"Default.png", TestFiles::png(Qt::red, 2)}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        typeInto(main, QTextCursor::End, "two");
        QVERIFY(openRow(main, "Default.png"));
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 1);
        // Opening the picture hides the marker although "two" has not been saved yet; the save
        // below still has to write it.
        QVERIFY(!markerShown(main));
        save(main);
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("one\ntwo\n"));
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 1);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Type and creator codes survive the save.
    void keepsTypeAndCreator()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Codes.wdgt", {{"main.js", "one\n"}});
        TypeCreator::set(copy + "/main.js", "TEXT", "QBXd");
        // The codes are read back before the test relies on them, because not every file system
        // can store them.
        if (TypeCreator::type(copy + "/main.js") != "TEXT")
            QSKIP("this file system keeps no extended attributes");
        QVERIFY(openRow(f.main(), "main.js"));
        typeInto(f.main(), QTextCursor::End, "two");
        save(f.main());
        // The new text proves that the file was really written; codes surviving a save that did
        // nothing would show nothing.
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("one\ntwo\n"));
        QCOMPARE(TypeCreator::type(copy + "/main.js"), QByteArray("TEXT"));
        QCOMPARE(TypeCreator::creator(copy + "/main.js"), QByteArray("QBXd"));
    }

    // A save that cannot be completed leaves the old file whole and says so.
    void failedSaveLeavesTheOldFile()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QByteArray old(100, 'o');
        const QString copy = f.loadBundle("Full.wdgt", {{"main.js", old}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        // setPlainText sends no key press, so the marker is shown by hand on the next line.
        editor(main)->setPlainText(QString(20000, QLatin1Char('n')));
        main->control<QLabel>("RememberText")->show();
        {
            // The new text needs at least 20000 bytes and cannot fit in 4096. The inner block ends
            // the limit right after the save, before the checks run.
            FileSizeLimit limit(4096);
            save(main);
        }
        QCOMPARE(f.dialogs.messages, QStringList({"unable to save file"}));
        QCOMPARE(EditorFixture::read(copy + "/main.js"), old);
        QVERIFY(markerShown(main));
        // Hidden files are listed too, so a partly written temporary file left beside main.js
        // would be noticed even with a leading dot.
        QCOMPARE(QDir(copy).entryList(QDir::Files | QDir::Hidden), QStringList({"main.js"}));
    }

    // A saved-into folder that is gone: the message, nothing written, the marker stays.
    void missingFolderCannotBeSavedInto()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Gone.wdgt", {{"main.js", "one\n"}, {"Lib/x.js", "x\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(choosePopRow(main, "Lib"));
        // The folder goes while the pop-up still shows it, so the save aims at Lib/main.js in a
        // folder that no longer exists.
        QVERIFY(QDir(copy + "/Lib").removeRecursively());
        main->control<QLabel>("RememberText")->show();
        save(main);
        QVERIFY(f.dialogs.messages.contains("unable to save file"));
        // The save must not create the folder again to make room for the file.
        QVERIFY(!QFile::exists(copy + "/Lib"));
        QVERIFY(markerShown(main));
    }

    // A name that would leave the shown folder, or is no name, is refused and nothing is written.
    void refusesNamesThatAreNoFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../escape.js";
        // Lib exists in this widget, so the write itself could succeed; the name is refused
        // because it contains a path.
        QTest::newRow("into a folder") << "Lib/inner.js";
        QTest::newRow("absolute") << "/tmp/quillbox-escape.js";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        // The NUL is added as a QChar because a plain C string would end there. File calls that
        // take C strings would likewise stop at it and see only "a".
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.js");
    }
    void refusesNamesThatAreNoFileNames()
    {
        QFETCH(QString, name);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Names.wdgt", {{"main.js", "one\n"}, {"Lib/", {}}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        typeInto(main, QTextCursor::End, "two");
        fileNameField(main)->setText(name);
        // The list starts at the fixture's root and not at the widget's folder, since the parent
        // row aims above the folder shown.
        const QStringList before = TestFiles::tree(f.root());
        save(main);
        QCOMPARE(f.dialogs.messages, QStringList({"unable to save file"}));
        QCOMPARE(TestFiles::tree(f.root()), before);
        // This path lies outside the listed tree and needs its own check. A file of that name
        // already present makes the test fail in any row.
        QVERIFY(!QFile::exists("/tmp/quillbox-escape.js"));
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("one\n"));
    }

    // The marker: any key in the editor shows it, a save that wrote hides it, opening hides it.
    void pleaseSaveMarker()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle("Marker.wdgt", {{"main.js", "one\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(!markerShown(main));
        typeInto(main, QTextCursor::End, "x");
        QVERIFY(markerShown(main));
        save(main);
        QVERIFY(!markerShown(main));
        // The left arrow changes no text, yet the marker appears: it follows key presses, not
        // differences from the saved file.
        QTest::keyClick(editor(main), Qt::Key_Left);
        QVERIFY(markerShown(main));
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(!markerShown(main));
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output is included below, after
// the full definition.
QB_REGISTER_TEST(SaveFileTest)
#include "SaveFileTest.moc"
