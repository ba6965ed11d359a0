// The Menu Manager layer: length-prefixed texts, and the real menus built over QMenu, shown
// offscreen and driven from inside their tracking.
#include "TestFiles.h"
#include "TestRegistry.h"

#include "platform/CarbonResources.h"
#include "platform/MenuManager.h"

#include <QAction>
#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace Carbon;

namespace {
// Chooses the entry with that text by keyboard; an empty text presses Escape.
TrackingHook chooseText(const QString& text, QStringList* seen = nullptr)
{
    // The hook runs while the menu is on screen and has to end the tracking itself, so it presses
    // Escape if no entry matches. The list behind seen must live until then, as just its pointer
    // is copied.
    return [text, seen](QMenu* menu) {
        if (seen) {
            for (QAction* action : menu->actions())
                *seen << action->text();
        }
        for (QAction* action : menu->actions()) {
            // Compares with the text of the QAction, in which an ampersand is doubled. The check
            // for an empty text keeps a dismissal from matching an entry without text.
            if (!text.isEmpty() && action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    };
}

// Opens the submenu of the entry parentText, then chooses childText in it.
TrackingHook chooseInSubmenu(const QString& parentText, const QString& childText, QStringList* seen)
{
    // Unlike in chooseText, the list is written without a check, so seen must not be null.
    return [=](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->text() != parentText || !action->menu())
                continue;
            QMenu* submenu = action->menu();
            for (QAction* child : submenu->actions())
                *seen << child->text();
            menu->setActiveAction(action);
            // The Right key opens the submenu of the active entry. The Return below then goes to
            // the submenu, because that is where the choice has to be made.
            QTest::keyClick(menu, Qt::Key_Right);
            for (QAction* child : submenu->actions()) {
                if (child->text() == childText) {
                    submenu->setActiveAction(child);
                    QTest::keyClick(submenu, Qt::Key_Return);
                    return;
                }
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    };
}

// Packs a choice as PopUpMenuSelect returns it: the menu ID in the upper 16 bits, the item in the
// lower. Menu 1000, item 2 is 1000 * 65536 + 2 = 65536002. Items count from 1, and 0 as a whole
// means that nothing was chosen.
qint32 answer(MenuID id, int item) { return qint32((quint32(quint16(id)) << 16) | quint32(item)); }
}

// A test builds a menu through the Carbon-style calls, sets a tracking hook and calls
// PopUpMenuSelect or ContextualMenuSelect, which return when the menu has closed. The hook runs in
// between with the real QMenu; it looks at the entries and sends the key that ends the tracking,
// without which the call would wait on. The hook, the menu list and the resources are shared
// between tests, so each test takes out what it inserted and cleanup drops the rest.
class MenuManagerTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Many hooks capture locals of their test by reference, so a hook must not stay set after
        // the test has returned.
        setTrackingHook({});
        CarbonResources::clear();
    }

