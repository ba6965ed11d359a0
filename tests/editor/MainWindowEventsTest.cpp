// The main window's own events: drops, the menu items it enables while in front, its window-level
// menu handlers and its activation.
#include "TestRegistry.h"
#include "EditorFixture.h"
#include "DragDrop.h"
#include "FileColumnDriver.h"
#include "MouseDrag.h"
#include "TestFiles.h"

#include "app/App.h"
#include "kit/Controls.h"
#include "kit/Menu.h"
#include "kit/MenuHandlers.h"
#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/ESToolbarController.h"
#include "services/HelpWin.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes a window of ours and lets its deletion come round.
void closeWindow(QWidget* window)
{
    if (!window)
        return;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Drags path from a file manager over the middle of the window and drops it there; answers
// whether the window accepted the drag and the drop.
QPair<bool, bool> dragAndDrop(QWidget* window, const QString& path)
{
    const DragDrop::Answer answer = DragDrop::dropFiles(window, window->rect().center(), {path});
    return {answer.entered, answer.dropped};
}

// Makes item below folder: a folder when it ends in "/", else a file of a few bytes. Answers its path.
QString makeItem(const QString& folder, QString item)
{
    const bool isFolder = item.endsWith('/');
    if (isFolder)
        item.chop(1);
    const QString path = folder + "/" + item;
    if (isFolder) {
        QDir().mkpath(path);
    } else {
        QDir().mkpath(folder);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("bytes");
    }
    return path;
}

// Where on the main window a drop is made: the centre of one of its controls.
QPoint spot(Main* main, const QString& place)
{
    if (place == "text")
        return DragDrop::centreOf(main, FileColumnDriver::editor(main)->viewport());
    if (place == "file list")
        return DragDrop::centreOf(main, FileColumnDriver::fileBox(main)->viewport());
    if (place == "file name")
        return DragDrop::centreOf(main, main->control("FileNameText"));
    return DragDrop::centreOf(main, main->control("WidgetNameText"));
}

bool activate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
}

class MainWindowEventsTest : public QObject {
    Q_OBJECT
private slots:
    // Folders and JPEG, GIF, PNG and TIFF files are accepted and change nothing; others are refused.
    void drops_data()
    {
        QTest::addColumn<QString>("item");   // made in the fixture's tree; "/" at the end makes a folder
        QTest::addColumn<bool>("accepted");
        QTest::newRow("folder") << "Pictures/" << true;
        QTest::newRow("bundle folder") << "Clock.wdgt/" << true;
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("jpe") << "a.jpe" << true;
        QTest::newRow("jfif upper") << "A.JFIF" << true;
        QTest::newRow("gif") << "a.gif" << true;
        QTest::newRow("png") << "a.png" << true;
        QTest::newRow("tif") << "a.tif" << true;
        QTest::newRow("tiff") << "a.tiff" << true;
        QTest::newRow("jfx") << "scan.jfx" << true;
        QTest::newRow("text") << "notes.txt" << false;
        QTest::newRow("style sheet") << "style.css" << false;
        QTest::newRow("html") << "page.html" << false;
        QTest::newRow("no ending") << "README" << false;
    }
    void drops()
    {
        QFETCH(QString, item);
        QFETCH(bool, accepted);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QVERIFY(main->acceptDrops());

        QString path = f.root() + "/drops/" + item;
        if (path.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            path.chop(1);
        } else {
            QVERIFY(QDir().mkpath(f.root() + "/drops"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("bytes") == 5);
        }

        QCOMPARE(dragAndDrop(main, path), qMakePair(accepted, accepted));

        // Nothing changes: no message, no widget, the welcome page, the item untouched.
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(main->Widget, QString());
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 3);
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(f.opened.isEmpty());
    }

