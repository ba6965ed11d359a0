// The application object: version string, feature test, start-up binding and the menu bar.
#include "TestRegistry.h"

#include "app/App.h"
#include "kit/FileTypes.h"
#include "kit/Menu.h"
#include "kit/MenuHandlers.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"
#include "services/UpdateProjectWin.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives the application object, the registered file types, the menu bar and the menu commands,
// with all places pointed at a temporary folder. initTestCase sets up that layout and registers
// types, application and handlers once. Qt Test then runs the slots in their declared order, each
// "_data" slot feeding the slot of the same name row by row. The application, the bar and the
// windows are shared instances, so a test sees what earlier ones left behind. Tests that close a
// window therefore also deliver its pending deletion, and the failure test empties the report list
// before and after use.
class AppTest : public QObject {
    Q_OBJECT
private slots:
    // The layout comes first, so that a place looked up by the three calls after it already lies
    // under home. The handlers must be added before any test dispatches a name. When a check fails
    // here, Qt Test skips the test functions and goes straight to cleanupTestCase.
    void initTestCase()
    {
        // A failed QVERIFY leaves the function. That matters here: a temporary folder that could
        // not be made has an empty path, and the layout would then name /app, /home and /vol.
        QVERIFY(home.isValid());
        Places::setTestLayout(Places::TestLayout{home.path() + "/app", home.path() + "/home", {home.path() + "/vol"}, true});
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void cleanupTestCase() { Places::setTestLayout(std::nullopt); }

    void versionString_data()
    {
        // The stage picks the suffix: 1 gives Alpha, 2 gives Beta, while 0 and 3 give none and
        // ignore the non-release number 7. Without a suffix the text still ends in a space, and
        // before a suffix there are two. UpdateReply copes with both: it trims the running
        // version, and from "2.1.0  Beta 3" it reads third number 0 and beta number 3.
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("nonRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("final") << 3 << 7 << "2.1.0 ";
        QTest::newRow("development") << 0 << 7 << "2.1.0 ";
        QTest::newRow("beta") << 2 << 3 << "2.1.0  Beta 3";
        QTest::newRow("alpha") << 1 << 12 << "2.1.0  Alpha 12";
    }
    // Event_Open builds the text from the five fields, so they are set before the call. It runs
    // once for each row on the same application object, and the last row's values stay in it for
    // the tests that follow.
    void versionString()
    {
        QFETCH(int, stage);
        QFETCH(int, nonRelease);
        QFETCH(QString, expected);
        App* app = App::instance();
        app->MajorVersion = 2;
        app->MinorVersion = 1;
        app->BugVersion = 0;
        app->StageCode = stage;
        app->NonReleaseVersion = nonRelease;
        // Made before Event_Open so that a message shown while opening is recorded; the check
        // below wants none.
        ScriptedDialogs dialogs;
        app->Event_Open();
        QCOMPARE(app->CurrentVersionOrvane, expected);
        QVERIFY(dialogs.messages.isEmpty());
        // The rest of the open event ran: the feature test, the line break, AutoQuit.
        QVERIFY(app->XAvailable);
        QCOMPARE(app->KCr, QString(QChar(13)));
        QCOMPARE(app->kBreak, QStringLiteral(":"));
        QVERIFY(app->AutoQuit);
        // AutoQuit is the application's own flag; this is Qt's switch, the one that really ends
        // the event loop with the last window. Both are checked so that they cannot drift apart.
        QVERIFY(app->quitOnLastWindowClosed());
    }

    void fileTypesInOrder()
    {
        QStringList names;
        for (const FileType& type : FileTypes::registered())
            names << type.Name;
        // The list is compared as a whole, so a type that is added, dropped or moved fails here.
        QCOMPARE(names, QStringList({"anytype", "image/jpeg", "image/gif", "image/png", "special/folder", "image/tiff", "CSS"}));
        // A lookup needs the full name: "any" is only the beginning of "anytype" and finds
        // nothing.
        QVERIFY(!FileTypes::byName("any"));
        // With no extensions to compare, the folder type has to be recognised in another way; the
        // two folder rows of fileTypeMatching test that.
        QVERIFY(FileTypes::byName("special/folder")->Extensions.isEmpty());
    }

    void fileTypeMatching_data()
    {
        QTest::addColumn<QString>("type");
        // A trailing "/" tells the test to make a folder instead of a file.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("matches");
        QTest::newRow("jpe") << "image/jpeg" << "a.jpe" << true;
        QTest::newRow("jfif upper") << "image/jpeg" << "A.JFIF" << true;
        QTest::newRow("jfx is tiff") << "image/tiff" << "scan.jfx" << true;
        QTest::newRow("png not jpeg") << "image/jpeg" << "a.png" << false;
        QTest::newRow("folder") << "special/folder" << "dir/" << true;
        QTest::newRow("file not folder") << "special/folder" << "a.png" << false;
        QTest::newRow("css") << "CSS" << "style.css" << true;
    }
    void fileTypeMatching()
    {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(bool, matches);
        QTemporaryDir dir;
        QString path = dir.filePath(file);
        // The slash is cut off again after the folder is made, so "dir/" is passed on as ".../dir"
        // and the spelling of the path does not give the folder away.
        if (file.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            path.chop(1);
        } else {
            // The file exists but stays empty, so a match cannot come from its content.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // byName gives null for a name that is not registered, so the type column may hold
        // registered names only.
        QCOMPARE(FileTypes::matches(*FileTypes::byName(type), path), matches);
    }

    // The whole bar as data: menu, item name, text, shortcut, AutoEnable.
    void menuBar_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("autoEnable");
        const struct {
            int menu;
            const char *name, *text, *shortcut;
            // Stated for each row because it follows from no rule: the separator UntitledMenu6 has
            // false, the separator UntitledMenu5 has true.
            bool autoEnable;
        } rows[] = {
            {0, "FileLoadWidget", "Open Widget", "Ctrl+O", true},
            {0, "UntitledMenu10", "-", "", true},
            {0, "FileSaveWidget", "Save Widget", "Ctrl+S", true},
            {0, "FileSaveWidgetAs", "Save Widget As", "", true},
            {0, "FilePreview", "Preview", "Ctrl+P", true},
            {0, "FileBuildandPreview", "Build and Preview", "Ctrl+Shift+B", true},
            {0, "UntitledMenu9", "-", "", true},
            {0, "FileWidgetWizard", "Widget Wizard", "", true},
            {0, "FileWidgetManager", "Widget Manager", "Ctrl+M", true},
            {0, "UntitledMenu8", "-", "", true},
            {0, "FileQuit", "Quit", "Ctrl+Q", true},
            {1, "EditUndo", "Undo", "Ctrl+Z", false},
            {1, "UntitledMenu6", "-", "", false},
            {1, "EditCut", "Cut", "Ctrl+X", false},
            {1, "EditCopy", "&Copy", "Ctrl+C", false},
            {1, "EditPaste", "Paste", "Ctrl+V", false},
            {1, "EditClear", "Clear", "", false},
            {1, "UntitledMenu5", "-", "", true},
            {1, "EditFind", "Find...", "Ctrl+F", false},
            {1, "EditReplace", "Replace...", "Ctrl+H", false},
            {1, "UntitledMenu4", "-", "", true},
            {1, "EditSelectAll", "Select All", "Ctrl+A", false},
            {2, "OrvaneHome", "&Visit us Online", "", true},
            {2, "OrvaneSupport", "&Online Support", "", true},
            {2, "OrvaneDownloads", "&Updates and Downloads", "", true},
            {2, "OrvaneDesignOnlineTutorial", "Online Tutorial", "", true},
            {3, "HelpBuiltinHelp", "Help", "Ctrl+?", true},
            {3, "UntitledMenu2", "-", "", true},
            {3, "HelpRequestnewfeature", "Request new feature", "", true},
            {3, "HelpSendComment", "Send Comment", "", true},
            {3, "HelpSendbugreport", "Send bug report", "", true},
            {3, "UntitledMenu1", "-", "", true},
            {3, "HelpCheckforupdates", "Check for updates", "", true},
            {3, "AppleAbout", "&About Quillbox Manager...", "", true},
        };
        // Positions are counted, not written down, so the rows must stay grouped by menu and in
        // menu order. The count starts again when the menu number changes: FileQuit is position 10
        // of menu 0, and the next row, EditUndo, is position 0 of menu 1.
        int position = 0, lastMenu = 0;
        for (const auto& row : rows) {
            if (row.menu != lastMenu)
                position = 0, lastMenu = row.menu;
            QTest::newRow(row.name) << row.menu << position++ << row.name << row.text << row.shortcut << row.autoEnable;
        }
    }
    void menuBar()
    {
        QFETCH(int, menu);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, autoEnable);
        Menu* bar = Menu::instance();
        QCOMPARE(bar, App::instance()->MenuBar);
        // Checked before at(menu), which must not be given an index past the end; the position is
        // checked below for the same reason.
        QCOMPARE(bar->menus().size(), 4);
        const QList<QAction*> actions = bar->menus().at(menu)->actions();
        QVERIFY(position < actions.size());
        QAction* action = actions.at(position);
        QCOMPARE(action->objectName(), name);
        // The table writes a separator as "-". Other texts are compared with their "&", which
        // marks the mnemonic letter.
        QCOMPARE(action->isSeparator() ? QStringLiteral("-") : action->text(), text);
        // An empty shortcut text makes an empty key sequence, which equals that of an action
        // without a shortcut.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(bar->autoEnable(name), autoEnable);
    }

    void menuTitlesAndCount()
    {
        Menu* bar = Menu::instance();
        QStringList titles, names;
        for (QMenu* menu : bar->menus())
            titles << menu->title(), names << menu->objectName();
        QCOMPARE(titles, QStringList({"File", "Edit", "Orvane Design", "Help"}));
        QCOMPARE(names, QStringList({"UntitledMenu7", "UntitledMenu3", "Orvane", "UntitledMenu0"}));
        // Separators count too: 11 + 11 + 4 + 8 = 34. The row test looks only at the positions it
        // lists, so an extra item at the end of a menu would show up only in this number.
        QCOMPARE(bar->allItems().size(), 34);
        // A second call builds nothing; the accessors give the bar's own items.
        QCOMPARE(Menu::instance(), bar);
        QCOMPARE(EditFind(), EditFind());
        QCOMPARE(EditFind()->text(), QStringLiteral("Find..."));
        QCOMPARE(EditReplace()->text(), QStringLiteral("Replace..."));
    }

    // Handlers are bound by name without regard to case; names no item carries are bound too.
    void bindingByName_data()
    {
        QTest::addColumn<QString>("name");
        // What the command opens, as the recorder writes it; empty when it opens nothing.
        QTest::addColumn<QString>("opened");
        QTest::newRow("item differing in case") << "HelpRequestnewfeature" << "";
        QTest::newRow("lower case") << "orvanehome" << "url:https://www.orvanedesign.com/";
        QTest::newRow("support") << "OrvaneSupport" << "url:https://www.orvanedesign.com/support.html";
        QTest::newRow("downloads") << "OrvaneDownloads" << "url:https://www.orvanedesign.com/new.html";
        QTest::newRow("tutorial") << "ORVANEDESIGNONLINETUTORIAL" << "url:https://www.orvanedesign.com/howto.html";
        // No row of the menu table has this name, yet dispatch must find a handler for it.
        QTest::newRow("no item: options") << "ToolbarOptions" << "";
    }
    void bindingByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, opened);
        QStringList record;
        OpenWith::setRecorder(&record);
        QVERIFY(MenuHandlers::dispatch(name));
        OpenWith::setRecorder(nullptr);
        // Joining also checks the number: nothing opened gives "", and two addresses would give a
        // text with a comma that matches no row.
        QCOMPARE(record.join(','), opened);
    }

    void feedbackItemsShowOneForm()
    {
        // The last name belongs to no menu item; the other three do.
        for (const char* name : {"HelpRequestnewfeature", "HelpSendComment", "HelpSendbugreport", "HelpSubmitaBug"})
            QVERIFY(MenuHandlers::dispatch(QString::fromLatin1(name)));
        const auto forms = QApplication::topLevelWidgets();
        int feedback = 0;
        for (QWidget* w : forms)
            feedback += w->objectName() == "FeedbackWin" && w->isVisible();
        QCOMPARE(feedback, 1);
    }

    // The commands that show a window: one instance, visible, with its title, also when chosen twice.
    void commandsShowTheirWindow_data()
    {
        QTest::addColumn<QString>("name");
        // The object name of the window, by which the test finds it among the top-level widgets.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("about") << "AppleAbout" << "About" << "About Quillbox X";
        QTest::newRow("help") << "HelpBuiltinHelp" << "HelpWin" << "Quillbox X Help";
        QTest::newRow("assistant, no item") << "HelpSetupAssistant" << "Assistant" << "Setup Assistant";
        QTest::newRow("manager") << "FileWidgetManager" << "ManagerWin" << "Widget Manager";
        QTest::newRow("wizard") << "FileWidgetWizard" << "WidgetWizardWin" << "Widget Wizard";
        QTest::newRow("comment") << "HelpSendComment" << "FeedbackWin" << "User Feedback";
        QTest::newRow("updates") << "HelpCheckforupdates" << "UpdateProjectWin" << "Check for updates";
    }
    void commandsShowTheirWindow()
    {
        QFETCH(QString, name);
        QFETCH(QString, window);
        QFETCH(QString, title);
        ScriptedDialogs dialogs;
        QVERIFY(MenuHandlers::dispatch(name));
        QVERIFY(MenuHandlers::dispatch(name));
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window && w->isVisible())
                shown << w;
        // Also guards first() below, which must not be called on an empty list.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->windowTitle(), title);
        QVERIFY(dialogs.messages.isEmpty());
        shown.first()->close();
        // A deleteLater otherwise waits for the event loop. Delivering it now removes a window
        // that deletes itself on closing, before the next row counts windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "Check for updates" shows the update window and pushes its hidden button at each choice.
    void checkForUpdatesPushesTheHiddenButton()
    {
        // Fetched before the command is chosen, so that the spy is already listening at the first
        // push.
        UpdateProjectWin* window = UpdateProjectWin::instance();
        auto* button = window->findChild<QPushButton*>(QStringLiteral("PushButton1"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Check for updates"));
        QSignalSpy pushes(button, &QPushButton::clicked);
        QVERIFY(MenuHandlers::dispatch(QStringLiteral("HelpCheckforupdates")));
        QVERIFY(window->isVisible());
        // isVisible would also be false because of a hidden parent; isVisibleTo shows that the
        // button itself is hidden. A push from code still emits clicked on a hidden button, though
        // not on a disabled one.
        QVERIFY(!button->isVisibleTo(window));
        QCOMPARE(pushes.size(), 1);
        QVERIFY(MenuHandlers::dispatch(QStringLiteral("HelpCheckforupdates")));
        QCOMPARE(UpdateProjectWin::instance(), window);
        // The spy adds up, so the second choice brings the count from 1 to 2. The check above it
        // matters: only with the same window is the spied button still the one being pushed.
        QCOMPARE(pushes.size(), 2);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A failure no handler catches never crosses the event loop: it is reported, then the
    // application quits.
    void unhandledFailureIsReported()
    {
        ScriptedDialogs dialogs;
        App* app = App::instance();
        app->unhandledReports.clear();
        // The zero timer fires from the event loop, so the exception starts inside event delivery.
        // Thrown directly, it would leave through this test function instead.
        QTimer::singleShot(0, app, [] { throw PlatformFailure(QStringLiteral("boom")); });
        // Runs the event loop until the report is there or the time limit passes.
        QTRY_COMPARE(app->unhandledReports, QStringList({"boom"}));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().contains("boom"));
        app->unhandledReports.clear();
    }

    void unknownNameIsNotBound() { QVERIFY(!MenuHandlers::dispatch(QStringLiteral("NoSuchItem"))); }

private:
    // A member, because the folder is deleted with this object; a local in initTestCase would take
    // it away before the first test.
    QTemporaryDir home;
};

QB_REGISTER_TEST(AppTest)
#include "AppTest.moc"
