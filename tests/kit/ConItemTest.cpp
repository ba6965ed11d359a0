// Contextual menu entries: the Menu Manager calls each property turns into, in order, and the
// self-drawn form.
#include "TestFiles.h"
#include "TestRegistry.h"

#include "kit/ConItem.h"
#include "kit/HCMenu.h"
#include "platform/CarbonResources.h"
#include "platform/MenuRecorder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// The columns of the image holding a pixel other than white.
QList<int> inkedColumns(const QImage& image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                // The break after the first hit lists a column once, and x only rises, so the list
                // is ascending and first() is the leftmost ink. A fully white image gives an empty
                // list, on which first() must not be called.
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// The set of distinct colours other than white, for tests that ask whether a colour occurs at all
// and not where.
QSet<QRgb> inkColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Forcing the alpha byte to 255 makes the values comparable with QColor::rgb(), which
            // is opaque, and lets a white pixel count as white whatever its alpha.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            if (pixel != 0xFFFFFFFFu)
                colours.insert(pixel);
        }
    }
    return colours;
}
}

// Each private slot is a test run by Qt Test, and a slot ending in _data supplies the rows for the
// slot it is named after. The menu tests create a RecordingMenuManager before calling Setup and
// compare the calls it logged as text; the drawing tests paint into a white QImage and inspect its
// pixels.
class ConItemTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, so an icon put into the
    // resources by one test is not found by the next.
    void cleanup() { CarbonResources::clear(); }

    void defaults()
    {
        const ConItem item(QStringLiteral("Copy"));
        QCOMPARE(item.Text, QStringLiteral("Copy"));
        // The mark is preset to character 18 although the entry starts unchecked; Checked alone
        // decides whether it is used.
        QCOMPARE(item.Mark, QString(QChar(18)));
        QVERIFY(item.Enabled);
        QVERIFY(item.Visible);
        QVERIFY(item.IconEnabled);
        QVERIFY(!item.Checked);
        QVERIFY(!item.InhibitNewItem);
        QCOMPARE(item.IconID, 0);
        QCOMPARE(item.IconType, 0);
        QVERIFY(item.FontColor.isValid());
    }

    // One entry set up at position 2 of menu 1: the calls after AppendMenuItemText.
    void setupCalls_data()
    {
        // Each row must stream its values in this column order and with these types, because
        // QFETCH looks them up by name and type.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("iconID");
        QTest::addColumn<int>("iconType");
        QTest::addColumn<bool>("iconEnabled");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QStringList>("calls");

        const QString check(QChar(18));
        // The indent call is expected even at level 0, so it appears in the rows that set no
        // indent too.
        const QString indent0 = "SetMenuItemIndent(1, 2, 0)";
        const QString iconOn = "EnableMenuItemIcon(1, 2)";
        const auto plain = [&](const char* name, const QString& text, const QStringList& calls) {
            QTest::newRow(name) << text << false << check << true << 0 << 0 << true << QString() << QString() << 0
                                << calls;
        };
        plain("empty text is one blank", QString(), { "AppendMenuItemText(1, \" \")", indent0, iconOn });
        plain("plain text", "Paste", { "AppendMenuItemText(1, \"Paste\")", indent0, iconOn });
        // The é takes two bytes in UTF-8: 250 + 2 * 2 = 254 bytes fit, and a third would make 256.
        // The cut falls back to a whole character, leaving 254 bytes and not half an é at 255.
        plain("text over 255 bytes is cut whole", QString(250, 'x') + QString(QChar(0xE9)).repeated(10),
            { "AppendMenuItemText(1, \"" + QString(250, 'x') + QString(QChar(0xE9)).repeated(2) + "\")", indent0, iconOn });

        const QString cut = "AppendMenuItemText(1, \"Cut\")";
        QTest::newRow("checked, the check mark") << "Cut" << true << check << true << 0 << 0 << true << QString()
                                                 << QString() << 0
                                                 << QStringList { cut, indent0, "CheckMenuItem(1, 2, true)",
                                                        "SetItemMark(1, 2, 18)", iconOn };
        // The three bytes are the UTF-8 form of the bullet, U+2022, which is 8226 in decimal. Only
        // the first character of Mark is used, so the x is dropped.
        QTest::newRow("checked, a mark of its own")
            << "Cut" << true << QString::fromUtf8("\xE2\x80\xA2x") << true << 0 << 0 << true << QString() << QString()
            << 0 << QStringList { cut, indent0, "CheckMenuItem(1, 2, true)", "SetItemMark(1, 2, 8226)", iconOn };
        QTest::newRow("checked, empty mark is the check mark")
            << "Cut" << true << QString() << true << 0 << 0 << true << QString() << QString() << 0
            << QStringList { cut, indent0, "CheckMenuItem(1, 2, true)", "SetItemMark(1, 2, 18)", iconOn };
        QTest::newRow("not checked, no mark whatever the mark")
            << "Cut" << false << "*" << true << 0 << 0 << true << QString() << QString() << 0
            << QStringList { cut, indent0, iconOn };
        // A classic icon is passed as its resource ID less 256: 300 - 256 = 44.
        QTest::newRow("classic icon") << "Cut" << false << check << true << 300 << 0 << true << QString() << QString()
                                      << 0 << QStringList { cut, indent0, "SetItemIcon(1, 2, 44)", iconOn };
        // With type 1 the ID goes through unchanged as the last argument; nothing is subtracted
        // from the 7.
        QTest::newRow("icon reference") << "Cut" << false << check << true << 7 << 1 << true << QString() << QString()
                                        << 0 << QStringList { cut, indent0, "SetMenuItemIconHandle(1, 2, 6, 7)", iconOn };
        QTest::newRow("icon type 2: no icon, icon still enabled")
            << "Cut" << false << check << true << 300 << 2 << true << QString() << QString() << 0
            << QStringList { cut, indent0, iconOn };
        // IconEnabled only counts when there is an icon: with ID 0 the enable call still comes,
        // while the next row, with ID 257, gets the disable call in its place.
        QTest::newRow("icon 0 with its icon disabled: enabled")
            << "Cut" << false << check << true << 0 << 0 << false << QString() << QString() << 0
            << QStringList { cut, indent0, iconOn };
        QTest::newRow("icon disabled") << "Cut" << false << check << true << 257 << 0 << false << QString()
                                       << QString() << 0
                                       << QStringList { cut, indent0, "SetItemIcon(1, 2, 1)", "DisableMenuItemIcon(1, 2)" };
        // Disabling the entry leaves its icon enabled, as the two flags are independent. An
        // enabled entry gets no call of its own, as the other rows show.
        QTest::newRow("entry disabled") << "Cut" << false << check << false << 0 << 0 << true << QString() << QString()
                                        << 0 << QStringList { cut, indent0, "DisableMenuItem(1, 2)", iconOn };
        QTest::newRow("indented") << "Cut" << false << check << true << 0 << 0 << true << QString() << QString() << 3
                                  << QStringList { cut, "SetMenuItemIndent(1, 2, 3)", iconOn };

        // Style calls belong between the indent and the icon state.
        const auto styled = [&](const char* name, const QString& style, const QStringList& styleCalls) {
            QTest::newRow(name) << "Cut" << false << check << true << 0 << 0 << true << QString() << style << 0
                                << (QStringList { cut, indent0 } + styleCalls + QStringList { iconOn });
        };
        // The style is a sum of bits, bold 1 and shadow 16, giving 17 whatever the order of the
        // words.
        styled("bold shadow", "bold shadow", { "SetItemStyle(1, 2, 17)" });
        styled("shadow bold", "shadow,bold", { "SetItemStyle(1, 2, 17)" });
        // The words are found inside the string without any separator, so splitting it at blanks
        // or commas would break this row.
        styled("run together", "shadowbold", { "SetItemStyle(1, 2, 17)" });
        styled("any case", "Bold Shadow", { "SetItemStyle(1, 2, 17)" });
        // Bold 1, italic 2, underline 4, outline 8 and shadow 16 add up to 31.
        styled("all five", "outline underline italic shadow bold", { "SetItemStyle(1, 2, 31)" });
        // An unknown word leads to no SetItemStyle call at all, not to one with 0.
        styled("other words have no effect", "heavy condensed", {});

        // Font calls come last, after the icon state.
        const auto fonted = [&](const char* name, const QString& font, const QStringList& fontCalls) {
            QTest::newRow(name) << "Cut" << false << check << true << 0 << 0 << true << font << QString() << 0
                                << (QStringList { cut, indent0, iconOn } + fontCalls);
        };
        // The name "system", in either case shown here, means the menu's own font stays, so no
        // font is looked up or set. An empty name behaves the same in the rows above.
        fonted("font system", "system", {});
        fonted("font System", "System", {});
        fonted("a font by name", "Courier", { "GetFNum(\"Courier\")", "SetMenuItemFontID(1, 2, 2)" });
        // A font that is not found gives number 0, and that 0 is still set on the entry.
        fonted("a font not installed", "Nowhere", { "GetFNum(\"Nowhere\")", "SetMenuItemFontID(1, 2, 0)" });
    }
    void setupCalls()
    {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        QFETCH(QString, mark);
        QFETCH(bool, enabled);
        QFETCH(int, iconID);
        QFETCH(int, iconType);
        QFETCH(bool, iconEnabled);
        QFETCH(QString, font);
        QFETCH(QString, style);
        QFETCH(int, indent);
        QFETCH(QStringList, calls);

        RecordingMenuManager recorder;
        // A font's number is its place in this list counted from 1, so Courier is 2 here.
        recorder.fonts = QStringList { "Arial", "Courier" };
        ConItem item(text);
        item.Checked = checked;
        item.Mark = mark;
        item.Enabled = enabled;
        item.IconID = iconID;
        item.IconType = iconType;
        item.IconEnabled = iconEnabled;
        item.Font = font;
        item.Style = style;
        item.IndentLevel = indent;
        qint32 counter = 1000;
        QList<HCMenu*> built;
        item.Setup(1, 2, counter, built, false, 1000);
        QCOMPARE(recorder.calls, calls);
        // An entry without a submenu uses up no menu ID and adds nothing to the list of built
        // menus.
        QCOMPARE(counter, 1000);
        QVERIFY(built.isEmpty());
    }

    void everyPropertyInOrder()
    {
        RecordingMenuManager recorder;
        recorder.fonts = QStringList { "Courier" };
        ConItem item(QStringLiteral("All"));
        item.Checked = true;
        item.IconID = 260;
        item.Style = QStringLiteral("italic");
        item.Enabled = false;
        item.IconEnabled = false;
        item.Font = QStringLiteral("Courier");
        item.IndentLevel = 1;
        qint32 counter = 1000;
        QList<HCMenu*> built;
        item.Setup(5, 1, counter, built, true, 1000);
        // The rows of setupCalls mostly vary one property at a time; this fixes the order when
        // they meet. The numbers follow the same rules: icon 260 - 256 = 4, italic is 2, and
        // Courier is font 1 as the only one in the list.
        QCOMPARE(recorder.calls,
            (QStringList { "AppendMenuItemText(5, \"All\")", "SetMenuItemIndent(5, 1, 1)", "CheckMenuItem(5, 1, true)",
                "SetItemMark(5, 1, 18)", "SetItemIcon(5, 1, 4)", "SetItemStyle(5, 1, 2)", "DisableMenuItem(5, 1)",
                "DisableMenuItemIcon(5, 1)", "GetFNum(\"Courier\")", "SetMenuItemFontID(5, 1, 1)" }));
    }

    void invisibleMakesNoCall()
    {
        RecordingMenuManager recorder;
        ConItem item(QStringLiteral("Hidden"));
        item.Visible = false;
        item.Hierarchical = true;
        item.HierMenu = std::make_shared<HCMenu>();
        item.HierMenu->AddItem(QStringLiteral("Inner"));
        // Starting at 1005 and not at the 1000 passed last shows a counter that is set back as
        // well as one that is advanced. The submenu of a hidden entry must not be built either.
        qint32 counter = 1005;
        QList<HCMenu*> built;
        item.Setup(1, 1, counter, built, false, 1000);
        QVERIFY(recorder.calls.isEmpty());
        QCOMPARE(counter, 1005);
        QVERIFY(built.isEmpty());
    }

    void inhibitNewItemRenamesInPlaceOnce()
    {
        RecordingMenuManager recorder;
        ConItem item(QStringLiteral("Renamed"));
        item.InhibitNewItem = true;
        qint32 counter = 1000;
        QList<HCMenu*> built;
        item.Setup(1, 3, counter, built, false, 1000);
        // With InhibitNewItem set, the entry already at position 3 gets the text and no new one is
        // appended. Setup then clears the flag itself, so the second call below appends as usual.
        QCOMPARE(recorder.callsNamed({ "AppendMenuItemText", "SetMenuItemText" }),
            QStringList { "SetMenuItemText(1, 3, \"Renamed\")" });
        QVERIFY(!item.InhibitNewItem);
        // Emptied so that the next comparison sees only the calls of the second Setup.
        recorder.calls.clear();
        item.Setup(1, 3, counter, built, false, 1000);
        QCOMPARE(recorder.callsNamed({ "AppendMenuItemText", "SetMenuItemText" }),
            QStringList { "AppendMenuItemText(1, \"Renamed\")" });
    }

    void submenuBuiltAndAttached_data()
    {
        QTest::addColumn<bool>("selectable");
        QTest::newRow("parent not choosable") << false;
        QTest::newRow("parent choosable") << true;
    }
    void submenuBuiltAndAttached()
    {
        QFETCH(bool, selectable);
        RecordingMenuManager recorder;
        ConItem item(QStringLiteral("More"));
        item.Hierarchical = true;
        item.HierSelectable = selectable;
        item.HierMenu = std::make_shared<HCMenu>();
        item.HierMenu->AddItem(QStringLiteral("Inner"));
        qint32 counter = 1000;
        QList<HCMenu*> built;
        item.Setup(7, 2, counter, built, false, 1000);

        // The submenu is the recorder's first menu, reference 1.
        QStringList expected { "AppendMenuItemText(7, \"More\")", "SetMenuItemIndent(7, 2, 0)", "EnableMenuItemIcon(7, 2)",
            "NewMenu(1001, \"M\")", "InsertMenu(1, -1)", "SetMenuFont(1, 0, 0)", "AppendMenuItemText(1, \"Inner\")",
            "SetMenuItemIndent(1, 1, 0)", "EnableMenuItemIcon(1, 1)", "SetMenuItemHierarchicalID(7, 2, 1001)" };
        // The 4 is the attribute bit to set, which lets the parent entry be chosen itself; the 0
        // clears none. It comes after the submenu is attached.
        if (selectable)
            expected << "ChangeMenuItemAttributes(7, 2, 4, 0)";
        // The parent's own calls come first, then the submenu is created, inserted and filled, and
        // only then attached. It is attached by its menu ID 1001, not by its reference 1.
        QCOMPARE(recorder.calls, expected);
        QCOMPARE(counter, 1002);
        // The list receives a raw pointer to the menu that the entry holds in a shared_ptr, so it
        // must not be used once the last owner has let go.
        QCOMPARE(built, QList<HCMenu*> { item.HierMenu.get() });
        QVERIFY(item.HierMenu->HArray.isEmpty());
        // LastMenu holds the submenu's ID, 1001, although the counter has already moved on to
        // 1002.
        QCOMPARE(item.HierMenu->LastMenu, 1001);
    }

    void hierarchicalWithoutSubmenuIsOrdinary()
    {
        RecordingMenuManager recorder;
        ConItem item(QStringLiteral("Nothing below"));
        item.Hierarchical = true;
        qint32 counter = 1000;
        QList<HCMenu*> built;
        item.Setup(1, 1, counter, built, false, 1000);
        // Without a HierMenu the flag has no effect: the three calls are as many as a plain text
        // entry makes, and no ID is used up.
        QCOMPARE(recorder.calls.size(), 3);
        QCOMPARE(counter, 1000);
    }

    void disabledColourStaysInRange_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("disabled");
        QTest::newRow("black") << QColor(0, 0, 0) << QColor(120, 120, 120);
        // Each channel is raised by 120: 100 becomes 220, 135 becomes 255 and 10 becomes 130. 135
        // is the highest value that needs no clamping.
        QTest::newRow("mid") << QColor(100, 135, 10) << QColor(220, 255, 130);
        // 200 + 120 = 320 and 136 + 120 = 256 are both held at 255.
        QTest::newRow("over 255 is 255") << QColor(200, 136, 255) << QColor(255, 255, 255);
    }
    void disabledColourStaysInRange()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, disabled);
        QCOMPARE(ConItem::DisabledColor(color), disabled);
    }

    void drawIntoUsesTheTextColour_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("enabled") << true << QColor(200, 10, 0);
        // From (200, 10, 0): 320 is held at 255, and the others become 130 and 120.
        QTest::newRow("disabled, clamped") << false << QColor(255, 130, 120);
    }
    void drawIntoUsesTheTextColour()
    {
        QFETCH(bool, enabled);
        QFETCH(QColor, expected);
        QImage surface(160, 30, QImage::Format_ARGB32);
        surface.fill(Qt::white);
        ConItem item(QStringLiteral("MMMM"));
        item.FontColor = QColor(200, 10, 0);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&surface);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setRenderHint(QPainter::Antialiasing, false);
            // The last argument selects the disabled colour; item.Enabled stays true in both rows.
            item.DrawInto(painter, 4, 0, 14, false, enabled);
        }
        // The glyphs' inner pixels have the colour; their edges blend it with the white ground.
        const QSet<QRgb> colours = inkColours(surface);
        QVERIFY(colours.contains(expected.rgb()));
        // Blending with white can only raise a channel, so no pixel may be darker than the
        // expected colour in any of the three. This also catches stray ink, such as black.
        for (QRgb colour : colours) {
            QVERIFY(qRed(colour) >= expected.red());
            QVERIFY(qGreen(colour) >= expected.green());
            QVERIFY(qBlue(colour) >= expected.blue());
        }
    }

    void drawIntoPlacesMarkIconAndText()
    {
        // Drawing looks the icon up under its full ID, 300, without the 256 that Setup takes off.
        CarbonResources::put("cicn", 300, TestFiles::png(Qt::blue, 10));
        QImage surface(200, 30, QImage::Format_ARGB32);
        surface.fill(Qt::white);
        ConItem item(QStringLiteral("Text"));
        item.IconID = 300;
        item.FontColor = Qt::black;
        {
            QPainter painter(&surface);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            item.DrawInto(painter, 20, 0, 12, false, true);
        }
        // The icon at x, centred in the height; the text 5 pixels after it.
        QCOMPARE(surface.pixelColor(20, 15), QColor(Qt::blue));
        // The icon is 10 pixels square in a height of 30, so it covers rows 10 to 19 and columns
        // 20 to 29. This is its top right corner, and the next check looks just above its top left
        // one.
        QCOMPARE(surface.pixelColor(29, 10), QColor(Qt::blue));
        QCOMPARE(surface.pixelColor(20, 9), QColor(Qt::white));
        const QList<int> columns = inkedColumns(surface);
        QCOMPARE(columns.first(), 20);
        // The text starts at 20 + 10 + 5 = 35. Only the first three columns of the gap must be
        // blank, so a glyph reaching a little left of 35 still passes.
        QVERIFY(!columns.contains(30) && !columns.contains(31) && !columns.contains(32));
        QVERIFY(std::any_of(columns.begin(), columns.end(), [](int x) { return x >= 35; }));

        // An icon that is not in the resources draws as an entry without one.
        QImage plain(200, 30, QImage::Format_ARGB32);
        plain.fill(Qt::white);
        // Nothing was put under 400, so the lookup finds no icon.
        item.IconID = 400;
        {
            QPainter painter(&plain);
            item.DrawInto(painter, 20, 0, 12, false, true);
        }
        // The text moves back to x itself: keeping just the 5 pixel gap would start it at about
        // 25, and keeping the icon's width as well at about 35.
        QVERIFY(inkedColumns(plain).first() < 25);
        QVERIFY(!inkColours(plain).contains(QColor(Qt::blue).rgb()));
    }
};

// The .moc file included below is needed because the Q_OBJECT class is declared in a .cpp file,
// and it has to follow the class.
QB_REGISTER_TEST(ConItemTest)
#include "ConItemTest.moc"
