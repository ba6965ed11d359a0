// The manager window and its listing: rows in the one entry order with their dates, states and
// paths, the three libraries and what each enables, clicks on rows, Command-W.
#include "ManagerWorld.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QFileInfo>

// Each test builds its own ManagerWorld, puts entries on disk, opens the window and reads the list
// back by column: 0 the name, 1 the date, 2 the state, 3 the hidden path. Entries made before
// open() are expected as rows at once; those of the other two libraries show only after that
// library is chosen. The controls are looked up by object name, so renaming one in the window
// breaks these lookups.
class ManagerListingTest : public QObject {
    Q_OBJECT

private slots:
    // One bundle is made before the window opens, so the empty group and the controls that are off
    // come from no row being highlighted, not from an empty list.
    void freshWindow()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWin* window = w.open();
        QCOMPARE(window->windowTitle(), QStringLiteral("Widget Manager"));
        QCOMPARE(window->size(), QSize(578, 542));
        auto* popup = w.control<QComboBox>("PopupMenu1");
        QCOMPARE(popup->count(), 3);
        QCOMPARE(popup->currentIndex(), 0);
        QCOMPARE(popup->itemText(0), QStringLiteral("Personal Widget Library (your widgets and 3rd party widgets)"));
        QCOMPARE(popup->itemText(1), QStringLiteral("Personal Sandbox (your widgets and 3rd party widgets)"));
        QCOMPARE(popup->itemText(2), QStringLiteral("Apple Widget Library (Apple widgets)"));
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        // No row is highlighted: the group shows no widget, and only Show acts.
        QCOMPARE(w.list()->selectedItems().size(), 0);
        QVERIFY(!w.control("SaveButton")->isEnabled());
        QVERIFY(!w.control("EnableBox")->isEnabled());
        QVERIFY(!w.control("PushButton1")->isEnabled());
        QVERIFY(w.control("ShowButton")->isEnabled());
        QVERIFY(!w.control<QCheckBox>("EnableBox")->isChecked());
        QCOMPARE(w.text("Nametext"), QString());
        QCOMPARE(w.text("modDateText"), QString());
        QCOMPARE(w.list()->headerItem()->text(0), QStringLiteral("Widget Name"));
        QCOMPARE(w.list()->headerItem()->text(1), QStringLiteral("Modified Date"));
        QCOMPARE(w.list()->headerItem()->text(2), QStringLiteral("Enabled"));
        QCOMPARE(w.list()->headerItem()->text(3), QStringLiteral("Path"));
        QVERIFY(w.list()->isColumnHidden(3));
        QVERIFY(w.dialogs.messages.isEmpty());
        // In a Qt dialog the default button answers Enter even when the focus is elsewhere, so
        // none of the five may be one.
        for (const char* name : {"PushButton1", "SaveButton", "ShowButton", "PushButton2", "PushButton3"})
            QVERIFY(!w.control<QPushButton>(name)->isDefault());
    }

    // Every entry, files and folders alike, dot-files too, in the one order; the date as local
    // SQL date-time; the path turns back into the entry.
    void rowsDatesAndPaths()
    {
        // Five kinds of entry go in: two bundle folders, a plain file, an empty dot-file and a
        // symbolic link to a folder. The link must get a row under its own name beside its target.
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "b.wdgt");
        ManagerWorld::makeBundle(w.personal, "A.wdgt1");
        ManagerWorld::write(w.personal + "/notes.txt", "x");
        ManagerWorld::write(w.personal + "/.DS_Store", "");
        QVERIFY(QFile::link(w.personal + "/b.wdgt", w.personal + "/Linked.wdgt"));
        // Month, minute and second have one digit and the hour is past noon, so a lost leading
        // zero or a 12-hour clock would show: the expected text is 2007-04-29 13:05:09.
        const QDateTime when(QDate(2007, 4, 29), QTime(13, 5, 9));
        QFile file(w.personal + "/notes.txt");
        // QFile sets a time only on an open file, and ReadWrite opens it without emptying it. The
        // file is closed before the window reads the date.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();

        w.open();
        QCOMPARE(w.column(0), Entries::names(w.personal));
        // The line above ties the list to Entries::names; this one pins the order itself, which
        // ignores case: b.wdgt comes before Linked.wdgt, where a comparison by character code
        // would put the capital L first.
        QCOMPARE(w.column(0), (QStringList{".DS_Store", "A.wdgt1", "b.wdgt", "Linked.wdgt", "notes.txt"}));
        QCOMPARE(w.column(3), Entries::paths(w.personal));
        QCOMPARE(w.column(1).at(w.rowOf("notes.txt")), QStringLiteral("2007-04-29 13:05:09"));
        // Paths are unique within a folder, so indexOf finds the row of each one, and its date
        // must be that of the entry the path leads to.
        for (const QString& path : w.column(3))
            QCOMPARE(w.column(1).at(w.column(3).indexOf(path)),
                     Files::modified(path).toString("yyyy-MM-dd HH:mm:ss"));
        // In row order: .DS_Store and A.wdgt1 are disabled, b.wdgt and the link are enabled by
        // their names, and notes.txt is disabled.
        QCOMPARE(w.column(2), (QStringList{"Disabled", "Disabled", "Enabled", "Enabled", "Disabled"}));
        QCOMPARE(w.list()->selectedItems().size(), 0);
    }

    // The state depends on what follows the last dot, compared with wdgt in any case; a name
    // without a dot counts whole. So a.b.wdgt and plain wdgt are enabled, while wdgt.X ends in X
    // and "name." ends in nothing, and both are disabled. Whether the entry is a file or a folder
    // makes no difference.
    void stateRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("state");
        QTest::newRow("X.wdgt") << "X.wdgt" << true << "Enabled";
        QTest::newRow("a.b.wdgt") << "a.b.wdgt" << true << "Enabled";
        QTest::newRow("wdgt alone") << "wdgt" << true << "Enabled";
        QTest::newRow("a file X.wdgt") << "X.wdgt" << false << "Enabled";
        QTest::newRow("any case") << "X.WDGT" << true << "Enabled";
        QTest::newRow("X.wdgt1") << "X.wdgt1" << true << "Disabled";
        QTest::newRow("X") << "X" << true << "Disabled";
        QTest::newRow("name.") << "name." << true << "Disabled";
        QTest::newRow("Clock.zip") << "Clock.zip" << false << "Disabled";
        QTest::newRow("wdgt.X") << "wdgt.X" << true << "Disabled";
    }

    // The entry is the only one in the sandbox, so each column is a list of one value, and the
    // name is checked before the state to make sure the row is the right one.
    void stateRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, state);
        ManagerWorld w;
        if (folder)
            ManagerWorld::makeBundle(w.sandbox, name);
        else
            ManagerWorld::write(w.sandbox + "/" + name, "x");
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QCOMPARE(w.column(0), QStringList{name});
        QCOMPARE(w.column(2), QStringList{state});
    }

    // An empty library and one whose folder is gone both list as no rows without a message, unlike
    // the Apple Widget Library that cannot be listed, which does report an error.
    void emptyAndMissingLibraries()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QCOMPARE(w.list()->topLevelItemCount(), 0);
        // Leaving the sandbox and coming back makes the second choice a real change of library, so
        // the list is filled again after the folder is removed. It also shows that rows return
        // after an empty list.
        w.choose(ManagerWin::PersonalWidgets);
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        QVERIFY(QDir(w.sandbox).removeRecursively());
        w.choose(ManagerWin::PersonalSandbox);
        QCOMPARE(w.list()->topLevelItemCount(), 0);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // The Apple Widget Library: its rows; with one highlighted, Save As and the check box off,
    // Rename and Show on. A personal library's highlighted row turns them all on.
    void appleLibraryControls()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.apple, "Weather.wdgt");
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.sandbox, "Notes.wdgt");
        w.open();
        w.choose(ManagerWin::AppleWidgets);
        QCOMPARE(w.column(0), QStringList{"Weather.wdgt"});
        QVERIFY(w.clickRow("Weather.wdgt"));
        QVERIFY(!w.control("SaveButton")->isEnabled());
        QVERIFY(!w.control("EnableBox")->isEnabled());
        QVERIFY(w.control("PushButton1")->isEnabled());
        QVERIFY(w.control("ShowButton")->isEnabled());
        // Each pass goes through the Apple Widget Library first, so the controls that stay off
        // there must be turned on anew by the row clicked in the personal library.
        for (int library : {ManagerWin::PersonalSandbox, ManagerWin::PersonalWidgets}) {
            w.choose(ManagerWin::AppleWidgets);
            w.choose(library);
            // value(0) gives an empty name when the list has no rows, where at(0) would be out of
            // range.
            QVERIFY(w.clickRow(w.column(0).value(0)));
            QVERIFY(w.control("SaveButton")->isEnabled());
            QVERIFY(w.control("EnableBox")->isEnabled());
            QVERIFY(w.control("PushButton1")->isEnabled());
        }
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // A library that cannot be listed (no volume has Library/Widgets, the everyday case on
    // Linux) shows its message once and no row of the library listed before: the list and the
    // group are empty, Rename, Save As and the box are off and clicks on them ask and change
    // nothing. A library chosen then is listed as ever, with no message.
    void aLibraryThatCannotBeListedShowsNoRows()
    {
        ManagerWorld w(false);
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        w.open();
        // A highlighted row first fills the name, the date and the tick, so finding them empty
        // below proves that they were cleared.
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.pick(ManagerWin::AppleWidgets);
        // The popup stays on the library that failed and does not fall back to the one listed
        // before.
        QCOMPARE(w.control<QComboBox>("PopupMenu1")->currentIndex(), int(ManagerWin::AppleWidgets));
        QCOMPARE(w.dialogs.messages, QStringList{"error in loadlibrary in ManagerWin"});
        QCOMPARE(w.list()->topLevelItemCount(), 0);
        QCOMPARE(w.text("Nametext"), QString());
        QCOMPARE(w.text("modDateText"), QString());
        QVERIFY(!w.control<QCheckBox>("EnableBox")->isChecked());
        for (const char* control : {"EnableBox", "PushButton1", "SaveButton"})
            QVERIFY2(!w.control(control)->isEnabled(), control);

        // The snapshot covers the world's whole folder, so a change in any library under it would
        // show.
        const QStringList before = ManagerWorld::snapshot(w.dir.path());
        // One answer waits for each of the two buttons: if a press did ask, it would get a usable
        // name and the change would show on disk, instead of passing unnoticed as a cancelled
        // dialog might.
        w.dialogs.answers = {w.personal + "/Moved.wdgt", w.personal + "/Moved.wdgt"};
        w.press("PushButton1");
        w.press("SaveButton");
        w.clickEnableBox();
        QVERIFY(w.dialogs.fileRequests.isEmpty());
        // Still the one message from choosing the library: the three clicks added none.
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(ManagerWorld::snapshot(w.dir.path()), before);

        w.pick(ManagerWin::PersonalWidgets);
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.clickRow("Clock.wdgt"));
        QVERIFY(w.control("SaveButton")->isEnabled());
    }

    // A click on any cell fills the three fields and selects the row; nothing is renamed.
    void cellClick_data()
    {
        QTest::addColumn<QString>("name");
        // The column clicked: 0 the name, 1 the date, 2 the state. The path column is hidden and
        // cannot be clicked.
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("enabled row, name cell") << "Clock.wdgt" << 0 << true;
        QTest::newRow("enabled row, state cell") << "Clock.wdgt" << 2 << true;
        QTest::newRow("disabled row, date cell") << "Notes.wdgt1" << 1 << false;
    }

    void cellClick()
    {
        QFETCH(QString, name);
        QFETCH(int, cell);
        QFETCH(bool, ticked);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.personal, "Notes.wdgt1");
        w.open();
        auto* box = w.control<QCheckBox>("EnableBox");
        // The box starts with the opposite value, so the right tick afterwards can only come from
        // the click on the row. setChecked emits no clicked signal, so it does not count as a
        // user's click on the box.
        box->setChecked(!ticked);
        const QStringList before = TestFiles::tree(w.personal);
        QVERIFY(w.clickRow(name, cell));
        const int row = w.rowOf(name);
        QCOMPARE(w.text("Nametext"), name);
        QCOMPARE(w.text("modDateText"), w.column(1).at(row));
        QCOMPARE(box->isChecked(), ticked);
        // With nothing selected, value(0) is a null pointer and the index is -1, so the comparison
        // fails instead of the test crashing.
        QCOMPARE(w.list()->indexOfTopLevelItem(w.list()->selectedItems().value(0)), row);
        QCOMPARE(TestFiles::tree(w.personal), before);

        // Another library leaves no row highlighted, and the group shows no widget.
        w.choose(ManagerWin::PersonalSandbox);
        QCOMPARE(w.text("Nametext"), QString());
        QVERIFY(!box->isChecked());
        // Coming back lists the same rows, but the earlier highlight is not remembered.
        w.choose(ManagerWin::PersonalWidgets);
        QCOMPARE(w.list()->selectedItems().size(), 0);
        QCOMPARE(w.text("modDateText"), QString());
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // New.wdgt is added while the window is open and must stay missing from the list: showing the
    // window again neither makes a second one nor fills the list anew, and the highlighted row is
    // kept.
    void showingAgainKeepsTheWindow()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWin* window = w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        ManagerWorld::makeBundle(w.personal, "New.wdgt");
        ManagerWin::instance()->Show();
        QCOMPARE(ManagerWin::instance(), window);
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
    }

    // W alone must leave the window open; only with the modifier does it close. Qt's
    // ControlModifier stands for the Command key on macOS and for Ctrl elsewhere.
    void commandW()
    {
        ManagerWorld w;
        ManagerWin* window = w.open();
        QTest::keyClick(w.list(), Qt::Key_W);
        QVERIFY(window->isVisible());
        QTest::keyClick(w.list(), Qt::Key_W, Qt::ControlModifier);
        // A deferred delete waits for the event loop, which a test function does not return to
        // here, so it is delivered by hand before the instance is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ManagerWin::hasInstance());
        // The next use starts afresh.
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        // The first window opened on an empty library, so the row for Clock.wdgt shows that the
        // new window read the folder itself.
        w.open();
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
    }
};

QB_REGISTER_TEST(ManagerListingTest)
#include "ManagerListingTest.moc"
