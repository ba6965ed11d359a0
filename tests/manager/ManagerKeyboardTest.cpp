// A change made from the keyboard leaves the focus where the user can go on: on the control that
// made it when the list shows a row highlighted again, else on the list, never on a button the
// user did not choose (Show would open the library in the file manager at the next Space).
#include "ManagerWorld.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Files.h"

#include <QApplication>

#include <cerrno>

namespace {
QString focusedName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

QString highlightedName(const ManagerWorld& w)
{
    const QList<QTreeWidgetItem*> selected = w.list()->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// Tab from the focused control, as the user does, until the control is reached.
bool tabTo(const QString& control)
{
    for (int i = 0; i < 8 && focusedName() != control; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return focusedName() == control;
}
}

class ManagerKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: the first entry clicked, then Tab to the control and Space, or a click on it (the
    // click focuses it), once per name in "highlighted", the row highlighted after that press.
    void focusAfterAChange_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<QStringList>("entries");       // the library's before; the first is clicked
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QStringList>("answers");       // the save dialog's, relative to the home folder
        QTest::addColumn<QStringList>("highlighted");   // after each press; "" for none
        QTest::addColumn<QStringList>("after");         // the library's entries at the end
        QTest::addColumn<QString>("focused");           // after each press
        QTest::addColumn<QString>("message");           // "" for none
        const int personal = ManagerWin::PersonalWidgets;
        const QStringList clock{"Clock.wdgt"};
        QTest::newRow("the box: disabled, then enabled")
            << personal << clock << "EnableBox" << false << QStringList()
            << QStringList{"Clock.wdgt1", "Clock.wdgt"} << clock << "EnableBox" << "";
        QTest::newRow("the box, clicked: disabled, then enabled")
            << personal << clock << "EnableBox" << true << QStringList()
            << QStringList{"Clock.wdgt1", "Clock.wdgt"} << clock << "EnableBox" << "";
        QTest::newRow("Rename, twice")
            << personal << clock << "PushButton1" << false
            << QStringList{"Library/Widgets/Zoo.wdgt", "Library/Widgets/Bell.wdgt"}
            << QStringList{"Zoo.wdgt", "Bell.wdgt"} << QStringList{"Bell.wdgt"} << "PushButton1" << "";
        QTest::newRow("Save As, twice")
            << personal << clock << "SaveButton" << false
            << QStringList{"Library/Widgets/Copy.wdgt", "Library/Widgets/Copy2.wdgt"}
            << QStringList{"Copy.wdgt", "Copy2.wdgt"} << QStringList{"Clock.wdgt", "Copy.wdgt", "Copy2.wdgt"}
            << "SaveButton" << "";
        QTest::newRow("Rename into another library: the list")
            << int(ManagerWin::PersonalSandbox) << clock << "PushButton1" << false
            << QStringList{"Library/Widgets/Clock.wdgt"} << QStringList{""} << QStringList() << "LibraryBox" << "";
        QTest::newRow("the box: the disabled name taken")
            << personal << QStringList{"Clock.wdgt", "Clock.wdgt1"} << "EnableBox" << false
            << QStringList() << QStringList{"Clock.wdgt"} << QStringList{"Clock.wdgt", "Clock.wdgt1"} << "EnableBox"
            << QStringLiteral("Error code: %1 %2").arg(EEXIST).arg(Files::errorText(EEXIST));
    }

    void focusAfterAChange()
    {
        QFETCH(int, library);
        QFETCH(QStringList, entries);
        QFETCH(QString, control);
        QFETCH(bool, byMouse);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, highlighted);
        QFETCH(QStringList, after);
        QFETCH(QString, focused);
        QFETCH(QString, message);
        ManagerWorld w;
        const QString folder = library == ManagerWin::PersonalWidgets ? w.personal : w.sandbox;
        for (const QString& name : std::as_const(entries))
            ManagerWorld::makeBundle(folder, name);
        for (const QString& answer : std::as_const(answers))
            w.dialogs.answers.push_back(w.home + "/" + answer);
        w.open();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.pick(library);
        QVERIFY(w.clickRow(entries.first()));
        if (!byMouse)
            QVERIFY(tabTo(control));

        for (const QString& name : std::as_const(highlighted)) {
            if (!byMouse)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            else if (control == QLatin1String("EnableBox"))
                w.clickEnableBox();
            else
                w.press(control.toLatin1().constData());
            QCOMPARE(highlightedName(w), name);
            QCOMPARE(focusedName(), focused);
        }
        QVERIFY(w.dialogs.answers.empty());
        QCOMPARE(w.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Entries::names(folder), after);
        QCOMPARE(w.opened, QStringList());
    }
};

QB_REGISTER_TEST(ManagerKeyboardTest)
#include "ManagerKeyboardTest.moc"
