// The list control's cell-click hook: every click reaches it once, a double click as two clicks.
#include "TestRegistry.h"

#include "app/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

namespace {
// Sends one mouse event of the left button at the centre of a row, as the window system does.
void send(Listbox* box, QEvent::Type type, int row)
{
    const QPointF at = box->visualItemRect(box->topLevelItem(row)).center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, box->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &event);
}
}

class ListboxTest : public QObject {
    Q_OBJECT
private slots:
    // Qt delivers a double click as press, release, press, double-click, release: the hook sees
    // two clicks, whatever it answers.
    void doubleClickIsTwoClicks_data()
    {
        QTest::addColumn<bool>("hookHandles");
        QTest::newRow("the hook keeps the clicks from the list") << true;
        QTest::newRow("the list handles the clicks") << false;
    }
    void doubleClickIsTwoClicks()
    {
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
        send(box.get(), QEvent::MouseButtonPress, 1);
        send(box.get(), QEvent::MouseButtonRelease, 1);
        send(box.get(), QEvent::MouseButtonPress, 1);
        send(box.get(), QEvent::MouseButtonDblClick, 1);
        send(box.get(), QEvent::MouseButtonRelease, 1);
        QCOMPARE(clicks, QList<int>({1, 1}));
        // One more single click is the third.
        send(box.get(), QEvent::MouseButtonPress, 2);
        send(box.get(), QEvent::MouseButtonRelease, 2);
        QCOMPARE(clicks, QList<int>({1, 1, 2}));
    }

    // A hook that lists other rows and leaves the click to the list: the row that then lies
    // under the mouse was never clicked and is not selected; the next click only selects it.
    void clickThatRefillsSelectsNothing()
    {
        auto box = std::make_unique<Listbox>();
        box->resize(200, 200);
        box->AddRow(QStringLiteral("folder"));
        box->AddRow(QStringLiteral("file"));
        box->show();
        box->setListIndex(0);
        QList<int> clicks;
        box->CellClick = [&](int row, int, int, int) {
            clicks.append(row);
            if (row != box->ListIndex()) {
                box->setListIndex(row);
                return true;
            }
            box->clear();   // "opens" the folder: its entries are listed
            box->AddRow(QStringLiteral("inner"));
            box->AddRow(QStringLiteral("other"));
            return false;
        };
        send(box.get(), QEvent::MouseButtonPress, 0);
        send(box.get(), QEvent::MouseButtonRelease, 0);
        QCOMPARE(box->ListIndex(), -1);
        send(box.get(), QEvent::MouseButtonPress, 0);
        send(box.get(), QEvent::MouseButtonDblClick, 0);
        send(box.get(), QEvent::MouseButtonRelease, 0);
        QCOMPARE(clicks, QList<int>({0, 0}));
        QCOMPARE(box->cell(0, 0), QStringLiteral("inner"));
        QCOMPARE(box->ListIndex(), 0);
    }
};

QB_REGISTER_TEST(ListboxTest)
#include "ListboxTest.moc"
