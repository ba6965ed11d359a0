// The group's fields follow the highlighted row however it was chosen: by a click, by the keys or
// by dragging the mouse; Rename, Save As and the check box then act on the widget named there.
#include "ManagerWorld.h"
#include "support/RowMouse.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"

#include <QApplication>
#include <QMouseEvent>

class ManagerSelectionTest : public QObject {
    Q_OBJECT

private slots:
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

    // After a click on one row and Down to the next, each button acts on the widget that is
    // highlighted and named, and the other stays as it was.
    void buttonsActOnTheHighlightedRow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("after");   // the library's entries then
        QTest::newRow("Rename") << "PushButton1" << QStringList{"Alarm.wdgt", "Moved.wdgt"};
        QTest::newRow("Save As") << "SaveButton" << QStringList{"Alarm.wdgt", "Clock.wdgt", "Moved.wdgt"};
        QTest::newRow("Enabled unticked") << "EnableBox" << QStringList{"Alarm.wdgt", "Clock.wdgt1"};
    }

    void buttonsActOnTheHighlightedRow()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, after);
        ManagerWorld w;
        const QString alarm = ManagerWorld::makeBundle(w.personal, "Alarm.wdgt");
        ManagerWorld::write(alarm + "/alarm-only", "mine");
        const QStringList alarmContents = ManagerWorld::snapshot(alarm);
        const QStringList clockContents = ManagerWorld::snapshot(ManagerWorld::makeBundle(w.personal, "Clock.wdgt"));
        w.open();
        QVERIFY(w.clickRow("Alarm.wdgt"));
        QTest::keyClick(w.list(), Qt::Key_Down);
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
};

QB_REGISTER_TEST(ManagerSelectionTest)
#include "ManagerSelectionTest.moc"
