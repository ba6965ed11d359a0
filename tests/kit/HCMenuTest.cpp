// Contextual menus: building, numbering the menu ids, showing as a pop-up or contextual menu,
// mapping the choice back to an entry, and freeing every platform menu afterwards.
#include "TestRegistry.h"

#include "kit/HCMenu.h"
#include "platform/Failure.h"
#include "platform/MenuRecorder.h"

#include <QTest>

namespace {
// Builds a menu tree from a description such as "a(b(c)),d(e)": each letter is an entry, and
// the parenthesised list after it is the entries of its submenu.
void fillFrom(HCMenu& menu, const QString& description, qsizetype& at)
{
    // The position is shared by reference through the recursion, so each level resumes where the
    // inner one stopped. For "a(b),c" the outer call adds a, the inner call adds b and consumes
    // the closing parenthesis, and the outer loop goes on at the comma.
    while (at < description.size()) {
        const QChar c = description.at(at);
        if (c == QLatin1Char(')')) {
            ++at;
            return;
        }
        if (c == QLatin1Char(',')) {
            ++at;
            continue;
        }
        auto item = std::make_shared<ConItem>(QString(c));
        ++at;
        // The parenthesis must follow the letter directly. Hierarchical and HierMenu are set
        // together, and the recursive call fills the submenu before this entry joins its own menu.
        if (at < description.size() && description.at(at) == QLatin1Char('(')) {
            ++at;
            item->Hierarchical = true;
            item->HierMenu = std::make_shared<HCMenu>();
            fillFrom(*item->HierMenu, description, at);
        }
        menu.Items.append(item);
    }
}

// Entries are appended to what the menu already holds, so a menu can be extended by a second call.
void fillFrom(HCMenu& menu, const QString& description)
{
    qsizetype at = 0;
    fillFrom(menu, description, at);
}

QList<int> newMenuIds(const QStringList& calls)
{
    QList<int> ids;
    for (const QString& call : calls) {
        // "NewMenu(" is 8 characters long, so the text from there to the first comma is the id:
        // "NewMenu(1000, "M")" gives 1000.
        if (call.startsWith(QLatin1String("NewMenu(")))
            ids << call.mid(8).section(QLatin1Char(','), 0, 0).toInt();
    }
    return ids;
}

// Every menu of a tree is back to its state between showings.
void verifyAtRest(const HCMenu& menu)
{
    // LastMenu doubles as the menu's own id during a showing, so it has to return to 1000 in every
    // submenu too. A failed check leaves only this helper, and the calling test carries on.
    QCOMPARE(menu.LastMenu, 1000);
    QCOMPARE(menu.MenuNum, Carbon::MenuRef(0));
    QVERIFY(menu.HArray.isEmpty());
    for (const auto& item : menu.Items) {
        if (item->HierMenu)
            verifyAtRest(*item->HierMenu);
    }
}
}