    // A folder or a picture dragged from a file manager and dropped anywhere on the window (over
    // the text being edited, the file list, the file name field, a label) changes nothing: the
    // text, "Please Save", the list, the field and the disk stay as they are, and the drop is
    // answered as a copy although the file manager proposes a move. Other files are refused
    // wherever they are dropped; no file's address is ever typed.
    void filesDroppedAnywhereChangeNothing_data()
    {
        QTest::addColumn<QString>("item");    // "/" at the end makes a folder
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("accepted");
        for (const char* item : {"Pingboard.wdgt/", "photo.jpg", "anim.gif", "shot.png", "scan.tiff"})
            QTest::addRow("%s over the text", item) << item << "text" << true;
        QTest::newRow("script over the text") << "tool.js" << "text" << false;
        QTest::newRow("text file over the text") << "notes.txt" << "text" << false;
        for (const char* place : {"file list", "file name", "label"}) {
            QTest::addRow("folder over the %s", place) << "Pingboard.wdgt/" << place << true;
            QTest::addRow("picture over the %s", place) << "shot.png" << place << true;
            QTest::addRow("script over the %s", place) << "tool.js" << place << false;
        }
    }
    void filesDroppedAnywhereChangeNothing()
    {
        QFETCH(QString, item);
        QFETCH(QString, place);
        QFETCH(bool, accepted);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        f.loadBundle(QStringLiteral("Edited.wdgt"), {{"main.js", "var a;\n"}, {"Images/", ""}});
        QVERIFY(FileColumnDriver::openRow(main, "main.js"));
        const QString path = makeItem(f.root() + "/Desktop", item);
        auto* remember = main->control<QLabel>("RememberText");
        const QString text = FileColumnDriver::editorText(main);
        const QStringList rows = FileColumnDriver::rowNames(main);
        const QStringList disk = TestFiles::deepTree(QFile::encodeName(f.root()));
        QVERIFY(remember->isHidden());

        const DragDrop::Answer answer = DragDrop::dropFiles(main, spot(main, place), {path});

        QCOMPARE(answer.entered, accepted);
        QCOMPARE(answer.dropped, accepted);
        if (accepted) {
            QCOMPARE(answer.proposed, Qt::MoveAction);
            QCOMPARE(answer.moveAction, Qt::CopyAction);
            QCOMPARE(answer.dropAction, Qt::CopyAction);
        }
        QCOMPARE(FileColumnDriver::editorText(main), text);
        QVERIFY(remember->isHidden());
        QCOMPARE(FileColumnDriver::rowNames(main), rows);
        QCOMPARE(main->control<QLineEdit>("FileNameText")->text(), QStringLiteral("main.js"));
        QCOMPARE(TestFiles::deepTree(QFile::encodeName(f.root())), disk);
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(f.opened.isEmpty());
    }

    // Text dragged with the mouse within the text being edited is that field's own edit, a move:
    // the text leaves its old place for the new one, and the work is unsaved. (A copy would
    // leave it in both.) The offscreen platform drags nothing, so the row runs in a child of
    // this program on the minimal platform, whose drag follows the mouse events.
    void textDraggedWithinItsFieldMoves()
    {
        if (!MouseDrag::inChild()) {
            QByteArray output;
            QVERIFY2(MouseDrag::passesInChild("MainWindowEventsTest", &output), output.constData());
            return;
        }
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        f.loadBundle(QStringLiteral("Edited.wdgt"), {{"main.js", "alpha beta\n"}});
        QVERIFY(FileColumnDriver::openRow(main, "main.js"));
        auto* remember = main->control<QLabel>("RememberText");
        QVERIFY(remember->isHidden());
        SyntaxColorField* editor = FileColumnDriver::editor(main);
        QVERIFY(main->windowHandle());

        // "alpha" selected, taken by the mouse and dropped after "beta".
        QTextCursor selection = editor->textCursor();
        selection.setPosition(0);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        editor->setTextCursor(selection);
        const auto at = [&](int position) {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(position);
            return editor->viewport()->mapTo(main, editor->cursorRect(cursor).center());
        };
        MouseDrag::drag(main, editor->viewport(), at(2), at(10) + QPoint(1, 0));

        QCOMPARE(FileColumnDriver::editorText(main), QStringLiteral(" betaalpha\n"));
        QVERIFY(!remember->isHidden());
        QCOMPARE(f.dialogs.messages, QStringList());
    }

