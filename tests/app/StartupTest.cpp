// The exit path: after the event loop, what the run kept is released.
#include "TestRegistry.h"

#include "app/App.h"
#include "kit/FileTypes.h"
#include "kit/Menu.h"
#include "kit/Pictures.h"
#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "editor/QBPrefs.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"
#include "services/HelpWin.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(tree.isValid());
        Places::setTestLayout(Places::TestLayout{tree.path() + "/app", tree.path() + "/home", {tree.path() + "/vol"}, true});
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void cleanupTestCase()
    {
        // What later tests of this program expect: the file types and the menu bar again.
        _InitFileTypes();
        _NewAppInstance();
        Places::setTestLayout(std::nullopt);
    }

    void exitPathReleasesWhatTheRunKept()
    {
        ScriptedDialogs dialogs;
        QPointer<Main> main = Main::instance();
        main->Event_Open();
        main->show();
        HelpWin::instance()->Show();
        QPointer<HelpWin> help = HelpWin::instance();
        QPointer<FindWindow> find = FindWindow::instance();   // made, never shown
        QPointer<Menu> bar = Menu::instance();
        QVERIFY(BARsaveWidget());
        QBPrefs::LastFindItem = QStringLiteral("clock");
        QBPrefs::LastReplaceitem = QStringLiteral("watch");

        releaseAtExit();

        QVERIFY(main.isNull() && help.isNull() && find.isNull());
        QVERIFY(!Main::hasInstance() && !HelpWin::hasInstance() && !FindWindow::hasInstance());
        QVERIFY(FileTypes::registered().empty());
        QVERIFY(QBPrefs::LastFindItem.isEmpty() && QBPrefs::LastReplaceitem.isEmpty());
        QVERIFY(bar.isNull());
        QCOMPARE(App::instance()->MenuBar, nullptr);
        // The cached pictures went too: the next call reads the resources again.
        const int reads = Pictures::resourceReads();
        QVERIFY(BARsaveWidget());
        QCOMPARE(Pictures::resourceReads(), reads + 1);
        QVERIFY(dialogs.messages.isEmpty());
    }

private:
    QTemporaryDir tree;
};

QB_REGISTER_TEST(StartupTest)
#include "StartupTest.moc"
