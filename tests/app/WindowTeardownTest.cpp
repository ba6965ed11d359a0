// A window that goes away runs none of its handlers on the way: the application ends, or the
// window is closed or deleted, while the focus is in one of its fields that reports a lost focus
// (or in a list whose highlighted row the window follows). Hiding the window takes the focus
// from that field as it goes; the window's own handler must not run on a window whose members
// are already destroyed (the sanitizer build stops on it).
#include "EditorFixture.h"
#include "TestRegistry.h"
#include "Waiting.h"

#include "app/App.h"
#include "kit/Menu.h"
#include "manager/ManagerWin.h"
#include "platform/Failure.h"
#include "services/HelpWin.h"
#include "wizard/BackGroundWin.h"
#include "wizard/WidgetWizardWin.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Counts the focus-out events a field receives: the end of the window must take the focus from
// it, or the row would show nothing.
class FocusOuts : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return false;
    }
};

QWidget* openWindow(const QString& name)
{
    QWidget* window = nullptr;
    if (name == QLatin1String("WidgetWizardWin")) {
        WidgetWizardWin::instance()->Show();
        window = WidgetWizardWin::instance();
    } else if (name == QLatin1String("BackGroundWin")) {
        BackGroundWin::instance()->Show();
        window = BackGroundWin::instance();
    } else if (name == QLatin1String("ManagerWin")) {
        ManagerWin::instance()->Show();
        window = ManagerWin::instance();
    } else if (name == QLatin1String("HelpWin")) {
        HelpWin::instance()->Show();
        window = HelpWin::instance();
    }
    return window;
}

// The user's way into the field: Next up to its page of the wizard, then a click in it (on a row
// of a list, which highlights that row).
void clickInto(QWidget* window, QWidget* field)
{
    for (int page = 0; page < WidgetWizardWin::kPageCount && !field->isVisible(); ++page)
        if (auto* next = window->findChild<QPushButton*>(QStringLiteral("nextbutton")))
            QTest::mouseClick(next, Qt::LeftButton);
    if (auto* list = qobject_cast<QTreeWidget*>(field))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
            list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1)).center());
    else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    else
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
}

// The application's exit path after its event loop has ended, then what later tests of this
// program expect again (the file types and the menu bar).
void runToTheEnd()
{
    QCoreApplication::exec();
    releaseAtExit();
    _InitFileTypes();
    _NewAppInstance();
}

} // namespace

class WindowTeardownTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        App::instance()->unhandledReports.clear();
    }

    void noHandlerRunsOnAWindowGoing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("end");
        const struct {
            const char* window;
            const char* field;
        } fields[] = {
            {"WidgetWizardWin", "fDisplayName"},
            {"WidgetWizardWin", "FrontHTMLField"},
            {"WidgetWizardWin", "BackHTMLField"},
            {"BackGroundWin", "HeightBox"},
            {"BackGroundWin", "WidthBox"},
            {"BackGroundWin", "BorderWidthField"},
            {"ManagerWin", "LibraryBox"},
            {"HelpWin", "TopicsBox"},
        };
        // The File menu's Quit; the end after a failure that no handler caught (the loop ends
        // with the windows still open, and the exit path deletes them); the window closed; the
        // window deleted while shown.
        for (const char* end : {"Quit", "unhandled failure", "closed", "deleted"})
            for (const auto& f : fields)
                QTest::addRow("%s %s, %s", f.window, f.field, end) << f.window << f.field << end;
    }

    void noHandlerRunsOnAWindowGoing()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, end);
        EditorFixture f;
        QVERIFY(f.ok());
        EditorFixture::makeSampleBundle(f.personalWidgets(), QStringLiteral("Clock.wdgt"));
        QPointer<QWidget> shown = openWindow(window);
        QVERIFY(shown);
        auto* target = shown->findChild<QWidget*>(field);
        QVERIFY(target);
        Waiting::until([&] { return QApplication::activeWindow() == shown; });
        clickInto(shown, target);
        Waiting::until([&] { return QApplication::focusWidget() == target; });
        if (auto* list = qobject_cast<QAbstractItemView*>(target))
            QVERIFY(list->selectionModel()->hasSelection());
        FocusOuts focusOuts;
        target->installEventFilter(&focusOuts);

        if (end == QLatin1String("Quit")) {
            Menu::instance()->item(QStringLiteral("FileQuit"))->trigger();
            runToTheEnd();
        } else if (end == QLatin1String("unhandled failure")) {
            QTimer::singleShot(0, App::instance(), [] { throw PlatformFailure(QStringLiteral("no handler took this")); });
            runToTheEnd();
            QCOMPARE(App::instance()->unhandledReports, QStringList{"no handler took this"});
            App::instance()->unhandledReports.clear();
        } else if (end == QLatin1String("closed")) {
            QVERIFY(shown->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            delete shown.data();
        }

        QVERIFY(shown.isNull());
        QVERIFY(focusOuts.count > 0);
    }
};

QB_REGISTER_TEST(WindowTeardownTest)
#include "WindowTeardownTest.moc"
