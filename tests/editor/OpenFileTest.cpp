// Opening an entry of the file list: a first click selects, the next opens a folder, a picture
// or a text file.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/Main.h"
#include "editor/QBPrefs.h"
#include "editor/SyntaxColorField.h"

#include <QApplication>
#include <QComboBox>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <sys/stat.h>

using namespace FileColumnDriver;

namespace {
int page(Main* main) { return main->control<QStackedWidget>("PagePanel1")->currentIndex(); }
QString fileName(Main* main) { return main->control<QLineEdit>("FileNameText")->text(); }
bool markerShown(Main* main) { return !main->control<QLabel>("RememberText")->isHidden(); }
void showMarker(Main* main) { main->control<QLabel>("RememberText")->show(); }

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}

class OpenFileTest : public QObject {
    Q_OBJECT
private slots:
    // The first click on a row selects it and opens nothing; the second opens it.
    void firstClickSelectsSecondOpens()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Click.wdgt"), {{"main.js", "var a = 1;\n"}, {"other.css", "b {}\n"}});
        Main* main = f.main();
        QVERIFY(clickRow(main, "main.js"));
        QCOMPARE(fileBox(main)->ListIndex(), rowOf(main, "main.js"));
        QCOMPARE(page(main), 3);
        QCOMPARE(fileName(main), QString());
        QVERIFY(clickRow(main, "main.js"));
        QCOMPARE(page(main), 0);
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QCOMPARE(editorText(main), QStringLiteral("var a = 1;\n"));
        QVERIFY(!main->SelectedANewFile);
        // A row selected with the keyboard opens at its first click.
        fileBox(main)->setFocus();
        QTest::keyClick(fileBox(main), rowOf(main, "other.css") > rowOf(main, "main.js") ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(fileBox(main)->ListIndex(), rowOf(main, "other.css"));
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QVERIFY(clickRow(main, "other.css"));
        QCOMPARE(fileName(main), QStringLiteral("other.css"));
        QCOMPARE(editorText(main), QStringLiteral("b {}\n"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Any name that is neither a folder nor a picture opens as text, whatever its extension.
    void opensText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("script") << "a.js" << QByteArray("f();\n") << "f();\n";
        QTest::newRow("no extension") << "README" << QByteArray("read me") << "read me";
        QTest::newRow("ends in a dot") << "note." << QByteArray("n\n") << "n\n";
        QTest::newRow("dot file") << ".htaccess" << QByteArray("x\n") << "x\n";
        QTest::newRow("empty") << "blank.html" << QByteArray() << "";
        QTest::newRow("UTF-8") << "u.txt" << QByteArray("caf\xC3\xA9\n") << QStringLiteral("caf\u00E9\n");
        QTest::newRow("Latin-1") << "l.txt" << QByteArray("caf\xE9\n") << QStringLiteral("caf\u00E9\n");
        QTest::newRow("CRLF") << "w.txt" << QByteArray("a\r\nb\r\n") << "a\nb\n";
        QTest::newRow("CR") << "m.txt" << QByteArray("a\rb\r") << "a\nb\n";
    }
    void opensText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Text.wdgt"), {{name, bytes}});
        showMarker(f.main());
        QVERIFY(openRow(f.main(), name));
        QCOMPARE(page(f.main()), 0);
        QCOMPARE(fileName(f.main()), name);
        QCOMPARE(editorText(f.main()), text);
        QVERIFY(!markerShown(f.main()));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A click on the open file's row reads it again, replacing unsaved text.
    void reopenReplacesUnsavedText()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Again.wdgt"), {{"main.js", "one\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        editor(main)->setFocus();
        editor(main)->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor(main), "typed");
        QVERIFY(editorText(main).contains("typed"));
        showMarker(main);
        QVERIFY(clickRow(main, "main.js"));
        QCOMPARE(editorText(main), QStringLiteral("one\n"));
        QVERIFY(!markerShown(main));
    }