    void lengthPrefixedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kept");
        // One character, but two bytes in UTF-8; the limit of 255 counts bytes.
        const QString e(QChar(0xE9));
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");   // 4 bytes in UTF-8
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("short") << "Cut" << 3 << "Cut";
        QTest::newRow("exactly 255 bytes") << QString(255, 'a') << 255 << QString(255, 'a');
        QTest::newRow("256 bytes, cut") << QString(256, 'a') << 255 << QString(255, 'a');
        // 255 bytes would end in the middle of the 128th character, so 127 characters, 254 bytes,
        // are kept.
        QTest::newRow("two-byte characters") << e.repeated(200) << 254 << e.repeated(127);
        // 63 characters make 252 bytes, and one more would make 256.
        QTest::newRow("four-byte characters") << smile.repeated(70) << 252 << smile.repeated(63);
        // The last character needs three bytes and only one is free, so it is dropped whole and
        // the length stays at 254.
        QTest::newRow("ascii then a three-byte character at the edge")
            << QString(254, 'a') + QChar(0x20AC) << 254 << QString(254, 'a');
    }
    void lengthPrefixedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, kept);
        const Str255 made(text);
        QCOMPARE(made.length(), length);
        QCOMPARE(made.data().size(), length);
        QCOMPARE(made.text(), kept);
        // What was kept is whole UTF-8.
        QCOMPARE(QString::fromUtf8(made.data()).toUtf8(), made.data());
    }

    void contextualClickIsTheRightButton()
    {
        const QPointF at(5, 5);
        QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent left(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(IsShowContextualMenuClick(&right));
        QVERIFY(!IsShowContextualMenuClick(&left));
        // A null event is a valid question with the answer no, so callers need not check first.
        QVERIFY(!IsShowContextualMenuClick(nullptr));
    }

    void entriesShowTheirProperties()
    {
        // The icon is stored under 300 and asked for as 44 below: the Menu Manager adds 256 to an
        // item's icon number to get the resource ID, and 44 + 256 = 300.
        CarbonResources::put("cicn", 300, TestFiles::png(Qt::blue));
        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        // The position -1 puts the menu in the menu list for use as a popup or submenu, without a
        // place in the menu bar.
        InsertMenu(menu, -1);
        SetMenuFont(menu, 0, 10);
        AppendMenuItemText(menu, Str255(QStringLiteral("Plain & simple")));
        AppendMenuItemText(menu, Str255(QStringLiteral("Bold")));
        // Items count from 1 and Qt's actions from 0, so item 2 here is actions[1] in the checks
        // below.
        SetItemStyle(menu, 2, bold | italic);
        AppendMenuItemText(menu, Str255(QStringLiteral("Off")));
        DisableMenuItem(menu, 3);
        AppendMenuItemText(menu, Str255(QStringLiteral("Ticked")));
        CheckMenuItem(menu, 4, true);
        SetItemMark(menu, 4, checkMark);
        AppendMenuItemText(menu, Str255(QStringLiteral("Pictured")));
        SetItemIcon(menu, 5, 44);
        // A text of a single hyphen makes a separator. It still takes an item number, so the next
        // entry is item 7.
        AppendMenuItemText(menu, Str255(QStringLiteral("-")));
        AppendMenuItemText(menu, Str255(QStringLiteral("Old")));
        SetMenuItemText(menu, 7, Str255(QStringLiteral("Renamed")));
        // The menu has seven items, so item 9 gives an error and changes nothing that is checked
        // below.
        QCOMPARE(SetMenuItemIndent(menu, 9, 1), menuItemNotFoundErr);

        QList<QAction*> actions;
        int pointSize = 0;
        setTrackingHook([&](QMenu* shown) {
            // The actions are looked at after PopUpMenuSelect has returned, so the checks need the
            // QMenu that owns them to outlive the call.
            actions = shown->actions();
            pointSize = shown->font().pointSize();
            shown->setActiveAction(actions.value(1));
            QTest::keyClick(shown, Qt::Key_Return);
        });
        QCOMPARE(PopUpMenuSelect(menu, 100, 100, 1), answer(1000, 2));
        QCOMPARE(pointSize, 10);
        QCOMPARE(actions.size(), 7);
        // Qt takes a single ampersand as the mark of a shortcut letter, so it is doubled to show
        // as itself.
        QCOMPARE(actions[0]->text(), QStringLiteral("Plain && simple"));
        QVERIFY(actions[1]->font().bold());
        QVERIFY(actions[1]->font().italic());
        QVERIFY(!actions[2]->isEnabled());
        QVERIFY(actions[3]->isChecked());
        QVERIFY(!actions[4]->icon().isNull());
        QVERIFY(actions[5]->isSeparator());
        QCOMPARE(actions[6]->text(), QStringLiteral("Renamed"));
        // DeleteMenu takes the ID and removes the menu from the list; DisposeMenu takes the
        // reference and ends the menu itself. The reference is then answered with an error, as the
        // next check shows.
        DeleteMenu(1000);
        DisposeMenu(menu);
        QCOMPARE(AppendMenuItemText(menu, Str255(QStringLiteral("gone"))), menuNotFoundErr);
    }

    void marksNeedTheMarkColumn_data()
    {
        QTest::addColumn<bool>("excludes");
        QTest::newRow("with a mark column") << false;
        QTest::newRow("without a mark column") << true;
    }
    void marksNeedTheMarkColumn()
    {
        QFETCH(bool, excludes);
        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        InsertMenu(menu, -1);
        // Set before any entry exists. It governs the whole menu and wins over the marks set on
        // the entries.
        SetMenuExcludesMarkColumn(menu, excludes);
        AppendMenuItemText(menu, Str255(QStringLiteral("Ticked")));
        CheckMenuItem(menu, 1, true);
        SetItemMark(menu, 1, checkMark);
        AppendMenuItemText(menu, Str255(QStringLiteral("Bulleted")));
        CheckMenuItem(menu, 2, true);
        // A check mark shows as the checked state alone, but a bullet has no such form in Qt and
        // is shown through the entry's icon.
        SetItemMark(menu, 2, U'\u2022');
        QList<bool> checked;
        bool bulletShown = false;
        // Reads the entries while the menu is up, then dismisses it, which is why the result below
        // is 0.
        setTrackingHook([&](QMenu* shown) {
            for (QAction* action : shown->actions())
                checked << action->isChecked();
            bulletShown = !shown->actions().value(1)->icon().isNull();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        QCOMPARE(PopUpMenuSelect(menu, 10, 10, 1), 0);
        // Both entries count as checked while there is a mark column, the bulleted one too;
        // without the column neither does.
        QCOMPARE(checked, (QList<bool> { !excludes, !excludes }));
        QCOMPARE(bulletShown, !excludes);
        DeleteMenu(1000);
        DisposeMenu(menu);
    }

    void sizeOfAMenu()
    {
        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        AppendMenuItemText(menu, Str255(QStringLiteral("A fairly long entry")));
        AppendMenuItemText(menu, Str255(QStringLiteral("Short")));
        // Measures the menu without showing it, so the width and height can be read before any
        // popup.
        CalcMenuSize(menu);
        QVERIFY(GetMenuWidth(menu) > 0);
        QVERIFY(GetMenuHeight(menu) > 0);
        DisposeMenu(menu);
        // A disposed menu has a width of 0. The cast gives QCOMPARE the same type on both sides.
        QCOMPARE(GetMenuWidth(menu), qint16(0));
    }

    void dismissingChoosesNothing()
    {
        // Not inserted into the menu list: PopUpMenuSelect works from the reference, and the list
        // matters for finding submenus by ID.
        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        AppendMenuItemText(menu, Str255(QStringLiteral("One")));
        setTrackingHook(chooseText(QString()));
        QCOMPARE(PopUpMenuSelect(menu, 10, 10, 1), 0);
        DisposeMenu(menu);
    }

    void submenusAreFoundByTheirId()
    {
        const MenuRef top = NewMenu(1000, Str255(QStringLiteral("M")));
        InsertMenu(top, -1);
        AppendMenuItemText(top, Str255(QStringLiteral("Opens")));
        AppendMenuItemText(top, Str255(QStringLiteral("Plain")));
        const MenuRef sub = NewMenu(1001, Str255(QStringLiteral("M")));
        InsertMenu(sub, -1);
        AppendMenuItemText(sub, Str255(QStringLiteral("Inner one")));
        AppendMenuItemText(sub, Str255(QStringLiteral("Inner two")));
        // Item 1 stores just the number 1001. The submenu is looked up in the menu list, so it has
        // to be inserted there as well as created.
        SetMenuItemHierarchicalID(top, 1, 1001);

        QStringList seen;
        setTrackingHook(chooseInSubmenu(QStringLiteral("Opens"), QStringLiteral("Inner two"), &seen));
        // The answer names the menu in which the choice was made, not the one popped up: 1001 *
        // 65536 + 2 = 65601538.
        QCOMPARE(PopUpMenuSelect(top, 50, 50, 1), answer(1001, 2));
        QCOMPARE(seen, (QStringList { "Inner one", "Inner two" }));

        // A parent that can be chosen is offered at the top of its submenu, as itself.
        ChangeMenuItemAttributes(top, 1, kMenuItemAttrSubmenuParentChoosable, 0);
        // The hook appends to the list, so the entries of the first showing have to go before
        // seen.first() can mean the second.
        seen.clear();
        setTrackingHook(chooseInSubmenu(QStringLiteral("Opens"), QStringLiteral("Opens"), &seen));
        // The chosen entry stood in the submenu, but the answer is the parent's own menu and item,
        // 1000 and 1.
        QCOMPARE(PopUpMenuSelect(top, 50, 50, 1), answer(1000, 1));
        QCOMPARE(seen.first(), QStringLiteral("Opens"));

        // Out of the menu list, the id opens nothing.
        DeleteMenu(1001);
        // Starts as true, so the test fails if the hook does not run at all.
        bool opensSubmenu = true;
        setTrackingHook([&](QMenu* menu) {
            opensSubmenu = menu->actions().first()->menu() != nullptr;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(PopUpMenuSelect(top, 50, 50, 1), 0);
        QVERIFY(!opensSubmenu);
        DeleteMenu(1000);
        DisposeMenu(sub);
        DisposeMenu(top);
    }

    // A contextual menu reports what happened through a selection type: an entry, the help entry
    // or nothing. Item and menu ID carry a value just for an entry, and are 0 otherwise.
    void contextualMenuWithHelp_data()
    {
        QTest::addColumn<QString>("choose");
        QTest::addColumn<quint32>("type");
        QTest::addColumn<int>("item");
        QTest::newRow("entry") << "Two" << kCMMenuItemSelected << 2;
        QTest::newRow("help") << "Get help" << kCMShowHelpSelected << 0;
        QTest::newRow("dismissed") << QString() << kCMNothingSelected << 0;
    }
    void contextualMenuWithHelp()
    {
        QFETCH(QString, choose);
        QFETCH(quint32, type);
        QFETCH(int, item);
        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        InsertMenu(menu, -1);
        AppendMenuItemText(menu, Str255(QStringLiteral("One")));
        AppendMenuItemText(menu, Str255(QStringLiteral("Two")));
        QStringList seen;
        setTrackingHook(chooseText(choose, &seen));
        // The three results start with values that no row expects, so one that is left unwritten
        // fails the test.
        quint32 selectionType = 99;
        MenuID menuID = -1;
        MenuItemIndex entry = 99;
        const AEDesc none;
        // Dismissing the menu is not a failure: the call returns noErr in every row, and the
        // selection type tells the difference.
        QCOMPARE(ContextualMenuSelect(menu, QPoint(40, 40), false, kCMHelpItemOtherHelp,
                     Str255(QStringLiteral("Get help")), &none, &selectionType, &menuID, &entry),
            noErr);
        QCOMPARE(selectionType, type);
        QCOMPARE(int(entry), item);
        QCOMPARE(menuID, MenuID(type == kCMMenuItemSelected ? 1000 : 0));
        // The help entry comes last in the showing, whichever entry is chosen.
        QCOMPARE(seen.last(), QStringLiteral("Get help"));
        // The help entry belongs to that showing only.
        qsizetype shownEntries = 0;
        setTrackingHook([&](QMenu* menu) {
            shownEntries = menu->actions().size();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(PopUpMenuSelect(menu, 40, 40, 1), 0);
        // Just the two entries that were appended; a help entry left behind in the menu would make
        // three.
        QCOMPARE(shownEntries, 2);
        DeleteMenu(1000);
        DisposeMenu(menu);
    }

    void fontNumbersByName()
    {
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        qint16 first = -1;
        GetFNum(Str255(families.first()), &first);
        // 0 stands for an unknown font, so a family that exists must get a positive number.
        QVERIFY(first > 0);
        // The name in capitals gives the same number, so the lookup ignores case.
        qint16 again = -1;
        GetFNum(Str255(families.first().toUpper()), &again);
        QCOMPARE(again, first);
        // Starts at -1 to show that GetFNum writes 0 for an unknown name and does not leave the
        // variable alone.
        qint16 unknown = -1;
        GetFNum(Str255(QStringLiteral("No Such Font Anywhere")), &unknown);
        QCOMPARE(unknown, qint16(0));
        QCOMPARE(FontFamilies(), families);

        const MenuRef menu = NewMenu(1000, Str255(QStringLiteral("M")));
        AppendMenuItemText(menu, Str255(QStringLiteral("In a font")));
        // Goes the way back: the number from GetFNum is set on one entry, and the family of the
        // shown action must be the name it was made from.
        SetMenuItemFontID(menu, 1, first);
        QString shownFamily;
        setTrackingHook([&](QMenu* shown) {
            shownFamily = shown->actions().first()->font().families().value(0);
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        PopUpMenuSelect(menu, 10, 10, 1);
        QCOMPARE(shownFamily, families.first());
        DisposeMenu(menu);
    }
};

QB_REGISTER_TEST(MenuManagerTest)
#include "MenuManagerTest.moc"
