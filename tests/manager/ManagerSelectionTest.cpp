// The group's fields follow the highlighted row however it was chosen: by a click of any mouse
// button, by the keys or by dragging the mouse; Rename, Save As and the check box then act on the
// widget named there. While no row is highlighted the group shows no widget and those three are
// off.
#include "ManagerWorld.h"
#include "support/RowMouse.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Files.h"

#include <QApplication>
#include <QMouseEvent>

#include <cerrno>

class ManagerSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // A click of any button on a row highlights it and fills the name, the date and the box from
    // it, as the left button does; nothing is renamed.
    void everyButtonFillsTheFields_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("left, a disabled widget") << int(Qt::LeftButton) << "Notes.wdgt1";
        QTest::newRow("right, a disabled widget") << int(Qt::RightButton) << "Notes.wdgt1";
        QTest::newRow("middle, a disabled widget") << int(Qt::MiddleButton) << "Notes.wdgt1";
        QTest::newRow("right, an enabled widget") << int(Qt::RightButton) << "Clock.wdgt";
        QTest::newRow("middle, an enabled widget") << int(Qt::MiddleButton) << "Clock.wdgt";
    }

    void everyButtonFillsTheFields()
    {
        QFETCH(int, button);
        QFETCH(QString, clicked);
        ManagerWorld w;
        for (const char* name : {"Alarm.wdgt", "Clock.wdgt", "Notes.wdgt1"})
            ManagerWorld::makeBundle(w.personal, QString::fromLatin1(name));
        w.open();
        const QStringList before = ManagerWorld::snapshot(w.personal);
        // First the other kind of row, with the left button: the box shows the other state.
        QVERIFY(w.clickRow(clicked == QLatin1String("Clock.wdgt") ? QStringLiteral("Notes.wdgt1") : QStringLiteral("Alarm.wdgt")));
        const int row = w.rowOf(clicked);
        RowMouse::click(w.list(), row, Qt::MouseButton(button));
        QCOMPARE(w.list()->indexOfTopLevelItem(w.list()->selectedItems().value(0)), row);
        QCOMPARE(w.text("Nametext"), clicked);
        QCOMPARE(w.text("modDateText"), w.column(1).at(row));
        QCOMPARE(w.control<QCheckBox>("EnableBox")->isChecked(), w.column(2).at(row) == QLatin1String("Enabled"));
        QCOMPARE(ManagerWorld::snapshot(w.personal), before);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // Each key that moves the highlight fills the name, the date and the box as a click on the
    // new row does; nothing is renamed.
    void keysFillTheFields_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Down") << "Alarm.wdgt" << int(Qt::Key_Down) << "Clock.wdgt";
        QTest::newRow("Down to a disabled widget") << "Clock.wdgt" << int(Qt::Key_Down) << "Notes.wdgt1";
        QTest::newRow("Up") << "Notes.wdgt1" << int(Qt::Key_Up) << "Clock.wdgt";
        QTest::newRow("End") << "Alarm.wdgt" << int(Qt::Key_End) << "Notes.wdgt1";
        QTest::newRow("Home") << "Notes.wdgt1" << int(Qt::Key_Home) << "Alarm.wdgt";
        QTest::newRow("Page Down") << "Alarm.wdgt" << int(Qt::Key_PageDown) << "Notes.wdgt1";
        QTest::newRow("Page Up") << "Notes.wdgt1" << int(Qt::Key_PageUp) << "Alarm.wdgt";
        QTest::newRow("a name's first letter") << "Alarm.wdgt" << int(Qt::Key_C) << "Clock.wdgt";
        QTest::newRow("Up at the top moves nothing") << "Alarm.wdgt" << int(Qt::Key_Up) << "Alarm.wdgt";
    }

    void keysFillTheFields()
    {
        QFETCH(QString, clicked);
        QFETCH(int, key);
        QFETCH(QString, shown);
        ManagerWorld w;
        for (const char* name : {"Alarm.wdgt", "Clock.wdgt", "Notes.wdgt1"})
            ManagerWorld::makeBundle(w.personal, QString::fromLatin1(name));
        w.open();
        const QStringList before = ManagerWorld::snapshot(w.personal);
        QVERIFY(w.clickRow(clicked));
        QTest::keyClick(w.list(), Qt::Key(key));
        const int row = w.rowOf(shown);
        QCOMPARE(w.list()->indexOfTopLevelItem(w.list()->selectedItems().value(0)), row);
        QCOMPARE(w.text("Nametext"), shown);
        QCOMPARE(w.text("modDateText"), w.column(1).at(row));
        QCOMPARE(w.control<QCheckBox>("EnableBox")->isChecked(), w.column(2).at(row) == QLatin1String("Enabled"));
        QCOMPARE(ManagerWorld::snapshot(w.personal), before);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // A row chosen by dragging the mouse over the list with its button held is shown as well.
    void dragFillsTheFields()
    {
        ManagerWorld w;
        for (const char* name : {"Alarm.wdgt", "Clock.wdgt", "Notes.wdgt1"})
            ManagerWorld::makeBundle(w.personal, QString::fromLatin1(name));
        w.open();
        RowMouse::send(w.list(), QEvent::MouseButtonPress, 0);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Alarm.wdgt"));
        RowMouse::send(w.list(), QEvent::MouseMove, 1);
        RowMouse::send(w.list(), QEvent::MouseMove, 2);
        RowMouse::send(w.list(), QEvent::MouseButtonRelease, 2);
        QCOMPARE(w.list()->indexOfTopLevelItem(w.list()->selectedItems().value(0)), 2);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Notes.wdgt1"));
        QCOMPARE(w.text("modDateText"), w.column(1).at(2));
        QVERIFY(!w.control<QCheckBox>("EnableBox")->isChecked());
    }

    // After a left click on one row, the next row highlighted by another road: each button acts
    // on the widget that is highlighted and named, and the other stays as it was.
    void buttonsActOnTheHighlightedRow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("after");   // the library's entries then
        const struct {
            const char* action;
            QStringList after;
        } actions[] = {
            {"PushButton1", {"Alarm.wdgt", "Moved.wdgt"}},
            {"SaveButton", {"Alarm.wdgt", "Clock.wdgt", "Moved.wdgt"}},
            {"EnableBox", {"Alarm.wdgt", "Clock.wdgt1"}},
        };
        for (const char* road : {"Down", "right click", "middle click", "drag"})
            for (const auto& a : actions)
                QTest::addRow("%s, %s", road, a.action) << road << a.action << a.after;
    }

    void buttonsActOnTheHighlightedRow()
    {
        QFETCH(QString, road);
        QFETCH(QString, action);
        QFETCH(QStringList, after);
        ManagerWorld w;
        const QString alarm = ManagerWorld::makeBundle(w.personal, "Alarm.wdgt");
        ManagerWorld::write(alarm + "/alarm-only", "mine");
        const QStringList alarmContents = ManagerWorld::snapshot(alarm);
        const QStringList clockContents = ManagerWorld::snapshot(ManagerWorld::makeBundle(w.personal, "Clock.wdgt"));
        w.open();
        QVERIFY(w.clickRow("Alarm.wdgt"));
        if (road == QLatin1String("Down")) {
            QTest::keyClick(w.list(), Qt::Key_Down);
        } else if (road == QLatin1String("right click")) {
            RowMouse::click(w.list(), 1, Qt::RightButton);
        } else if (road == QLatin1String("middle click")) {
            RowMouse::click(w.list(), 1, Qt::MiddleButton);
        } else {
            RowMouse::send(w.list(), QEvent::MouseButtonPress, 0);
            RowMouse::send(w.list(), QEvent::MouseMove, 1);
            RowMouse::send(w.list(), QEvent::MouseButtonRelease, 1);
        }
        QCOMPARE(w.list()->indexOfTopLevelItem(w.list()->selectedItems().value(0)), 1);
        w.dialogs.answers.push_back(w.personal + "/Moved.wdgt");
        if (action == QLatin1String("EnableBox"))
            w.clickEnableBox();
        else
            w.press(action.toLatin1().constData());
        QVERIFY(w.dialogs.messages.isEmpty());
        if (!w.dialogs.fileRequests.isEmpty())
            QCOMPARE(w.dialogs.fileRequests.first().defaultName, QStringLiteral("1Clock.wdgt"));
        QCOMPARE(Entries::names(w.personal), after);
        QCOMPARE(ManagerWorld::snapshot(alarm), alarmContents);
        QCOMPARE(ManagerWorld::snapshot(w.personal + "/" + after.last()), clockContents);
    }

    // After a change that succeeded the library is listed anew and the entry the change made is
    // highlighted when the list holds it, else the entry acted on when it still is there, else
    // none; the group shows the highlighted row (its name, date and state, the box on in a
    // personal library), so the next click acts on it at once.
    void aChangeHighlightsWhatItMade_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("action");        // the control clicked
        QTest::addColumn<QString>("answer");        // the save dialog's, relative to the home folder
        QTest::addColumn<QStringList>("listed");    // the list then
        QTest::addColumn<QString>("highlighted");   // "" for none
        const int personal = ManagerWin::PersonalWidgets;
        const int sandbox = ManagerWin::PersonalSandbox;
        const int apple = ManagerWin::AppleWidgets;
        const QStringList two{"Alarm.wdgt", "Clock.wdgt"};
        QTest::newRow("the box: disabled") << personal << two << "Clock.wdgt" << "EnableBox" << ""
                                           << QStringList{"Alarm.wdgt", "Clock.wdgt1"} << "Clock.wdgt1";
        QTest::newRow("the box: enabled, in the sandbox")
            << sandbox << QStringList{"My.Clock.wdgt1", "Notes"} << "My.Clock.wdgt1" << "EnableBox" << ""
            << QStringList{"My.wdgt", "Notes"} << "My.wdgt";
        QTest::newRow("the box: nothing to rename") << personal << QStringList{"Alarm.wdgt", "Notes"} << "Notes"
                                                    << "EnableBox" << "" << QStringList{"Alarm.wdgt", "Notes"}
                                                    << "Notes";
        QTest::newRow("Rename in its own folder") << personal << two << "Clock.wdgt" << "PushButton1"
                                                  << "Library/Widgets/Zoo.wdgt"
                                                  << QStringList{"Alarm.wdgt", "Zoo.wdgt"} << "Zoo.wdgt";
        QTest::newRow("Rename, the folder named through a link") << personal << two << "Alarm.wdgt" << "PushButton1"
                                                                 << "Link/Widgets/Bell.wdgt"
                                                                 << QStringList{"Bell.wdgt", "Clock.wdgt"}
                                                                 << "Bell.wdgt";
        QTest::newRow("Rename into another library") << sandbox << two << "Clock.wdgt" << "PushButton1"
                                                     << "Library/Widgets/Clock.wdgt"
                                                     << QStringList{"Alarm.wdgt"} << "";
        QTest::newRow("Rename in the Apple Widget Library") << apple << two << "Alarm.wdgt" << "PushButton1"
                                                            << "../volume0/Library/Widgets/Bell.wdgt"
                                                            << QStringList{"Bell.wdgt", "Clock.wdgt"}
                                                            << "Bell.wdgt";
        QTest::newRow("Save As in the library listed") << personal << two << "Clock.wdgt" << "SaveButton"
                                                       << "Library/Widgets/Copy.wdgt"
                                                       << QStringList{"Alarm.wdgt", "Clock.wdgt", "Copy.wdgt"}
                                                       << "Copy.wdgt";
        QTest::newRow("Save As into another library") << sandbox << two << "Clock.wdgt" << "SaveButton"
                                                      << "Library/Widgets/Copy.wdgt" << two << "Clock.wdgt";
    }

    void aChangeHighlightsWhatItMade()
    {
        QFETCH(int, library);
        QFETCH(QStringList, entries);
        QFETCH(QString, clicked);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(QStringList, listed);
        QFETCH(QString, highlighted);
        ManagerWorld w;
        const QString folder = library == ManagerWin::PersonalWidgets ? w.personal
                             : library == ManagerWin::PersonalSandbox ? w.sandbox
                                                                      : w.apple;
        for (const QString& name : std::as_const(entries))
            ManagerWorld::makeBundle(folder, name);
        QVERIFY(QFile::link(w.home + "/Library", w.home + "/Link"));
        w.open();
        w.pick(library);
        QVERIFY(w.clickRow(clicked));
        if (!answer.isEmpty())
            w.dialogs.answers.push_back(QDir::cleanPath(w.home + "/" + answer));
        if (action == QLatin1String("EnableBox"))
            w.clickEnableBox();
        else
            w.press(action.toLatin1().constData());
        QCOMPARE(w.dialogs.messages, QStringList());
        QVERIFY(w.dialogs.answers.empty());
        QCOMPARE(w.column(0), listed);

        const QList<QTreeWidgetItem*> selected = w.list()->selectedItems();
        QCOMPARE(selected.size(), highlighted.isEmpty() ? 0 : 1);
        const int row = w.rowOf(highlighted);
        auto* box = w.control<QCheckBox>("EnableBox");
        QCOMPARE(w.text("Nametext"), highlighted);
        QCOMPARE(w.text("modDateText"), highlighted.isEmpty() ? QString() : w.column(1).at(row));
        QCOMPARE(box->isChecked(), !highlighted.isEmpty() && w.column(2).at(row) == QLatin1String("Enabled"));
        QCOMPARE(box->isEnabled(), !highlighted.isEmpty() && library != ManagerWin::AppleWidgets);
        QCOMPARE(w.control("PushButton1")->isEnabled(), !highlighted.isEmpty());
        QCOMPARE(w.control("SaveButton")->isEnabled(), !highlighted.isEmpty() && library != ManagerWin::AppleWidgets);
        if (!highlighted.isEmpty()) {
            QCOMPARE(selected.first()->text(0), highlighted);
            QCOMPARE(selected.first()->text(3), folder + "/" + highlighted);
        }
    }

    // A change that fails leaves the row acted on highlighted, and the group shows that row as
    // it is on disk (never the name that was asked for); nothing on disk changes.
    void aFailedChangeLeavesTheRowShown_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        const QString taken = QStringLiteral("Error code: %1 %2").arg(EEXIST).arg(Files::errorText(EEXIST));
        const QString changeFailed = QStringLiteral("Error in managerwin.ChangeButton");
        QTest::newRow("the box: the disabled name taken") << "Clock.wdgt" << "EnableBox" << taken;
        QTest::newRow("the box: the enabled name taken") << "My.Clock.wdgt1" << "EnableBox" << taken;
        QTest::newRow("Rename: the name taken") << "Clock.wdgt" << "PushButton1" << changeFailed;
        QTest::newRow("Save As: the name taken") << "Clock.wdgt" << "SaveButton" << changeFailed;
    }

    void aFailedChangeLeavesTheRowShown()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, action);
        QFETCH(QString, message);
        ManagerWorld w;
        for (const char* name : {"Clock.wdgt", "Clock.wdgt1", "My.Clock.wdgt1", "My.wdgt"})
            ManagerWorld::makeBundle(w.personal, QString::fromLatin1(name));
        const QStringList before = ManagerWorld::snapshot(w.personal);
        w.open();
        QVERIFY(w.clickRow(clicked));
        const int row = w.rowOf(clicked);
        const bool enabled = w.column(2).at(row) == QLatin1String("Enabled");
        w.dialogs.answers.push_back(w.personal + "/Clock.wdgt1");
        if (action == QLatin1String("EnableBox"))
            w.clickEnableBox();
        else
            w.press(action.toLatin1().constData());
        QCOMPARE(w.dialogs.messages, QStringList{message});
        QCOMPARE(ManagerWorld::snapshot(w.personal), before);
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.list()->selectedItems().first()->text(0), clicked);
        QCOMPARE(w.text("Nametext"), clicked);
        QCOMPARE(w.text("modDateText"), w.column(1).at(row));
        auto* box = w.control<QCheckBox>("EnableBox");
        QCOMPARE(box->isChecked(), enabled);
        QVERIFY(box->isEnabled());
    }

    // Each way of leaving no row highlighted (a change whose entries are no longer listed among
    // them): the group then shows no widget (no name, no date,
    // the box unticked), Enabled, Rename and Save As are off and a click on them changes nothing
    // and asks nothing; Show still acts. A row highlighted again turns them on, showing it.
    void noRowHighlighted_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"a fresh window", "Ctrl+click on the highlighted row", "Rename into another library",
                                 "another library chosen"})
            QTest::newRow(road) << road;
    }

    void noRowHighlighted()
    {
        QFETCH(QString, road);
        ManagerWorld w;
        for (const char* name : {"Alarm.wdgt", "Clock.wdgt"})
            ManagerWorld::makeBundle(w.personal, QString::fromLatin1(name));
        ManagerWorld::makeBundle(w.sandbox, "Notes.wdgt");
        w.open();
        if (road != QLatin1String("a fresh window")) {
            QVERIFY(w.clickRow("Clock.wdgt"));
            QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
            // Moved out of the library listed: neither the entry made nor the one acted on is listed.
            w.dialogs.answers.push_back(w.sandbox + "/Moved.wdgt");
        }
        if (road == QLatin1String("Ctrl+click on the highlighted row"))
            QVERIFY(w.clickRow("Clock.wdgt", 1, Qt::ControlModifier));
        else if (road == QLatin1String("Rename into another library"))
            w.press("PushButton1");
        else if (road == QLatin1String("another library chosen"))
            w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(w.list()->selectedItems().size(), 0);

        auto* box = w.control<QCheckBox>("EnableBox");
        QCOMPARE(w.text("Nametext"), QString());
        QCOMPARE(w.text("modDateText"), QString());
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
        QVERIFY(!w.control("PushButton1")->isEnabled());
        QVERIFY(!w.control("SaveButton")->isEnabled());
        QVERIFY(w.control("ShowButton")->isEnabled());

        const QStringList before = ManagerWorld::snapshot(w.home);
        const qsizetype asked = w.dialogs.fileRequests.size();
        w.dialogs.answers = {w.personal + "/Other.wdgt", w.personal + "/Other.wdgt"};
        w.clickEnableBox();
        w.press("PushButton1");
        w.press("SaveButton");
        QCOMPARE(w.dialogs.fileRequests.size(), asked);
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(ManagerWorld::snapshot(w.home), before);
        QVERIFY(!box->isChecked());
        QCOMPARE(w.text("Nametext"), QString());
        w.press("ShowButton");
        QCOMPARE(w.opened.size(), 1);

        // A row highlighted again is shown, and the buttons act on it.
        const QString name = w.column(0).value(0);
        QVERIFY(w.clickRow(name));
        QCOMPARE(w.text("Nametext"), name);
        QCOMPARE(w.text("modDateText"), w.column(1).at(0));
        QCOMPARE(box->isChecked(), w.column(2).at(0) == QLatin1String("Enabled"));
        for (const char* control : {"EnableBox", "PushButton1", "SaveButton"})
            QVERIFY2(w.control(control)->isEnabled(), control);
    }
};

QB_REGISTER_TEST(ManagerSelectionTest)
#include "ManagerSelectionTest.moc"
