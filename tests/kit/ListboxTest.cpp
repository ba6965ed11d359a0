// The list control's cell-click hook: every click reaches it once, a double click as two clicks.
#include "RowMouse.h"
#include "TestRegistry.h"

#include "kit/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

class ListboxTest : public QObject {
    Q_OBJECT
private slots:
    // The window system delivers a double click as press, release, double-click, release
    // (widgets on X11), or with the second press before the double-click event: either way the
    // hook sees two clicks, whatever it answers.
    void doubleClickIsTwoClicks_data()
    {
        QTest::addColumn<bool>("secondPress");
        QTest::addColumn<bool>("hookHandles");
        QTest::newRow("double-click event as the second press, hook keeps the clicks") << false << true;
        QTest::newRow("double-click event as the second press, list handles them") << false << false;
        QTest::newRow("second press, then the double-click event, hook keeps the clicks") << true << true;
        QTest::newRow("second press, then the double-click event, list handles them") << true << false;
    }
    void doubleClickIsTwoClicks()
    {
        QFETCH(bool, secondPress);
        QFETCH(bool, hookHandles);
        auto box = std::make_unique<Listbox>();
        box->resize(200, 200);
        for (const char* name : {"one", "two", "three"})
            box->AddRow(QString::fromLatin1(name));
        box->show();
        QList<int> clicks;
        box->CellClick = [&](int row, int, int, int) {
            clicks.append(row);
            return hookHandles;
        };
        doubleClick(box.get(), 1, secondPress);
        QCOMPARE(clicks, QList<int>({1, 1}));
        // One more single click is the third.
        RowMouse::send(box.get(), QEvent::MouseButtonPress, 2);
        RowMouse::send(box.get(), QEvent::MouseButtonRelease, 2);
        QCOMPARE(clicks, QList<int>({1, 1, 2}));
    }

    // A hook that lists other rows and leaves the click to the list: the row that then lies
    // under the mouse was never clicked and is not selected; a double click's second click
    // only selects it.
    void clickThatRefillsSelectsNothing_data()
    {
        QTest::addColumn<bool>("secondPress");
        QTest::newRow("double-click event as the second press") << false;
        QTest::newRow("second press, then the double-click event") << true;
    }
    void clickThatRefillsSelectsNothing()
    {
        QFETCH(bool, secondPress);
        auto box = std::make_unique<Listbox>();
        box->resize(200, 200);
        box->AddRow(QStringLiteral("folder"));
        box->AddRow(QStringLiteral("file"));
        box->show();
        box->setListIndex(0);
        QList<int> clicks;
        bool refilled = false;
        box->CellClick = [&](int row, int, int, int) {
            clicks.append(row);
            if (row != box->ListIndex()) {
                box->setListIndex(row);
                return true;
            }
            box->clear();   // "opens" the folder: its entries are listed
            box->AddRow(QStringLiteral("inner"));
            box->AddRow(QStringLiteral("other"));
            refilled = true;
            return false;
        };
        RowMouse::send(box.get(), QEvent::MouseButtonPress, 0);
        RowMouse::send(box.get(), QEvent::MouseButtonRelease, 0);
        QVERIFY(refilled);
        QCOMPARE(box->ListIndex(), -1);
        box->setListIndex(1);
        box->CellClick = [&](int row, int, int, int) {   // a selected row opens the folder again
            clicks.append(row);
            if (row != box->ListIndex()) {
                box->setListIndex(row);
                return true;
            }
            box->clear();
            box->AddRow(QStringLiteral("deeper"));
            box->AddRow(QStringLiteral("more"));
            return false;
        };
        doubleClick(box.get(), 1, secondPress);
        QCOMPARE(clicks, QList<int>({0, 1, 1}));
        QCOMPARE(box->cell(1, 0), QStringLiteral("more"));
        QCOMPARE(box->ListIndex(), 1);
    }

private:
    static void doubleClick(Listbox* box, int row, bool secondPress)
    {
        RowMouse::send(box, QEvent::MouseButtonPress, row);
        RowMouse::send(box, QEvent::MouseButtonRelease, row);
        if (secondPress)
            RowMouse::send(box, QEvent::MouseButtonPress, row);
        RowMouse::send(box, QEvent::MouseButtonDblClick, row);
        RowMouse::send(box, QEvent::MouseButtonRelease, row);
    }
};

QB_REGISTER_TEST(ListboxTest)
#include "ListboxTest.moc"