    // Text dragged from another program (not a file) goes into the text being edited, or into the
    // file name field, as in any text field, and is answered as a copy: the other program keeps
    // it. A program that offers only to give its text away (a move) is refused.
    void textFromAnotherProgramIsCopiedIn_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("moveOnly");
        QTest::newRow("over the text") << "text" << false;
        QTest::newRow("over the file name field") << "file name" << false;
        QTest::newRow("offered only as a move") << "text" << true;
    }
    void textFromAnotherProgramIsCopiedIn()
    {
        QFETCH(QString, place);
        QFETCH(bool, moveOnly);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        f.loadBundle(QStringLiteral("Edited.wdgt"), {{"main.js", "var a;\n"}});
        QVERIFY(FileColumnDriver::openRow(main, "main.js"));
        auto* remember = main->control<QLabel>("RememberText");
        auto* fileName = main->control<QLineEdit>("FileNameText");

        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        const Qt::DropActions offered = moveOnly ? Qt::DropActions(Qt::MoveAction) : Qt::MoveAction | Qt::CopyAction;
        const DragDrop::Answer answer = DragDrop::dropAt(main, spot(main, place), data, offered);

        QCOMPARE(answer.dropped, !moveOnly);
        if (!moveOnly)
            QCOMPARE(answer.proposed, Qt::MoveAction);
        QCOMPARE(answer.moveAction, moveOnly ? Qt::IgnoreAction : Qt::CopyAction);
        QCOMPARE(answer.dropAction, moveOnly ? Qt::IgnoreAction : Qt::CopyAction);
        const bool intoText = place == "text" && !moveOnly;
        QCOMPARE(FileColumnDriver::editorText(main).contains("dropped"), intoText);
        QCOMPARE(remember->isHidden(), !intoText);
        QCOMPARE(fileName->text().contains("dropped"), place == "file name");
    }

    // An item the user may not read (another user's private file, or a file in another user's
    // folder) dragged over the window and dropped on it ends nothing and shows nothing: a type
    // code that cannot be read is none, so its name judges it, and the text being edited stays.
    void unreadableItemsEndNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("lockFolder");   // the item's folder is another user's, closed to others
        QTest::addColumn<bool>("accepted");
        QTest::newRow("picture of mode 0") << "photo.png" << false << true;
        QTest::newRow("text of mode 0") << "notes.txt" << false << false;
        QTest::newRow("picture in another user's folder") << "photo.jpg" << true << true;
        QTest::newRow("text in another user's folder") << "notes.txt" << true << false;
    }
    void unreadableItemsEndNothing()
    {
        QFETCH(QString, item);
        QFETCH(bool, lockFolder);
        QFETCH(bool, accepted);
        if (lockFolder)
            QB_NEEDS_ROOT("give a folder to another user");
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        f.loadBundle(QStringLiteral("Edited.wdgt"), {{"main.js", "var a;\n"}});
        QVERIFY(FileColumnDriver::openRow(main, "main.js"));
        SyntaxColorField* field = FileColumnDriver::editor(main);
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        FileColumnDriver::typeText(field, QStringLiteral("var typed;"));
        const QString edited = FileColumnDriver::editorText(main);
        QVERIFY(edited.contains(QStringLiteral("var typed;")));

        const QString folder = f.root() + "/Shared";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/" + item;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("bytes") == 5);
        }
        const QByteArray locked = QFile::encodeName(lockFolder ? folder : path);
        QCOMPARE(::chmod(locked.constData(), lockFolder ? 0700 : 0), 0);
        if (lockFolder)
            QCOMPARE(::chown(locked.constData(), 4242, 4242), 0);
        App* app = App::instance();
        app->unhandledReports.clear();

        const TestFiles::PermissionsHeld held;
        const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            QSKIP("this process passes every permission: no file is closed to it");
        }
        QCOMPARE(dragAndDrop(main, path), qMakePair(accepted, accepted));

        QCOMPARE(app->unhandledReports, QStringList());
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(Main::hasInstance());
        QCOMPARE(FileColumnDriver::editorText(main), edited);
        QCOMPARE(main->control<QLineEdit>("FileNameText")->text(), QStringLiteral("main.js"));
    }

    // A document opened from the desktop reaches OpenDocument and changes nothing.
    void documentOpenedFromTheDesktop()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        App* app = App::instance();
        app->GotDropped = false;
        QFileOpenEvent open(f.root() + "/notes.txt");
        QCoreApplication::sendEvent(app, &open);
        QVERIFY(app->GotDropped);
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(f.main()->Widget, QString());
    }

    // "Find..." and "Replace..." are enabled while the main window is in front, and only then; both
    // show the one find-and-replace window.
    void findAndReplaceWhileInFront()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        Menu* bar = Menu::instance();
        QVERIFY(activate(main));
        bar->refresh();
        QVERIFY(EditFind()->isEnabled());
        QVERIFY(EditReplace()->isEnabled());
        QVERIFY(!bar->item("EditUndo")->isEnabled());
        QVERIFY(!bar->item("EditSelectAll")->isEnabled());
        QVERIFY(bar->item("FileLoadWidget")->isEnabled());

        QVERIFY(activate(HelpWin::instance()));
        bar->refresh();
        QVERIFY(!EditFind()->isEnabled());
        QVERIFY(!EditReplace()->isEnabled());
        QVERIFY(bar->item("HelpCheckforupdates")->isEnabled());

        // Main in front again: a new activation enables them without a menu being opened.
        QVERIFY(activate(main));
        QTRY_VERIFY(EditFind()->isEnabled());
        EditFind()->trigger();
        QVERIFY(FindWindow::hasInstance());
        QPointer<FindWindow> shown = FindWindow::instance();
        QVERIFY(shown->isVisible());

        QVERIFY(activate(main));
        QTRY_VERIFY(EditReplace()->isEnabled());
        EditReplace()->trigger();
        QCOMPARE(FindWindow::instance(), shown.data());
        QVERIFY(shown->isVisible());
        closeWindow(shown);
        closeWindow(HelpWin::hasInstance() ? HelpWin::instance() : nullptr);
    }

    // "ToolbarHelp" is the window's own name: it shows the help window while the main window is in
    // front and is not bound for the application.
    void toolbarHelpIsTheWindowsName()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        QVERIFY(!MenuHandlers::isBound(QStringLiteral("ToolbarHelp")));
        QVERIFY(activate(f.main()));
        QVERIFY(MenuHandlers::dispatch(QStringLiteral("toolbarhelp")));
        QVERIFY(HelpWin::hasInstance());
        QVERIFY(HelpWin::instance()->isVisible());
        closeWindow(HelpWin::instance());
    }

    // Each activation enables the toolbar again.
    void activationEnablesTheToolbar()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        auto* toolbar = main->control<ESToolbarController>("ToolbarControl");
        QVERIFY(activate(HelpWin::instance()));
        toolbar->Enable(false);
        QVERIFY(!toolbar->isEnabled());
        QVERIFY(activate(main));
        QTRY_VERIFY(toolbar->isEnabled());
        closeWindow(HelpWin::instance());
    }
};

QB_REGISTER_TEST(MainWindowEventsTest)
#include "MainWindowEventsTest.moc"
