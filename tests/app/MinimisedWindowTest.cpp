// A command that shows a window brings it back when the user has minimised it: the window is
// shown again, in front and active, not left minimised (showing, raising and activating alone
// leave it so).
#include "EditorFixture.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "kit/MenuHandlers.h"
#include "platform/ESToolbarButton.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace {

// A command as the user gives it: a menu item (chosen through the registry the menus dispatch
// through), or a click on a toolbar button of the main window.
void give(Main* main, const QString& road, const QString& command)
{
    if (road == QLatin1String("menu")) {
        QVERIFY(MenuHandlers::dispatch(command));
        return;
    }
    auto* item = main->control<ESToolbarButton>(command.toLatin1().constData());
    QVERIFY2(item, qPrintable(command));
    QTest::mouseClick(item->button(), Qt::LeftButton);
}

QWidget* shownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

}

class MinimisedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void commandBringsBackAMinimisedWindow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("File > Widget Manager") << "menu" << "FileWidgetManager" << "ManagerWin";
        QTest::newRow("the Widget Manager button") << "toolbar" << "TCWinMgrButton" << "ManagerWin";
        QTest::newRow("File > Widget Wizard") << "menu" << "FileWidgetWizard" << "WidgetWizardWin";
        QTest::newRow("the Background Maker button") << "toolbar" << "TCBackgroundMGR" << "BackGroundWin";
        QTest::newRow("Help > Help") << "menu" << "HelpBuiltinHelp" << "HelpWin";
        QTest::newRow("the Help button") << "toolbar" << "TCHelpButton" << "HelpWin";
        QTest::newRow("Help > About") << "menu" << "AppleAbout" << "About";
        QTest::newRow("Help > Send Comment") << "menu" << "HelpSendComment" << "FeedbackWin";
        QTest::newRow("Help > Check for updates") << "menu" << "HelpCheckforupdates" << "UpdateProjectWin";
        QTest::newRow("the setup assistant") << "menu" << "HelpSetupAssistant" << "Assistant";
        QTest::newRow("Edit > Find") << "menu" << "EditFind" << "FindWindow";
    }

    void commandBringsBackAMinimisedWindow()
    {
        QFETCH(QString, road);
        QFETCH(QString, command);
        QFETCH(QString, window);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const auto closeWindow = qScopeGuard([&] {
            if (QWidget* shown = shownWindow(window))
                shown->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        // Each time from the main window, in front.
        const auto fromMain = [main] {
            main->activateWindow();
            return QTest::qWaitForWindowActive(main);
        };

        QVERIFY(fromMain());
        give(main, road, command);
        QWidget* shown = shownWindow(window);
        QVERIFY(shown);
        shown->showMinimized();
        QVERIFY(shown->isMinimized());

        QVERIFY(fromMain());
        give(main, road, command);
        QCOMPARE(shownWindow(window), shown);
        QVERIFY(!shown->isMinimized());
        QVERIFY(shown->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(shown));
    }
};

QB_REGISTER_TEST(MinimisedWindowTest)
#include "MinimisedWindowTest.moc"