    // The extension (after the last ".", or the whole name) chooses the keyword set; a name that
    // chooses none keeps the set in use, here the script set of the file opened before.
    void keywordSetByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("set");
        QTest::newRow("style sheet") << "s.css" << 2;
        QTest::newRow("htm") << "p.htm" << 3;
        QTest::newRow("php") << "p.php" << 3;
        QTest::newRow("html in capitals") << "INDEX.HTML" << 3;
        QTest::newRow("last dot counts") << "lib.min.css" << 2;
        QTest::newRow("named exactly css") << "css" << 2;
        QTest::newRow("only a leading dot") << ".css" << 2;
        QTest::newRow("ends in a dot") << "style.css." << 1;
        QTest::newRow("no extension") << "README" << 1;
        QTest::newRow("other extension") << "a.css.txt" << 1;
    }
    void keywordSetByExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, set);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Sets.wdgt"), {{"first.js", "f\n"}, {name, "x\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "first.js"));
        QCOMPARE(editor(main)->keyword(), QBPrefs::keywordSet(1));
        QVERIFY(openRow(main, name));
        QCOMPARE(fileName(main), name);
        QCOMPARE(editor(main)->keyword(), QBPrefs::keywordSet(set));
    }

    // A first-level folder opens in the list; the page, the name field and the editor stay.
    void opensFolder_data()
    {
        QTest::addColumn<QString>("shown");     // pop-up row shown before
        QTest::addColumn<QString>("clicked");   // the folder row clicked
        QTest::addColumn<QString>("popRow");    // the pop-up row after; "" when nothing opens
        QTest::addColumn<QStringList>("rows");  // the list after
        QTest::newRow("first-level folder") << "Root Folder" << "Images" << "Images"
                                            << QStringList({"Images", "pic.png"});
        QTest::newRow("deeper folder named like a first-level one") << "Images" << "Images" << "Images"
                                                                    << QStringList({"Images", "pic.png"});
        QTest::newRow("deeper folder without a row") << "Scripts" << "lib" << ""
                                                     << QStringList({"lib", "x.js"});
    }
    void opensFolder()
    {
        QFETCH(QString, shown);
        QFETCH(QString, clicked);
        QFETCH(QString, popRow);
        QFETCH(QStringList, rows);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Folders.wdgt"),
            {{"main.js", "m\n"}, {"Images/pic.png", pngBytes(4, 4)}, {"Images/Images/", {}},
             {"Scripts/lib/", {}}, {"Scripts/x.js", "x\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(choosePopRow(main, shown));
        showMarker(main);
        QVERIFY(openRow(main, clicked));
        auto* pop = main->control<QComboBox>("FolderPop");
        if (popRow.isEmpty()) {
            QCOMPARE(pop->currentText(), shown);
            QVERIFY(markerShown(main));
        } else {
            QCOMPARE(pop->currentText(), popRow);
            QVERIFY(!markerShown(main));
        }
        QCOMPARE(rowNames(main), rows);
        QCOMPARE(page(main), 0);
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QCOMPARE(editorText(main), QStringLiteral("m\n"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A picture becomes the picture view's backdrop; the name field and the editor stay.
    void opensPicture()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Pic.wdgt"), {{"main.js", "m\n"}, {"Default.png", pngBytes(7, 5)},
                                                    {"photo.data", pngBytes(3, 2)}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        showMarker(main);
        QVERIFY(openRow(main, "Default.png"));
        QCOMPARE(page(main), 1);
        auto* canvas = main->control<Canvas>("Canvas1");
        QVERIFY(canvas->backdrop());
        QCOMPARE(canvas->backdrop()->image.size(), QSize(7, 5));
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QCOMPARE(editorText(main), QStringLiteral("m\n"));
        QVERIFY(!markerShown(main));
        // Told by its content, not its name.
        QVERIFY(openRow(main, "photo.data"));
        QCOMPARE(canvas->backdrop()->image.size(), QSize(3, 2));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // TIFF pictures, which real bundles carry, open in the picture view and stay as they were.
    void opensTiff()
    {
        if (!QImageWriter::supportedImageFormats().contains("tiff"))
            QSKIP("Qt reads no TIFF here: install qt6-image-formats-plugins (make deps)");
        QImage image(6, 3, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray tiff;
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(QImageWriter(&buffer, "tiff").write(image));
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle(QStringLiteral("Tiff.wdgt"), {{"main.js", "m\n"}, {"Icon.tiff", tiff}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(openRow(main, "Icon.tiff"));
        QCOMPARE(page(main), 1);
        QCOMPARE(main->control<Canvas>("Canvas1")->backdrop()->image.size(), QSize(6, 3));
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QTest::mouseClick(main->control<QWidget>("SaveFileButton"), Qt::LeftButton);
        QCOMPARE(EditorFixture::read(copy + "/Icon.tiff"), tiff);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A double click is two clicks, however the window system delivers its second press: on a
    // selected folder row it opens the folder, and its second click only selects the row that
    // then lies under the mouse; on a row not selected it selects and opens.
    void doubleClick_data()
    {
        QTest::addColumn<bool>("secondPress");   // the second press comes before the double-click event
        QTest::newRow("double-click event as the second press") << false;
        QTest::newRow("second press, then the double-click event") << true;
    }
    void doubleClick()
    {
        QFETCH(bool, secondPress);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Twice.wdgt"), {{"Images/a.js", "a\n"}, {"Images/b.js", "b\n"}, {"main.js", "m\n"}});
        Main* main = f.main();
        QVERIFY(clickRow(main, "Images"));
        const int row = rowOf(main, "Images");
        Listbox* box = fileBox(main);
        const auto send = [&](QEvent::Type type, QPointF at) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, box->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(box->viewport(), &event);
        };
        const auto doubleClick = [&](int onRow) {
            const QPointF at = box->visualItemRect(box->topLevelItem(onRow)).center();
            send(QEvent::MouseButtonPress, at);
            send(QEvent::MouseButtonRelease, at);
            if (secondPress)
                send(QEvent::MouseButtonPress, at);
            send(QEvent::MouseButtonDblClick, at);
            send(QEvent::MouseButtonRelease, at);
        };
        doubleClick(row);
        QCOMPARE(main->control<QComboBox>("FolderPop")->currentText(), QStringLiteral("Images"));
        QCOMPARE(rowNames(main), QStringList({"a.js", "b.js"}));
        QCOMPARE(box->ListIndex(), row);   // the row now under the mouse, only selected
        QCOMPARE(fileName(main), QString());
        QCOMPARE(page(main), 3);
        // A row not selected: its double click selects it and opens it.
        const int other = row == 0 ? 1 : 0;
        doubleClick(other);
        QCOMPARE(fileName(main), rowNames(main).at(other));
        QCOMPARE(page(main), 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // An entry removed since the listing: nothing opens and nothing is said.
    void goneEntryOpensNothing()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle(QStringLiteral("Gone.wdgt"), {{"a.js", "a\n"}, {"b.js", "b\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "a.js"));
        QVERIFY(QFile::remove(copy + "/b.js"));
        // The handler leaves the click to the list, which selects the row as usual.
        QVERIFY(!main->FileBox_CellClick(rowOf(main, "b.js"), 0, 0, 0));
        QCOMPARE(fileBox(main)->ListIndex(), rowOf(main, "a.js"));
        QVERIFY(clickRow(main, "b.js"));
        QCOMPARE(fileBox(main)->ListIndex(), rowOf(main, "b.js"));
        QVERIFY(clickRow(main, "b.js"));
        QCOMPARE(fileName(main), QStringLiteral("a.js"));
        QCOMPARE(editorText(main), QStringLiteral("a\n"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A file that cannot be read leaves the name field on the file the editor's text came from,
    // so that a save cannot put that text into the unreadable file's place. The steps before
    // the read stay done: page 0 shows and the new file's keyword set is chosen; the marker
    // stays as it was.
    void unreadableFileKeepsTheOpenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");   // what the link points to, inside the copy
        QTest::addColumn<int>("set");
        QTest::newRow("dangling link") << "broken.css" << "missing.css" << 2;
        QTest::newRow("link to a folder") << "folder.html" << "Sub" << 3;
    }
    void unreadableFileKeepsTheOpenFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(int, set);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString bundle = EditorFixture::makeBundle(f.personalWidgets(), "Bad.wdgt", {{"a.js", "kept\n"}, {"Sub/", {}}, {"Default.png", pngBytes(2, 2)}});
        QVERIFY(QFile::link(target, bundle + "/" + name));
        f.main()->LoadWidget(bundle);
        const QString copy = f.sandbox() + "/Bad.wdgt";
        Main* main = f.main();
        QVERIFY(openRow(main, "a.js"));
        QVERIFY(openRow(main, "Default.png"));
        QCOMPARE(page(main), 1);
        showMarker(main);
        QVERIFY(openRow(main, name));
        QCOMPARE(f.dialogs.messages, QStringList({"Error in FilePop"}));
        QCOMPARE(fileName(main), QStringLiteral("a.js"));
        QCOMPARE(editorText(main), QStringLiteral("kept\n"));
        QCOMPARE(page(main), 0);
        QCOMPARE(editor(main)->keyword(), QBPrefs::keywordSet(set));
        QVERIFY(markerShown(main));
        QTest::mouseClick(main->control<QWidget>("SaveFileButton"), Qt::LeftButton);
        QCOMPARE(EditorFixture::read(copy + "/a.js"), QByteArray("kept\n"));
        QVERIFY(!QFile::exists(copy + "/missing.css"));
    }

    // A text larger than the limit is refused with its message before anything changes: the
    // editor keeps its unsaved text, the name field, the page, the keyword set and the marker;
    // a text of exactly the limit opens. The files are sparse: nothing is written for their bytes.
    void textOverTheLimitIsRefused_data()
    {
        QTest::addColumn<qint64>("limit");   // 0: the program's own
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("just over the limit") << qint64(0) << Main::TextLimit + 1 << false;
        QTest::newRow("one byte over a lowered limit") << qint64(4096) << qint64(4097) << false;
        QTest::newRow("exactly a lowered limit") << qint64(4096) << qint64(4096) << true;
    }
    void textOverTheLimitIsRefused()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, size);
        QFETCH(bool, opens);
        EditorFixture f;
        QVERIFY(f.ok());
        Main::setTextLimitForTest(limit);
        const auto restore = qScopeGuard([] { Main::setTextLimitForTest(0); });
        const QString copy = f.loadBundle(QStringLiteral("Big.wdgt"),
            {{"main.js", "kept\n"}, {"Default.png", pngBytes(3, 3)}, {"big.css", {}}});
        QFile big(copy + "/big.css");
        QVERIFY(big.resize(size));
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        typeText(editor(main), "x");
        QVERIFY(openRow(main, "Default.png"));
        showMarker(main);

        QVERIFY(openRow(main, "big.css"));
        if (opens) {
            QCOMPARE(f.dialogs.messages, QStringList());
            QCOMPARE(page(main), 0);
            QCOMPARE(fileName(main), QStringLiteral("big.css"));
            QCOMPARE(editorText(main), QString(size, QChar(0)));
            QCOMPARE(editor(main)->keyword(), QBPrefs::keywordSet(2));
            return;
        }
        QCOMPARE(f.dialogs.messages,
                 QStringList{"This file is too large to open as text: the editor opens files of up to 2 MiB."});
        QCOMPARE(page(main), 1);
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QCOMPARE(editorText(main), QStringLiteral("xkept\n"));
        QCOMPARE(editor(main)->keyword(), QBPrefs::keywordSet(1));
        QVERIFY(markerShown(main));
        QCOMPARE(big.size(), size);
    }

    // A file behind a folder the program may not enter is no gone entry: its open says so.
    void fileBehindAFolderThatCannotBeEntered()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle(QStringLiteral("Locked.wdgt"), {{"main.js", "m\n"}, {"Locked/a.js", "a\n"}});
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        QVERIFY(choosePopRow(main, "Locked"));
        QCOMPARE(rowNames(main), QStringList{"a.js"});
        const QByteArray locked = QFile::encodeName(copy + "/Locked");
        QCOMPARE(::chmod(locked.constData(), 0), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0755); });
        const TestFiles::PermissionsHeld held;
        struct stat st;
        if (::lstat((locked + "/a.js").constData(), &st) == 0)
            QSKIP("this process passes every permission: no folder can be closed to it");

        QVERIFY(clickRow(main, "a.js"));
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(fileBox(main)->ListIndex(), rowOf(main, "a.js"));
        QVERIFY(clickRow(main, "a.js"));
        QCOMPARE(f.dialogs.messages, QStringList{"Error in FilePop"});
        QCOMPARE(fileName(main), QStringLiteral("main.js"));
        QCOMPARE(editorText(main), QStringLiteral("m\n"));
    }
};

QB_REGISTER_TEST(OpenFileTest)
#include "OpenFileTest.moc"
