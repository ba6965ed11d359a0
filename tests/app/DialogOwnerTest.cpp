// A message or a confirmation that a window's handler shows after a file dialog stands over that
// window, also when no window is active at that moment (on X11 none is, for a moment, once the
// file dialog has closed); once it is dismissed that window is active again, its focus on the
// control that acted. Nothing of it goes to the main window unless the main window asked.
//
// The offscreen rows script the file dialog, and its answer leaves no window active, as on X11.
// The last test runs on a real X server under a window manager, with the desktop's own dialogs
// and the user's keys going wherever the window manager has put the focus.
#include "DialogDriver.h"
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"
#include "Waiting.h"
#include "XServer.h"

#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "kit/MenuHandlers.h"
#include "manager/ManagerWin.h"
#include "wizard/BackGroundWin.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kTaken = QStringLiteral("Taken.wdgt");

QString focusedName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

QString titleOf(const QWidget* window)
{
    return window ? window->windowTitle() : QStringLiteral("(no window)");
}

QStringList titles(const QList<QPointer<QWidget>>& windows)
{
    QStringList list;
    for (const QPointer<QWidget>& window : windows)
        list << titleOf(window);
    return list;
}

// The manager's row of that name highlighted by a click, then Tab, as the user does, until the
// control has the focus.
bool tabToControl(ManagerWin* manager, const QString& row, const QString& control)
{
    auto* list = manager->findChild<QTreeWidget*>(QStringLiteral("LibraryBox"));
    const QList<QTreeWidgetItem*> found = list->findItems(row, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    for (int i = 0; i < 8 && focusedName() != control; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return focusedName() == control;
}

// A key where the user's keys go: to the focused control of the active window.
void press(Qt::Key key)
{
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), key);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

class DialogOwnerTest : public QObject {
    Q_OBJECT

private slots:
    void dialogAfterAFileDialog_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");   // pressed: by Tab and Space in the manager, else by a click
        QTest::addColumn<QString>("answer");    // the file dialog's, in the temporary tree
        QTest::addColumn<QString>("message");   // "": a confirmation is asked instead
        QTest::addColumn<QString>("focused");   // after the dialog
        QTest::newRow("manager, Save As to a name taken")
            << "manager" << "SaveButton" << "home/Library/Widgets/Taken.wdgt" << "Error in managerwin.ChangeButton"
            << "SaveButton";
        QTest::newRow("manager, Rename to a name taken")
            << "manager" << "PushButton1" << "home/Library/Widgets/Taken.wdgt" << "Error in managerwin.ChangeButton"
            << "PushButton1";
        QTest::newRow("background maker, export into no folder")
            << "background maker" << "ExportPNGButton" << "missing/Image.png" << "error in export" << "ExportPNGButton";
        QTest::newRow("editor, Add a file where a folder has its name")
            << "editor" << "BevelButton2" << "elsewhere/pics" << "Error in addfile" << "Editfield1";
        QTest::newRow("editor, Add a file over one of its name")
            << "editor" << "BevelButton2" << "elsewhere/notes.txt" << "" << "Editfield1";
    }

    void dialogAfterAFileDialog()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        EditorFixture f;
        QVERIFY(f.ok());
        f.dialogs.noWindowActiveAfterFiles = true;
        f.dialogs.answers.push_back(f.root() + QLatin1Char('/') + answer);
        writeFile(f.root() + QStringLiteral("/elsewhere/pics"), "p");
        writeFile(f.root() + QStringLiteral("/elsewhere/notes.txt"), "new");

        QWidget* acting = f.main();
        const auto closeWindows = qScopeGuard([] {
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (shown != Main::instance() && shown->isVisible())
                    shown->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        if (window == "manager") {
            EditorFixture::makeBundle(f.personalWidgets(), "Clock.wdgt", {{"Clock.js", "c"}});
            EditorFixture::makeBundle(f.personalWidgets(), kTaken, {{"Taken.js", "t"}});
            ManagerWin::instance()->Show();
            acting = ManagerWin::instance();
        } else if (window == "background maker") {
            BackGroundWin::instance()->Show();
            acting = BackGroundWin::instance();
        } else {
            f.loadBundle("Add.wdgt", {{"Add.js", "var a;\n"}, {"notes.txt", "old"}, {"pics/", ""}});
            QVERIFY(FileColumnDriver::openRow(f.main(), "Add.js"));
            f.main()->activateWindow();
        }
        QVERIFY(QTest::qWaitForWindowActive(acting));

        if (window == "manager") {
            QVERIFY(tabToControl(ManagerWin::instance(), "Clock.wdgt", control));
            press(Qt::Key_Space);
        } else {
            if (window == "editor")
                QTest::mouseClick(FileColumnDriver::editor(f.main())->viewport(), Qt::LeftButton);
            QTest::mouseClick(acting->findChild<QWidget*>(control), Qt::LeftButton);
        }

        QCOMPARE(f.dialogs.fileRequests.size(), 1);
        QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.dialogs.confirms.size(), message.isEmpty() ? 1 : 0);
        const QList<QPointer<QWidget>>& shownOver = message.isEmpty() ? f.dialogs.confirmWindows : f.dialogs.messageWindows;
        QCOMPARE(titles(shownOver), QStringList{acting->windowTitle()});
        // Activation comes from the window system, after the handler.
        QTRY_COMPARE(titleOf(QApplication::activeWindow()), acting->windowTitle());
        QCOMPARE(focusedName(), focused);
    }

    // By keys alone: a row highlighted, Tab to Save As, Space, a name that is taken typed into the
    // desktop's save dialog, Return; Space dismisses the message, and the next Space presses Save
    // As again. The file open in the editor is unchanged.
    void failedSaveAsByKeysOnX()
    {
        if (!XServer::inChild()) {
            XServer::runRow(this, XServer::WithWindowManager);
            return;
        }
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Clock.wdgt", {{"Clock.js", "var a;\n"}});
        EditorFixture::makeBundle(f.personalWidgets(), kTaken, {{"Taken.js", "t"}});
        Main* main = f.main();
        QVERIFY(FileColumnDriver::openRow(main, "Clock.js"));
        main->activateWindow();
        Waiting::until([main] { return main->isActiveWindow(); });
        QTest::mouseClick(FileColumnDriver::editor(main)->viewport(), Qt::LeftButton);
        const QString text = FileColumnDriver::editorText(main);

        QVERIFY(MenuHandlers::dispatch(QStringLiteral("FileWidgetManager")));
        ManagerWin* manager = ManagerWin::instance();
        Waiting::until([manager] { return manager->isActiveWindow(); });
        QVERIFY(tabToControl(manager, "Clock.wdgt", "SaveButton"));

        Dialogs::setBackend(nullptr);
        const auto scripted = qScopeGuard([&] { Dialogs::setBackend(&f.dialogs); });
        QStringList messages;   // each message, and the window it stood over
        const int shown = DialogDriver::eachShown([] { press(Qt::Key_Space); }, [&](QDialog* dialog) {
            if (qobject_cast<QFileDialog*>(dialog)) {
                QTest::keyClicks(QApplication::focusWidget(), kTaken);
                press(Qt::Key_Return);
            } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                messages << box->text() + QStringLiteral(" over ") + titleOf(box->parentWidget());
                press(Qt::Key_Space);
            }
        });
        QCOMPARE(shown, 2);
        QCOMPARE(messages, QStringList{"Error in managerwin.ChangeButton over " + manager->windowTitle()});

        // Whichever window the window manager activates once the message is gone takes the next key.
        Waiting::until([] { return QApplication::activeWindow() != nullptr; });
        QStringList next;
        DialogDriver::eachShown([] { press(Qt::Key_Space); }, [&](QDialog* dialog) { next << dialog->windowTitle(); });
        QCOMPARE(next, QStringList{"Save your Widget"});
        QCOMPARE(FileColumnDriver::editorText(main), text);
        QVERIFY(!main->findChild<QLabel*>(QStringLiteral("RememberText"))->isVisible());
        QCOMPARE(EditorFixture::read(copy + QStringLiteral("/Clock.js")), QByteArray("var a;\n"));
        manager->close();
    }
};

QB_REGISTER_TEST(DialogOwnerTest)
#include "DialogOwnerTest.moc"
