// The main window's toolbar: its items and their set-up, the flexible space's width, the bar
// following the window, the overflow menu, hiding and showing, and the buttons' commands.
#include "EditorFixture.h"
#include "TestRegistry.h"

#include "kit/Pictures.h"
#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "manager/ManagerWin.h"
#include "services/HelpWin.h"
#include "wizard/BackGroundWin.h"
#include "wizard/WidgetWizardWin.h"

#include "platform/ESToolbarButton.h"
#include "platform/ESToolbarController.h"
#include "platform/ESToolbarEndcap.h"
#include "platform/ESToolbarFlexibleSpace.h"
#include "platform/Modal.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using PictureAccessor = PicturePtr (*)();
// Lets the pointer type travel in a QVariant, which QTest's data columns and QFETCH use to carry
// it from buttons_data() to buttons().
Q_DECLARE_METATYPE(PictureAccessor)

namespace {
// Finds the bar by its object name. Only layout() checks the result before use; the other tests
// call through it directly, so a renamed bar would crash them rather than fail them.
ESToolbarController* bar(Main* main) { return main->control<ESToolbarController>("ToolbarControl"); }

// Turns items into object names, so a failed comparison with kOrder is between readable strings
// and not pointers.
QStringList names(const QList<ESToolbarItem*>& items)
{
    QStringList list;
    for (const ESToolbarItem* item : items)
        list << item->objectName();
    return list;
}

// Every named control of the window with its place in window coordinates.
QMap<QString, QRect> places(Main* main)
{
    // Positions are taken relative to the window, not to each control's own parent, so a control
    // inside a moved container shows the container's shift too. Unnamed widgets have no key and
    // are left out; if two share a name, the one found last stays in the map.
    QMap<QString, QRect> map;
    for (QWidget* w : main->centralWidget()->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;
        map.insert(w->objectName(), QRect(w->mapTo(main, QPoint(0, 0)), w->size()));
    }
    return map;
}

// The walk starts at the widget itself, so the bar counts as being inside the toolbar. Running out
// of parents, or a null argument, gives false.
bool inToolbar(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<ESToolbarController*>(w))
            return true;
    return false;
}

// Counts contextual-menu events that reach a widget.
class ContextMenuCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only counts: returning false lets the watched object handle the event as usual, so the
        // filter does not change what it measures.
        if (event->type() == QEvent::ContextMenu)
            ++count;
        return false;
    }
};

// The expected order of items(), where position n holds the item with itemIndex n + 1:
// "TCLoadAppleButton" is at 0 with index 1, the flexible space "ESToolbarButton1" at 8 with index
// 9. The end cap has index 0 and is not part of this list.
const QStringList kOrder = {"TCLoadAppleButton", "TCSaveButton", "TCSaveAsButton", "TCWinWizButton",
    "TCWinMgrButton", "TCBackgroundMGR", "TCPreviewButton", "TCcreateButton", "ESToolbarButton1", "TCHelpButton"};
}