// Tests that show a menu make their own recorder, so calls, choices and live menus don't carry
// over from one test or data row to the next.
class HCMenuTest : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        const HCMenu untitled;
        QCOMPARE(untitled.Title, QStringLiteral("M"));
        QCOMPARE(untitled.LastMenu, 1000);
        QCOMPARE(untitled.HelpString, QStringLiteral("Help"));
        QCOMPARE(untitled.DefaultItem, -1);
        QVERIFY(untitled.SpaceForMark);
        QVERIFY(!untitled.UseHelp);
        QCOMPARE(untitled.SelectedItem, 0);
        QCOMPARE(HCMenu(QStringLiteral("Fonts")).Title, QStringLiteral("Fonts"));
    }

    void popUpShowingInOrder()
    {
        RecordingMenuManager recorder;
        // The title differs from "M" on purpose: the expected NewMenu call still gets "M", so
        // Title doesn't reach the platform menu.
        HCMenu menu(QStringLiteral("Not the platform title"));
        menu.FontSize = 10;
        menu.AddItem(QStringLiteral("Cut"));
        menu.AddItem(QStringLiteral("Copy"));
        // Choices are given as a menu id and a row counted from 1, while SelectedItem counts from
        // 0. Row 2 of menu 1000 therefore comes back as 1.
        recorder.choose(1000, 2);
        HCMenu* chosen = menu.Open(400, 300);
        QCOMPARE(chosen, &menu);
        QCOMPARE(menu.SelectedItem, 1);
        // The whole sequence is compared, so order matters: the menu is filled before it is
        // measured, and measured before it pops up. Open(400, 300) reaches PopUpMenuSelect with
        // the vertical coordinate first, followed by SelectedItem + 1. DeleteMenu takes the id
        // 1000, but DisposeMenu takes the menu reference 1.
        QCOMPARE(recorder.calls,
            (QStringList { "NewMenu(1000, \"M\")", "InsertMenu(1, -1)", "SetMenuFont(1, 0, 10)",
                "AppendMenuItemText(1, \"Cut\")", "SetMenuItemIndent(1, 1, 0)", "EnableMenuItemIcon(1, 1)",
                "AppendMenuItemText(1, \"Copy\")", "SetMenuItemIndent(1, 2, 0)", "EnableMenuItemIcon(1, 2)",
                "CalcMenuSize(1)", "GetMenuWidth(1)", "GetMenuHeight(1)", "PopUpMenuSelect(1, 300, 400, 1)",
                "DeleteMenu(1000)", "DisposeMenu(1)" }));
        QVERIFY(recorder.liveMenus.isEmpty());
        QVERIFY(recorder.menuList.isEmpty());
        verifyAtRest(menu);
    }

    void noMarkColumn()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        menu.SpaceForMark = false;
        menu.AddItem(QStringLiteral("One"));
        menu.Open(0, 0);
        // Skipping the NewMenu call leaves the three that follow it. The mark column is turned off
        // after the menu is inserted and before its font is set.
        QCOMPARE(recorder.calls.mid(1, 3),
            (QStringList { "InsertMenu(1, -1)", "SetMenuExcludesMarkColumn(1, true)", "SetMenuFont(1, 0, 0)" }));
    }

    void hiddenEntriesAreLeftOut()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        menu.AddItem(QStringLiteral("First"));
        menu.AddItem(QStringLiteral("Hidden"));
        menu.AddItem(QStringLiteral("Third"));
        menu.Items[1]->Visible = false;
        QStringList shown;
        // The rows have to be copied while the menu is up, since the platform menu is gone by the
        // time Open returns.
        recorder.whileShown = [&] { shown = recorder.entries.first(); };
        // Only First and Third get rows, so row 2 is Third, which is index 2 in Items. Taking the
        // row minus one would wrongly give the hidden entry at index 1.
        recorder.choose(1000, 2);
        QCOMPARE(menu.Open(10, 10), &menu);
        QCOMPARE(shown, (QStringList { "First", "Third" }));
        QCOMPARE(menu.SelectedItem, 2);
        recorder.choose(1000, 1);
        QCOMPARE(menu.Open(10, 10), &menu);
        QCOMPARE(menu.SelectedItem, 0);

        // With the first entry hidden instead, row 1 belongs to index 1, so the mapping has to
        // follow the visibility at each showing.
        menu.Items[0]->Visible = false;
        menu.Items[1]->Visible = true;
        recorder.choose(1000, 1);
        menu.Open(10, 10);
        QCOMPARE(menu.SelectedItem, 1);
    }

    void submenuIds_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("lastMenu");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("no submenu") << "a,b" << 1000 << QList<int> { 1000 };
        // A first submenu gets its parent's id plus one. In these rows, a submenu built after
        // another one starts two above the highest id used so far, so 1001 is followed by 1003,
        // and 1001 with 1002 nested inside it by 1004.
        QTest::newRow("two side by side") << "a(b),c(d)" << 1000 << QList<int> { 1000, 1001, 1003 };
        QTest::newRow("nested, then a sibling") << "a(b(c)),d(e)" << 1000 << QList<int> { 1000, 1001, 1002, 1004 };
        QTest::newRow("plain entry between") << "a(b),c,d(e)" << 1000 << QList<int> { 1000, 1001, 1003 };
        QTest::newRow("two inside one") << "a(b(c),d(e))" << 1000 << QList<int> { 1000, 1001, 1002, 1004 };
        QTest::newRow("three deep") << "a(b(c(d)))" << 1000 << QList<int> { 1000, 1001, 1002, 1003 };
        QTest::newRow("owner's first id") << "a(b),c(d)" << 2000 << QList<int> { 2000, 2001, 2003 };
        // 32767 is the highest id accepted, and here the submenu lands exactly on it.
        QTest::newRow("up to the last id") << "a(b)" << 32766 << QList<int> { 32766, 32767 };
    }
    void submenuIds()
    {
        QFETCH(QString, tree);
        QFETCH(int, lastMenu);
        QFETCH(QList<int>, ids);
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, tree);
        menu.LastMenu = lastMenu;
        QList<int> built;
        // HArray is filled only during a showing and is empty again afterwards, so the ids are
        // collected from inside it. Each menu's LastMenu then holds the id it was built with.
        recorder.whileShown = [&] {
            for (const HCMenu* m : std::as_const(menu.HArray))
                built << m->LastMenu;
        };
        QCOMPARE(menu.Open(5, 5), nullptr);
        QCOMPARE(newMenuIds(recorder.calls), ids);
        QCOMPARE(built, ids);   // HArray: this menu, then the submenus in building order
        QList<int> deleted;
        // The id is what remains between the parenthesis and the last character:
        // "DeleteMenu(1001)" gives 1001.
        for (const QString& call : recorder.callsNamed({ "DeleteMenu" }))
            deleted << call.section(QLatin1Char('('), 1).chopped(1).toInt();
        // Menus leave the menu list in the order they were built, the outer menu first.
        QCOMPARE(deleted, ids);
        QVERIFY(recorder.liveMenus.isEmpty());
        QVERIFY(recorder.menuList.isEmpty());
        verifyAtRest(menu);

        // The next showing starts at 1000 again.
        recorder.calls.clear();
        menu.Open(5, 5);
        // The earlier calls had to be cleared, or the first id found would be that of the previous
        // showing. In the row starting at 2000 this shows that an id set by the owner lasts for
        // one showing only.
        QCOMPARE(newMenuIds(recorder.calls).first(), 1000);
    }

    void idsOutOfRangeBuildNothing_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("lastMenu");
        // The outer menu could take 32767, but its submenu would need 32768. The next row reaches
        // the same number one level deeper, from 32766.
        QTest::newRow("submenu past 32767") << "a(b)" << 32767;
        QTest::newRow("nested past 32767") << "a(b(c))" << 32766;
        QTest::newRow("id 0") << "a" << 0;
        QTest::newRow("negative id") << "a" << -5;
    }
    void idsOutOfRangeBuildNothing()
    {
        QFETCH(QString, tree);
        QFETCH(int, lastMenu);
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, tree);
        menu.LastMenu = lastMenu;
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, menu.Open(1, 1));
        // The ids of the whole tree have to be checked before the first platform call. That way a
        // failure deep in the tree leaves no half-built menus to free.
        QVERIFY(recorder.calls.isEmpty());
    }

    void aMenuInsideItselfBuildsNothing()
    {
        RecordingMenuManager recorder;
        auto menu = std::make_shared<HCMenu>();
        menu->AddItem(QStringLiteral("Loop"));
        menu->Items[0]->Hierarchical = true;
        // The entry now holds a shared pointer to the menu that owns it. Numbering such a tree
        // without a check would never end.
        menu->Items[0]->HierMenu = menu;
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, menu->Open(1, 1));
        QVERIFY(recorder.calls.isEmpty());
        // Breaking the cycle lets the menu be destroyed; otherwise it would keep itself alive
        // after the test.
        menu->Items[0]->HierMenu.reset();

        // The same submenu under two entries.
        HCMenu twice;
        auto shared = std::make_shared<HCMenu>();
        shared->AddItem(QStringLiteral("x"));
        // This tree has no cycle, yet it is refused as well: a menu has a single LastMenu and
        // MenuNum, so it can't stand for two built submenus at once.
        for (int i = 0; i < 2; ++i) {
            twice.AddItem(QStringLiteral("opens"));
            twice.Items[i]->Hierarchical = true;
            twice.Items[i]->HierMenu = shared;
        }
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, twice.Open(1, 1));
        QVERIFY(recorder.calls.isEmpty());
    }

    void choiceMapsBack()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        // The ids come out as 1000 for the outer menu, 1001 for the one with b and d, and 1002 for
        // the one with c.
        fillFrom(menu, "a(b(c),d),e");
        HCMenu* submenu = menu.Items[0]->HierMenu.get();
        HCMenu* inner = submenu->Items[0]->HierMenu.get();
        menu.SelectedItem = 0;

        // Row 2 of menu 1001 is d. Open returns the menu that holds the chosen entry, and only
        // that menu's SelectedItem tells which one it was.
        recorder.choose(1001, 2);
        QCOMPARE(menu.Open(1, 1), submenu);
        QCOMPARE(submenu->SelectedItem, 1);
        QCOMPARE(menu.SelectedItem, 0);

        recorder.choose(1002, 1);
        QCOMPARE(menu.Open(1, 1), inner);
        QCOMPARE(inner->SelectedItem, 0);

        // The entry that opens a submenu, chosen itself.
        menu.Items[0]->HierSelectable = true;
        recorder.choose(1000, 1);
        QCOMPARE(menu.Open(1, 1), &menu);
        QCOMPARE(menu.SelectedItem, 0);
    }

    void nothingOrDisabledGivesNothing()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, "a,b,c");
        menu.Items[1]->Enabled = false;
        // A value other than the default 0 shows that dismissing the menu leaves the earlier
        // selection alone.
        menu.SelectedItem = 2;
        // No choice has been set on the recorder yet, which counts as the user dismissing the
        // menu.
        QCOMPARE(menu.Open(1, 1), nullptr);   // dismissed
        QCOMPARE(menu.SelectedItem, 2);
        recorder.choose(1000, 2);
        QCOMPARE(menu.Open(1, 1), nullptr);   // disabled
        recorder.choose(1000, 9);
        QCOMPARE(menu.Open(1, 1), nullptr);   // no such entry
        recorder.choose(4321, 1);
        QCOMPARE(menu.Open(1, 1), nullptr);   // no such menu
        QVERIFY(recorder.liveMenus.isEmpty());
    }

    void contextualFormWithHelp_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<int>("selected");
        // Choosing help still returns the menu, with SelectedItem at -1 to tell it from an entry.
        // Dismissing returns null and keeps the 7 set beforehand.
        QTest::newRow("help entry") << Carbon::kCMShowHelpSelected << 0 << true << -1;
        QTest::newRow("an entry") << Carbon::kCMMenuItemSelected << 2 << true << 1;
        QTest::newRow("dismissed") << Carbon::kCMNothingSelected << 0 << false << 7;
    }
    void contextualFormWithHelp()
    {
        QFETCH(quint32, type);
        QFETCH(int, item);
        QFETCH(bool, returned);
        QFETCH(int, selected);
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, "a,b");
        menu.UseHelp = true;
        menu.HelpString = QStringLiteral("More help");
        // 7 is neither a valid index for two entries nor one of the values a choice would set, so
        // an untouched selection can be recognised.
        menu.SelectedItem = 7;
        recorder.chooseContextual(type, 1000, item);
        HCMenu* chosen = menu.Open(400, 300);
        QCOMPARE(chosen, returned ? &menu : nullptr);
        QCOMPARE(menu.SelectedItem, selected);
        // Asking for both names also proves that UseHelp replaces the pop-up call rather than
        // adding to it. The point is passed horizontal first here, unlike in PopUpMenuSelect.
        QCOMPARE(recorder.callsNamed({ "ContextualMenuSelect", "PopUpMenuSelect" }),
            QStringList { "ContextualMenuSelect(1, (400, 300), false, 2, \"More help\", {0, 0})" });
    }

    void placement_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("call");
        QTest::newRow("at the point") << 0 << 0 << "PopUpMenuSelect(1, 300, 400, 1)";
        // The recorder reports a menu 120 wide and 60 high, so left of the point is 400 - 120 =
        // 280 and above it is 300 - 60 = 240. A value outside 0 to 3 is placed like 0.
        QTest::newRow("to the left") << 1 << 0 << "PopUpMenuSelect(1, 300, 280, 1)";
        QTest::newRow("above") << 2 << 0 << "PopUpMenuSelect(1, 240, 400, 1)";
        QTest::newRow("above and to the left") << 3 << 0 << "PopUpMenuSelect(1, 240, 280, 1)";
        QTest::newRow("other value") << 9 << 0 << "PopUpMenuSelect(1, 300, 400, 1)";
        // The last argument is the row to bring up at the point, counted from 1, so SelectedItem 2
        // becomes 3.
        QTest::newRow("third entry at the point") << 0 << 2 << "PopUpMenuSelect(1, 300, 400, 3)";
    }
    void placement()
    {
        QFETCH(int, placement);
        QFETCH(int, selected);
        QFETCH(QString, call);
        RecordingMenuManager recorder;
        recorder.menuWidth = 120;
        recorder.menuHeight = 60;
        HCMenu menu;
        fillFrom(menu, "a,b,c");
        menu.MousePlacement = placement;
        menu.SelectedItem = selected;
        menu.Open(400, 300);
        QCOMPARE(recorder.callsNamed({ "PopUpMenuSelect" }), QStringList { call });
        QCOMPARE(menu.SelectedItem, selected);
    }

    void addingAndInserting()
    {
        HCMenu menu;
        menu.AddItem(QStringLiteral("b"));
        menu.InsertItem(QStringLiteral("a"), 0);
        // An index equal to the number of entries is allowed and appends.
        menu.InsertItem(std::make_shared<ConItem>(QStringLiteral("c")), 2);
        // A null entry is ignored, so code walking Items needn't expect one from here.
        menu.AddItem(std::shared_ptr<ConItem>());
        QStringList texts;
        for (const auto& item : menu.Items)
            texts << item->Text;
        QCOMPARE(texts, (QStringList { "a", "b", "c" }));
        // Index 5 lies past the end of three entries. The call throws and leaves the list as it
        // was.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, menu.InsertItem(QStringLiteral("x"), 5));
        QCOMPARE(menu.Items.size(), 3);

        fillFrom(menu, "d(e)");
        menu.SetAllEnabled(false);
        for (const auto& item : menu.Items)
            QVERIFY(!item->Enabled);
        // SetAllEnabled changes the menu's own entries only; those inside a submenu keep their
        // state.
        QVERIFY(menu.Items[3]->HierMenu->Items[0]->Enabled);
    }

    void fontMenu_data()
    {
        QTest::addColumn<bool>("inFont");
        QTest::newRow("names only") << false;
        QTest::newRow("each in its font") << true;
    }
    void fontMenu()
    {
        QFETCH(bool, inFont);
        RecordingMenuManager recorder;
        recorder.fonts = QStringList { "Alpha", "Beta", "Gamma" };
        HCMenu menu;
        // Starting with more entries than there are fonts shows that the old ones are replaced,
        // not overwritten in part or added to.
        fillFrom(menu, "a,b,c,d,e");
        menu.MakeFontMenu(inFont);
        QCOMPARE(menu.Items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(menu.Items[i]->Text, recorder.fonts[i]);
            QCOMPARE(menu.Items[i]->Font, inFont ? recorder.fonts[i] : QString());
        }
    }

    void settingUpAgainInPlace()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, "a,b");
        // The setup is repeated while the platform menu exists. Clearing the calls first drops the
        // appends of the initial build, so any append found later would come from the second pass.
        recorder.whileShown = [&] {
            menu.Items[1]->Text = QStringLiteral("B");
            recorder.calls.clear();
            menu.AssertMenuItemProperties(&menu);
        };
        menu.Open(1, 1);
        // Rows that already exist get their text set in place. Appending again would leave the
        // open menu with four rows instead of two.
        QCOMPARE(recorder.callsNamed({ "AppendMenuItemText", "SetMenuItemText" }),
            (QStringList { "SetMenuItemText(1, 1, \"a\")", "SetMenuItemText(1, 2, \"B\")" }));
        // The flag must not stay set after the second pass, or it could affect how the entry is
        // built at the next showing.
        QVERIFY(!menu.Items[0]->InhibitNewItem);
        QVERIFY(!menu.Items[1]->InhibitNewItem);
        QVERIFY(recorder.liveMenus.isEmpty());

        // Not built: nothing to set up.
        recorder.calls.clear();
        menu.AssertMenuItemProperties(&menu);
        QVERIFY(recorder.calls.isEmpty());
    }

    void settingUpAgainFreesTheEarlierSubmenus()
    {
        RecordingMenuManager recorder;
        HCMenu menu;
        fillFrom(menu, "a(b)");
        // The second pass meets an entry whose submenu is already built. Whatever it builds or
        // replaces, no menu may be left alive or in the menu list once Open returns.
        recorder.whileShown = [&] { menu.AssertMenuItemProperties(&menu); };
        menu.Open(1, 1);
        QVERIFY(recorder.liveMenus.isEmpty());
        QVERIFY(recorder.menuList.isEmpty());
    }
};

QB_REGISTER_TEST(HCMenuTest)
#include "HCMenuTest.moc"
