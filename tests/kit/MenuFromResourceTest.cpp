// Menus filled from 'MENU' resources: the layout, submenus by resource number, and the bounds
// of the reading (data that ends early, submenus that lead back, trees that grow too wide).
#include "TestRegistry.h"

#include "kit/HCMenu.h"
#include "kit/MenuResource.h"
#include "platform/CarbonResources.h"

#include <QTest>

namespace {
// One entry as the builder below writes it. Each number goes into a single byte, so 0 to 255 is
// the usable range. With a key of 27 the mark is read as the resource number of a submenu.
struct Rec {
    QByteArray text;
    int icon = 0;
    int key = 0;
    int mark = 0;
};

// A 'MENU' resource: a header of 14 bytes, the title, the records, the closing 0.
QByteArray menuResource(const QByteArray& title, const QList<Rec>& records)
{
    // The filler is not zero, so a reader that failed to skip these 14 bytes would take a 7 for
    // the title's length and come out with a wrong title.
    QByteArray data(14, '\x07');
    // The length is one byte and counts bytes, not characters, so a title or text may have at most
    // 255 bytes of UTF-8.
    data.append(char(title.size())).append(title);
    // After the text come icon, key, mark and a last byte that stays 0, so "Cut" makes a record of
    // 1 + 3 + 4 = 8 bytes.
    for (const Rec& r : records)
        data.append(char(r.text.size())).append(r.text).append(char(r.icon)).append(char(r.key)).append(char(r.mark)).append('\0');
    data.append('\0');
    return data;
}

// Top level only: the entries of a submenu need a call of their own.
QStringList texts(const HCMenu& menu)
{
    QStringList list;
    for (const auto& item : menu.Items)
        list << item->Text;
    return list;
}
}

class MenuFromResourceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. The resources are shared and
    // several tests put numbers such as 128 and 130, so leftovers would show up in the next test.
    void cleanup() { CarbonResources::clear(); }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        const QByteArray two = menuResource("Edit", { { "Cut", 1 }, { "Copy", 2 } });
        QTest::newRow("title and two entries") << two << "Edit" << QStringList { "Cut", "Copy" };
        QTest::newRow("only the header, an empty title and the 0") << menuResource("", {}) << "" << QStringList {};
        // The record is five zero bytes, followed by the closing 0. It must still count as one
        // entry, so a length of 0 does not end the list by itself.
        QTest::newRow("empty entry text") << menuResource("T", { { "" } }) << "T" << QStringList { "" };
        QTest::newRow("UTF-8 text") << menuResource("T", { { "Caf\xC3\xA9" } }) << "T" << QStringList { "Caf\u00E9" };
        QTest::newRow("no closing 0: the last record still fits")
            << two.chopped(1) << "Edit" << QStringList { "Cut", "Copy" };
        // Of 37 bytes 33 are kept: all of "Copy" and its icon byte, but not its key, mark and last
        // byte. Such a record is dropped whole.
        QTest::newRow("text running past the end ends the reading")
            << two.left(two.size() - 4) << "Edit" << QStringList { "Cut" };
        // The length byte promises 255 bytes and only 10 follow; the entry read before it stays.
        QTest::newRow("length byte past the end")
            << menuResource("T", { { "ab" } }).chopped(1).append('\xFF').append("abcdefghij") << "T"
            << QStringList { "ab" };
        // A title of 9 bytes with 3 present is cut to those 3, whereas an entry that does not fit
        // is left out.
        QTest::newRow("title running past the end") << QByteArray(14, '\0').append('\x09').append("abc") << "abc"
                                                    << QStringList {};
        QTest::newRow("header only, shorter than 15 bytes") << QByteArray(10, '\x01') << "" << QStringList {};
    }
    void parsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        const MenuResource::Parsed parsed = MenuResource::parse(data);
        QCOMPARE(parsed.title, title);
        QStringList read;
        for (const auto& record : parsed.records)
            read << record.text;
        QCOMPARE(read, entries);
    }

    void entriesFromAResource()
    {
        CarbonResources::put("MENU", 128,
            menuResource("Main", { { "Plain", 0 }, { "Pictured", 5 }, { "More", 3, 27, 130 } }));
        CarbonResources::put("MENU", 130, menuResource("Sub", { { "Inner" } }));
        HCMenu menu;
        // Reading appends to the entries already there, so this one stays first and the resource's
        // entries start at index 1.
        menu.AddItem(QStringLiteral("Kept"));
        menu.MakeMenuFromResource(128);
        QCOMPARE(menu.Title, QStringLiteral("Main"));
        QCOMPARE(texts(menu), (QStringList { "Kept", "Plain", "Pictured", "More" }));
        // The icon number is 256 plus the record's icon byte: 0 gives 256 and 5 gives 261.
        QCOMPARE(menu.Items[1]->IconID, 256);
        QCOMPARE(menu.Items[2]->IconID, 261);
        QVERIFY(!menu.Items[1]->Hierarchical);
        QVERIFY(menu.Items[3]->Hierarchical);
        QVERIFY(menu.Items[3]->HierMenu);
        QCOMPARE(menu.Items[3]->HierMenu->Title, QStringLiteral("Sub"));
        QCOMPARE(texts(*menu.Items[3]->HierMenu), QStringList { "Inner" });
    }

    void absentResourceEmptiesTheMenu()
    {
        HCMenu menu(QStringLiteral("Before"));
        menu.AddItem(QStringLiteral("Gone"));
        // No resource 999 exists: the entries go, but the title is kept.
        menu.MakeMenuFromResource(999);
        QVERIFY(menu.Items.isEmpty());
        QCOMPARE(menu.Title, QStringLiteral("Before"));

        // A submenu whose resource is absent is an empty submenu.
        CarbonResources::put("MENU", 1, menuResource("Top", { { "Opens", 0, 27, 77 } }));
        menu.MakeMenuFromResource(1);
        // The submenu object exists even without its resource, so code that opens it need not
        // expect null here.
        QVERIFY(menu.Items[0]->HierMenu);
        QVERIFY(menu.Items[0]->HierMenu->Items.isEmpty());
        QCOMPARE(menu.Items[0]->HierMenu->Title, QStringLiteral("M"));
    }

    void submenusThatLeadBackAreLeftEmpty_data()
    {
        QTest::addColumn<int>("loopTo");
        QTest::newRow("itself") << 128;
        QTest::newRow("its parent") << 129;
    }
    void submenusThatLeadBackAreLeftEmpty()
    {
        QFETCH(int, loopTo);
        // 128 opens 129, which opens loopTo (being read) and 130 (not being read).
        CarbonResources::put("MENU", 128, menuResource("A", { { "to B", 0, 27, 129 } }));
        CarbonResources::put("MENU", 129, menuResource("B", { { "back", 0, 27, loopTo }, { "to C", 0, 27, 130 } }));
        CarbonResources::put("MENU", 130, menuResource("C", { { "leaf" } }));
        HCMenu menu;
        menu.MakeMenuFromResource(128);
        const HCMenu& b = *menu.Items[0]->HierMenu;
        QCOMPARE(b.Title, QStringLiteral("B"));
        QCOMPARE(texts(b), (QStringList { "back", "to C" }));
        QVERIFY(b.Items[0]->Hierarchical);
        // The entry that would lead back keeps its place and its submenu, but that submenu is not
        // filled; reading then goes on with the next entry.
        QVERIFY(b.Items[0]->HierMenu->Items.isEmpty());
        QCOMPARE(b.Items[1]->HierMenu->Title, QStringLiteral("C"));
        QCOMPARE(texts(*b.Items[1]->HierMenu), QStringList { "leaf" });

        // The same resource may stand in two places that do not lead back.
        CarbonResources::put("MENU", 140, menuResource("Twice", { { "x", 0, 27, 130 }, { "y", 0, 27, 130 } }));
        // Without this the entries of 140 would be appended and index 0 would still be "to B".
        menu.Items.clear();
        menu.MakeMenuFromResource(140);
        QCOMPARE(texts(*menu.Items[0]->HierMenu), QStringList { "leaf" });
        QCOMPARE(texts(*menu.Items[1]->HierMenu), QStringList { "leaf" });
    }

    void wideTreesAreBounded()
    {
        // Every level opens the next one twice: 2^40 menus if read whole.
        for (int level = 1; level <= 40; ++level)
            CarbonResources::put("MENU", level, menuResource("L", { { "a", 0, 27, level + 1 }, { "b", 0, 27, level + 1 } }));
        int reads = 0;
        // The lookup is passed in, so the test can count each request while serving the same
        // resources as the menu does.
        const auto tree = MenuResource::read(1, [&](qint32 number) {
            ++reads;
            return CarbonResources::get("MENU", number);
        });
        QVERIFY(tree->present);
        // The bound is loose on purpose of the check: it only has to show that the reads stay near
        // the limit on menus instead of doubling at each level.
        QVERIFY(reads < 4 * MenuResource::MaxMenus);
        HCMenu menu;
        menu.MakeMenuFromResource(1);
        // The limit cuts deeper levels; the top menu still has both its entries.
        QCOMPARE(menu.Items.size(), 2);
    }
};

QB_REGISTER_TEST(MenuFromResourceTest)
#include "MenuFromResourceTest.moc"