// Each private slot is a test, run once per row where a matching _data slot exists. Every test
// builds its own EditorFixture, so window state does not carry over; the modal hook and the
// single-instance windows do outlive a fixture, and cleanup() deals with those.
class ToolbarTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after each test and each data row. The hook goes first because a test's
    // lambda may hold references to locals that no longer exist, such as the counter in
    // loadWidget(). Windows left visible are then closed, so that the next row can start from "not
    // visible".
    void cleanup()
    {
        Modal::setHook({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<Main*>(w))
                w->close();
    }

    // The buttons' set-up: place, caption, help tag and the shared picture objects.
    void buttons_data()
    {
        // Column names and types must match the QFETCH lines in buttons() exactly, or the fetch
        // fails at run time.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("helpTag");
        QTest::addColumn<PictureAccessor>("icon");
        QTest::addColumn<PictureAccessor>("mask");
        // The typed parameters turn the function names into PictureAccessor values; streamed
        // directly, a function name would not be deduced as the column's pointer type.
        auto row = [](const char* name, int index, const char* caption, const char* tag, PictureAccessor icon,
                       PictureAccessor mask) {
            QTest::newRow(name) << QString(name) << index << QString(caption) << QString(tag) << icon << mask;
        };
        row("TCLoadAppleButton", 1, "Load Widget", "Load Widget", BARfolderWidget, BARfolderWidget1);
        row("TCSaveButton", 2, "Save Widget", "Save Widget", BARsaveWidget, BARsaveWidget1);
        // Shares both pictures with "TCSaveButton", so only place, caption and help tag tell the
        // two rows apart.
        row("TCSaveAsButton", 3, "Save Widget As", "Save Widget As New Name in SandBox", BARsaveWidget, BARsaveWidget1);
        row("TCWinWizButton", 4, "Widget Wizard", "Widget Wizard", BARwidetwizard, BARwidetwizard1);
        row("TCWinMgrButton", 5, "Widget Manager", "Widget Manager", BARfinderWidget, BARfinderWidget1);
        // The same accessor serves as icon and mask here, so both checks expect one and the same
        // object.
        row("TCBackgroundMGR", 6, "Background Maker", "Background Maker", BARwidetBackgroundWizard,
            BARwidetBackgroundWizard);
        row("TCPreviewButton", 7, "Preview", "Preview your Widget", BARsafari, BARsafari1);
        row("TCcreateButton", 8, "Build & Preview", "Save, Build & Preview widget in dashboard", BARWidgetHammar,
            BARWidgetHammar1);
        // Index 9 has no row because the flexible space holds it; layout() checks that one.
        row("TCHelpButton", 10, "Help", "Help", BARhelp, BARhelp1);
    }
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, helpTag);
        QFETCH(PictureAccessor, icon);
        QFETCH(PictureAccessor, mask);
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        auto* button = fixture.main()->control<ESToolbarButton>(qPrintable(name));
        QVERIFY(button);
        QCOMPARE(button->parentWidget(), bar(fixture.main()));
        QCOMPARE(button->itemIndex, index);
        // For "TCcreateButton" the caption stays "Build & Preview", while the push button's text
        // must read "Build && Preview", since Qt treats a single ampersand as a mnemonic mark.
        QCOMPARE(button->caption(), caption);
        // Shown as written: "&" is no shortcut mark.
        QCOMPARE(button->button()->text(), QString(caption).replace("&", "&&"));
        QCOMPARE(button->button()->toolTip(), helpTag);
        // Checked before the pointer comparisons, because two null pictures would compare equal
        // there.
        QVERIFY(button->icon());
        QVERIFY(button->mask());
        // Compares addresses, not pixels: a button holding an identical copy of the picture would
        // fail.
        QCOMPARE(button->icon().get(), icon().get());   // the accessor's one object
        QCOMPARE(button->mask().get(), mask().get());
        QVERIFY(!button->shownIcon().isNull());
        QVERIFY(button->isEnabled());
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // The bar after the window's open: at the left edge, as wide as the window, the items in
    // their places' order, the end cap and the flexible space in theirs.
    void layout()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        ESToolbarController* toolbar = bar(main);
        QVERIFY(toolbar);
        QCOMPARE(toolbar->parentWidget(), main->centralWidget());
        // The bar starts one pixel below the top of the central widget and is 59 high, the same
        // distance hideAndShow() uses as its delta.
        QCOMPARE(toolbar->geometry(), QRect(0, 1, main->centralWidget()->width(), 59));
        QVERIFY(!toolbar->showCM());
        QCOMPARE(toolbar->view(), 0);
        QCOMPARE(names(toolbar->items()), kOrder);
        QCOMPARE(main->control<ESToolbarFlexibleSpace>("ESToolbarButton1")->itemIndex, 9);

        auto* cap = main->control<ESToolbarEndcap>("TCEndCap");
        QVERIFY(cap);
        QCOMPARE(cap->itemIndex, 0);
        // The end cap sits flush with the bar's right edge, in the bar's own coordinates.
        QCOMPARE(cap->x() + cap->width(), toolbar->width());
        // At the design width every item fits, left to right, with Help against the end cap.
        QVERIFY(toolbar->overflowItems().isEmpty());
        // The right edge of the item before. Each item must start at or after it, so items may
        // touch but not overlap; starting from 0 also keeps the first one from beginning left of
        // the bar.
        int right = 0;
        for (ESToolbarItem* item : toolbar->items()) {
            // isVisible() is true only if all parents are shown as well, so this relies on the
            // fixture having opened the window.
            QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
            QVERIFY(item->x() >= right);
            right = item->x() + item->width();
        }
        QVERIFY(right <= cap->x());
        auto* help = main->control<ESToolbarButton>("TCHelpButton");
        // Help is the last item, so the check above already rules out an overlap with the end cap;
        // this one limits the gap to under 10 pixels.
        QVERIFY(cap->x() - (help->x() + help->width()) < 10);
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // The width the window answers for the flexible space: the window's width less the
    // manager button's right edge, its width and the end cap's width; not limited to 0.
    void flexibleSpaceWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("managerLeft");
        QTest::addColumn<int>("managerWidth");
        QTest::addColumn<int>("capWidth");
        QTest::addColumn<int>("answer");
        // The button's width counts twice, once within its right edge and once by itself: 837 -
        // (308 + 65) - 65 - 16 = 383.
        QTest::newRow("design") << 837 << 308 << 65 << 16 << 383;
        QTest::newRow("minimum width") << 805 << 308 << 65 << 16 << 351;
        // 1000 - (308 + 90) - 90 - 16 = 496. The 25 extra pixels of button take 50 from the
        // answer, which would be 546 at a width of 65.
        QTest::newRow("wider button") << 1000 << 308 << 90 << 16 << 496;
        // 805 - (700 + 65) - 65 - 16 = -41, handed back as it is.
        QTest::newRow("negative") << 805 << 700 << 65 << 16 << -41;
    }
    void flexibleSpaceWidth()
    {
        QFETCH(int, window);
        QFETCH(int, managerLeft);
        QFETCH(int, managerWidth);
        QFETCH(int, capWidth);
        QFETCH(int, answer);
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        main->resize(window, main->height());
        // Confirms that the resize really took effect, as a window's minimum size could have
        // limited it and spoiled the sum.
        QCOMPARE(main->centralWidget()->width(), window);
        auto* manager = main->control<ESToolbarButton>("TCWinMgrButton");
        auto* cap = main->control<ESToolbarEndcap>("TCEndCap");
        // Set after the resize, because resizing lays the bar out again and would overwrite these
        // values. The left edge in the data is in window coordinates, so the bar's own x is taken
        // off to get a place within the bar.
        manager->setGeometry(managerLeft - bar(main)->x(), manager->y(), managerWidth, manager->height());
        cap->resize(capWidth, cap->height());
        QCOMPARE(main->ESToolbarButton1_GetSubWidth(), answer);
        // The item itself must give the same answer as the window's method.
        QCOMPARE(main->control<ESToolbarFlexibleSpace>("ESToolbarButton1")->GetSubWidth(), answer);
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // Deleting a widget takes it out of its parent, so the lookup by name no longer finds the end
    // cap. The answer then falls back to 0, and one call reports exactly one message.
    void flexibleSpaceWidthWithoutEndCap()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        delete fixture.main()->control<ESToolbarEndcap>("TCEndCap");
        QCOMPARE(fixture.main()->ESToolbarButton1_GetSubWidth(), 0);
        QCOMPARE(fixture.dialogs.messages, QStringList{"error in ESToolbarButton1.GetSubWidth"});
    }

    // The bar keeps the window's width; its left and height stay.
    void barFollowsWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum") << 805;
        QTest::newRow("design") << 837;
        QTest::newRow("wide") << 1400;
    }
    void barFollowsWindow()
    {
        QFETCH(int, width);
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        // The height changes too, to show that the bar's own height of 59 does not depend on it.
        main->resize(width, 700);
        QCOMPARE(main->width(), width);
        ESToolbarController* toolbar = bar(main);
        QCOMPARE(toolbar->geometry(), QRect(0, 1, width, 59));
        auto* cap = main->control<ESToolbarEndcap>("TCEndCap");
        QCOMPARE(cap->x() + cap->width(), width);
        // Must hold even at 805, the narrowest row.
        QVERIFY(toolbar->overflowItems().isEmpty());
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // Narrower than the buttons need: the items from the first that does not fit on go into
    // the end cap's menu, by caption; choosing one runs its command; wider brings them back.
    void overflow()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        ESToolbarController* toolbar = bar(main);
        auto* cap = main->control<ESToolbarEndcap>("TCEndCap");
        QVERIFY(!cap->overflowButton()->isVisible());

        // The minimum has to be lowered first; otherwise the resize to 420 would stop at the old
        // minimum and nothing would overflow.
        main->setMinimumWidth(200);
        main->resize(420, main->height());
        QCOMPARE(toolbar->width(), 420);
        const QList<ESToolbarItem*> hidden = toolbar->overflowItems();
        QVERIFY(!hidden.isEmpty());
        // With ten items in the bar, fewer than nine hidden means that at least two are still
        // shown.
        QVERIFY(hidden.size() < 9);
        const QList<ESToolbarItem*> items = toolbar->items();
        // Those shown come first, in order, and all lie left of the end cap.
        const int firstHidden = int(items.indexOf(hidden.first()));
        // Visibility must switch exactly once, at firstHidden. A later item narrow enough to fit
        // must stay hidden too, so the order never has gaps.
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->isVisible(), i < firstHidden);
            if (i < firstHidden)
                QVERIFY(items[i]->x() + items[i]->width() <= cap->x());
        }
        // Hidden items without a caption get no menu entry, so the menu can be shorter than the
        // list of hidden items.
        QStringList expected;
        for (int i = firstHidden; i < items.size(); ++i)
            if (!items[i]->caption().isEmpty())
                expected << items[i]->caption();
        QStringList listed;
        // Menu texts carry the doubled ampersand as well; "Build && Preview" is turned back into
        // "Build & Preview" before comparing with the captions.
        for (QAction* action : cap->overflowMenu()->actions())
            listed << action->text().replace("&&", "&");
        QCOMPARE(listed, expected);
        QCOMPARE(listed.last(), QString("Help"));
        QVERIFY(cap->overflowButton()->isVisible());

        // The help window may be left over from an earlier test, so it is allowed to exist but not
        // to be visible. Otherwise the check after the trigger would prove nothing.
        QVERIFY(!HelpWin::hasInstance() || !HelpWin::instance()->isVisible());
        cap->overflowMenu()->actions().last()->trigger();
        QVERIFY(HelpWin::hasInstance());
        QVERIFY(HelpWin::instance()->isVisible());

        // Wide enough for all the items again, so the menu must empty itself and its button
        // disappear. The list taken while the bar was narrow still names the same items.
        main->resize(900, main->height());
        QVERIFY(toolbar->overflowItems().isEmpty());
        QVERIFY(cap->overflowMenu()->actions().isEmpty());
        QVERIFY(!cap->overflowButton()->isVisible());
        for (ESToolbarItem* item : items)
            QVERIFY(item->isVisible());
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // Hiding and showing the bar moves the window's other controls up and back by delta; the
    // bar and its items stay.
    void hideAndShow()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        main->show();
        // The reference for both directions: hidden places are worked out from it, and after
        // showing the bar again every place must equal it.
        const QMap<QString, QRect> before = places(main);
        QVERIFY(before.contains("Editfield1"));
        QVERIFY(before.contains("QuitTimer1") == false);

        // The signal is emitted by hand, so this tests how the window answers it, not how the bar
        // hides itself. That is why the bar's own geometry is expected to stay.
        emit bar(main)->ToolbarHidden(true, 59);
        const QMap<QString, QRect> hidden = places(main);
        for (QWidget* w : main->centralWidget()->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty())
                continue;
            // A control at y = 100 must end at y = 41. As places are in window coordinates, a
            // control nested in a moved container must also shift by 59 just once, not once for
            // itself and again with its parent.
            const QRect expected = inToolbar(w) ? before[name] : before[name].translated(0, -59);
            QVERIFY2(hidden[name] == expected, qPrintable(name));
        }

        // A resize while the bar is hidden keeps the moved places of edge-locked controls.
        const QSize size = main->size();
        main->resize(size + QSize(40, 30));
        // Resizing a shown window may take effect only after events are handled, so the width is
        // polled. Waiting for the larger size before going back makes sure both resizes really
        // happen.
        QTRY_COMPARE(main->centralWidget()->width(), 837 + 40);
        main->resize(size);
        QTRY_COMPARE(main->centralWidget()->width(), 837);
        // Growing and shrinking must cancel out: the places are compared with those of the hidden
        // state, not with the original ones.
        QCOMPARE(places(main), hidden);

        emit bar(main)->ToolbarHidden(false, 59);
        QCOMPARE(places(main), before);
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // A contextual click on the bar or one of its buttons shows no menu and does not reach
    // the window.
    void noContextMenu()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        ContextMenuCounter counter;
        // Both watched widgets are parents of the targets. Qt passes a contextual event that was
        // not accepted up to the parent, so a bar that ignored it would raise the count.
        main->installEventFilter(&counter);
        main->centralWidget()->installEventFilter(&counter);
        auto* help = main->control<ESToolbarButton>("TCHelpButton");
        // The casts give both list entries one type, which the braced list needs in order to be
        // deduced.
        for (QWidget* target : {static_cast<QWidget*>(bar(main)), static_cast<QWidget*>(help->button())}) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            // sendEvent() delivers at once and does not take ownership, so the event can live on
            // the stack and its accepted flag can be read right after.
            QApplication::sendEvent(target, &event);
            QVERIFY(event.isAccepted());
            QVERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(counter.count, 0);
    }

    // A click on a window's button shows that window without waiting.
    void windowButtons_data()
    {
        // The column holds a function and not a window pointer, because the window may not exist
        // yet when the rows are built. The function is asked again before and after the click, and
        // gives null while there is no instance.
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::function<QWidget*()>>("window");
        QTest::newRow("wizard") << "TCWinWizButton"
                                << std::function<QWidget*()>([] { return WidgetWizardWin::hasInstance() ? static_cast<QWidget*>(WidgetWizardWin::instance()) : nullptr; });
        QTest::newRow("manager") << "TCWinMgrButton"
                                 << std::function<QWidget*()>([] { return ManagerWin::hasInstance() ? static_cast<QWidget*>(ManagerWin::instance()) : nullptr; });
        QTest::newRow("background") << "TCBackgroundMGR"
                                    << std::function<QWidget*()>([] { return BackGroundWin::hasInstance() ? static_cast<QWidget*>(BackGroundWin::instance()) : nullptr; });
        QTest::newRow("help") << "TCHelpButton"
                              << std::function<QWidget*()>([] { return HelpWin::hasInstance() ? static_cast<QWidget*>(HelpWin::instance()) : nullptr; });
    }
    void windowButtons()
    {
        QFETCH(QString, name);
        QFETCH(std::function<QWidget*()>, window);
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        // A window left from an earlier row may still exist but must be hidden, which cleanup()
        // takes care of by closing it.
        QVERIFY(!window() || !window()->isVisible());
        auto* button = fixture.main()->control<ESToolbarButton>(qPrintable(name));
        QTest::mouseClick(button->button(), Qt::LeftButton);
        QVERIFY(window());
        QVERIFY(window()->isVisible());
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // Load Widget: the load dialog, then the chosen bundle is loaded; Cancel loads nothing,
    // also after a widget was loaded before.
    void loadWidget()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        const QString bundle = EditorFixture::makeSampleBundle(fixture.personalWidgets(), "Clock.wdgt");
        auto* load = main->control<ESToolbarButton>("TCLoadAppleButton");
        int shown = 0;
        // The hook plays the user's part and has to be in place before the click, as the dialog is
        // handled while the click is. A failed check in here leaves only the lambda, not the test;
        // the checks after the click then show that nothing was loaded.
        Modal::setHook([&shown](QWidget* window) {
            ++shown;
            auto* dialog = qobject_cast<LoadWidgetWindow*>(window);
            QVERIFY(dialog);
            dialog->RadioButtonX(LoadWidgetWindow::ThirdParty)->click();
            auto* list = dialog->findChild<QTreeWidget*>("ListBox1");
            // Exactly one row must match, which also shows that the bundle made above was listed
            // once.
            const QList<QTreeWidgetItem*> rows = list->findItems("Clock.wdgt", Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            list->setCurrentItem(rows.first());
            dialog->findChild<QPushButton*>("PushButton1")->click();
        });
        QTest::mouseClick(load->button(), Qt::LeftButton);
        QCOMPARE(shown, 1);
        const QString copy = fixture.sandbox() + "/Clock.wdgt";
        // The window works on the copy in the sandbox, not on the installed bundle it was chosen
        // from.
        QCOMPARE(main->Widget, copy);
        QVERIFY(QFileInfo::exists(copy + "/Clock.html"));

        // A file added to the installed bundle would come along with a new load.
        QFile extra(bundle + "/extra.js");
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.close();
        // The test does not return to the event loop between the two clicks, so pending deferred
        // deletes are sent by hand; the null receiver covers all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed dialog goes
        // Replaces the first hook but goes on with the same counter, hence the total of 2 below.
        // Closing the dialog without a choice stands for Cancel.
        Modal::setHook([&shown](QWidget* dialog) {
            ++shown;
            dialog->close();
        });
        QTest::mouseClick(load->button(), Qt::LeftButton);
        QCOMPARE(shown, 2);
        QVERIFY(main->NewWidgetItem.isEmpty());
        QCOMPARE(main->Widget, copy);
        // Cancel must leave the loaded copy untouched: the new file's absence shows that the
        // bundle was not copied a second time.
        QVERIFY(!QFileInfo::exists(copy + "/extra.js"));
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    // Starts with a choice already stored in NewWidgetItem that names a bundle really on disk. If
    // Cancel did not clear it, the load could go ahead with the old choice, so an empty value and
    // an empty sandbox are both required.
    void loadWidgetCancel()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        Main* main = fixture.main();
        EditorFixture::makeSampleBundle(fixture.personalWidgets(), "Clock.wdgt");
        Modal::setHook([](QWidget* dialog) { dialog->close(); });
        main->NewWidgetItem = fixture.personalWidgets() + "/Clock.wdgt";
        QTest::mouseClick(main->control<ESToolbarButton>("TCLoadAppleButton")->button(), Qt::LeftButton);
        QVERIFY(main->NewWidgetItem.isEmpty());
        QVERIFY(main->Widget.isEmpty());
        // Hidden entries are listed too, so even a dot file left by a partial copy would fail the
        // test.
        QVERIFY(QDir(fixture.sandbox()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }
};

// Makes the class known to the test runner. The moc include after it is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
QB_REGISTER_TEST(ToolbarTest)
#include "ToolbarTest.moc"
