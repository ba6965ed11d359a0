// The toolbar kit on its own: icons drawn through their masks, the layout in itemIndex order
// with the flexible space taking the free width, the overflow menu and the contextual click.
#include "TestRegistry.h"

#include "platform/ESToolbarButton.h"
#include "platform/ESToolbarController.h"
#include "platform/ESToolbarEndcap.h"
#include "platform/ESToolbarFlexibleSpace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
PicturePtr filled(int size, QColor colour)
{
    auto picture = std::make_shared<Picture>();
    picture->image = QImage(size, size, QImage::Format_ARGB32);
    picture->image.fill(colour);
    return picture;
}

// A bar with three buttons given out of order, a flexible space between the second and the
// third, an item left out of the bar (itemIndex 0) and an end cap.
struct Bar {
    QWidget window;
    ESToolbarController* bar = new ESToolbarController(&window);
    ESToolbarButton* first = new ESToolbarButton(bar);
    ESToolbarButton* third = new ESToolbarButton(bar);
    ESToolbarFlexibleSpace* space = new ESToolbarFlexibleSpace(bar);
    ESToolbarButton* second = new ESToolbarButton(bar);
    ESToolbarButton* outside = new ESToolbarButton(bar);
    ESToolbarEndcap* cap = new ESToolbarEndcap(bar);
    int asked = 0;

    explicit Bar(int width)
    {
        window.resize(width, 200);
        bar->setGeometry(0, 0, width, 59);
        cap->resize(16, 42);
        first->SetupButton(1, filled(32, Qt::red), nullptr, "First", "the first");
        second->SetupButton(2, filled(32, Qt::green), nullptr, "Second", "the second");
        third->SetupButton(4, filled(32, Qt::blue), nullptr, "Third & last", "the third");
        space->itemIndex = 3;
        space->GetSubWidth = [this] {
            ++asked;
            return 50;
        };
        outside->SetupButton(0, nullptr, nullptr, "Outside", "");
        outside->setGeometry(500, 300, 20, 20);
        window.show();
    }
    QStringList menu() const
    {
        QStringList texts;
        for (QAction* action : cap->overflowMenu()->actions())
            texts << action->text();
        return texts;
    }
};
}

class ESToolbarTest : public QObject {
    Q_OBJECT
private slots:
    // Mask black is opaque, white transparent, grey in between; a transparent mask pixel
    // counts as white. The icon's colour stays.
    void composeWithMask_data()
    {
        QTest::addColumn<QColor>("icon");
        QTest::addColumn<QColor>("mask");   // invalid: no mask
        QTest::addColumn<int>("maskSize");
        QTest::addColumn<int>("alpha");
        QTest::newRow("black") << QColor(Qt::red) << QColor(Qt::black) << 8 << 255;
        QTest::newRow("white") << QColor(Qt::red) << QColor(Qt::white) << 8 << 0;
        QTest::newRow("grey") << QColor(Qt::red) << QColor(128, 128, 128) << 8 << 127;
        QTest::newRow("transparent mask") << QColor(Qt::red) << QColor(0, 0, 0, 0) << 8 << 0;
        QTest::newRow("icon half transparent") << QColor(255, 0, 0, 100) << QColor(Qt::black) << 8 << 100;
        QTest::newRow("no mask") << QColor(255, 0, 0, 200) << QColor() << 8 << 200;
        QTest::newRow("mask of another size") << QColor(Qt::red) << QColor(Qt::black) << 32 << 255;
    }
    void composeWithMask()
    {
        QFETCH(QColor, icon);
        QFETCH(QColor, mask);
        QFETCH(int, maskSize);
        QFETCH(int, alpha);
        const QImage out = ::composeWithMask(filled(8, icon), mask.isValid() ? filled(maskSize, mask) : nullptr);
        QCOMPARE(out.size(), QSize(8, 8));
        const QRgb pixel = out.pixel(3, 5);
        QCOMPARE(qAlpha(pixel), alpha);
        if (alpha > 0)
            QCOMPARE(qRed(pixel), 255);
        QVERIFY(::composeWithMask(nullptr, filled(8, Qt::black)).isNull());
    }

    // Items left to right in itemIndex order; the flexible space gets the width left, so the
    // last item ends at the end cap, which stands at the right edge. Children with itemIndex 0
    // are no items of the bar.
    void layout()
    {
        Bar b(600);
        b.bar->InitWithView(0);
        QCOMPARE(b.asked, 1);
        const QList<ESToolbarItem*> expected{b.first, b.second, b.space, b.third};
        QCOMPARE(b.bar->items(), expected);
        QCOMPARE(b.cap->geometry().right(), 599);
        QCOMPARE(b.cap->width(), 16);
        QVERIFY(b.first->x() < b.second->x());
        QVERIFY(b.second->x() + b.second->width() <= b.space->x());
        QCOMPARE(b.space->x() + b.space->width() <= b.third->x(), true);
        QCOMPARE(b.third->x() + b.third->width(), b.cap->x());
        QVERIFY(b.space->width() > 100);
        QCOMPARE(b.outside->geometry(), QRect(500, 300, 20, 20));
        QVERIFY(b.bar->overflowItems().isEmpty());

        // Wider: the space takes the new width at once, as the bar follows its width.
        b.bar->resize(800, 59);
        QCOMPARE(b.cap->geometry().right(), 799);
        QCOMPARE(b.third->x() + b.third->width(), b.cap->x());
    }

    // Too narrow: the space shrinks to nothing and the items from the first that does not fit
    // on are listed in the end cap's menu, by caption; wider again, they come back.
    void overflow()
    {
        Bar b(600);
        b.bar->InitWithView(0);
        QVERIFY(!b.cap->overflowButton()->isVisible());
        const int needed = b.first->width() + b.second->width() + 24;
        b.bar->resize(needed + b.cap->width(), 59);
        QVERIFY(b.first->isVisible());
        QVERIFY(b.second->isVisible());
        QVERIFY(!b.third->isVisible());
        QCOMPARE(b.bar->overflowItems(), QList<ESToolbarItem*>{b.third});
        QCOMPARE(b.menu(), QStringList{"Third && last"});
        QVERIFY(b.cap->overflowButton()->isVisible());

        b.bar->resize(40, 59);
        QCOMPARE(b.menu(), (QStringList{"First", "Second", "Third && last"}));
        QCOMPARE(b.cap->x(), 24);

        b.bar->resize(600, 59);
        QVERIFY(b.menu().isEmpty());
        QVERIFY(b.third->isVisible());
        QVERIFY(!b.cap->overflowButton()->isVisible());
    }

    // Choosing an entry of the menu acts as a click: Action, and nothing while the bar is
    // disabled.
    void overflowChoice()
    {
        Bar b(600);
        b.bar->InitWithView(0);
        b.bar->resize(40, 59);
        QSignalSpy second(b.second, &ESToolbarButton::Action);
        QSignalSpy third(b.third, &ESToolbarButton::Action);
        QAction* entry = b.cap->overflowMenu()->actions().at(1);
        entry->trigger();
        QCOMPARE(second.count(), 1);
        QCOMPARE(third.count(), 0);

        b.bar->Enable(false);
        emit b.cap->overflowMenu()->aboutToShow();
        QVERIFY(!entry->isEnabled());
        b.second->click();
        QCOMPARE(second.count(), 1);

        b.bar->Enable(true);
        emit b.cap->overflowMenu()->aboutToShow();
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QCOMPARE(second.count(), 2);
    }

    // showCM off: a contextual click on the bar or a button stops there; on: it goes on to
    // the window.
    void contextMenu_data()
    {
        QTest::addColumn<bool>("showCM");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<bool>("reachesWindow");
        QTest::newRow("off, bar") << false << false << false;
        QTest::newRow("off, button") << false << true << false;
        QTest::newRow("on, button") << true << true << true;
    }
    void contextMenu()
    {
        QFETCH(bool, showCM);
        QFETCH(bool, onButton);
        QFETCH(bool, reachesWindow);
        struct Window : QWidget {
            int menus = 0;
            void contextMenuEvent(QContextMenuEvent* event) override
            {
                ++menus;
                event->accept();
            }
        } window;
        auto* bar = new ESToolbarController(&window);
        auto* button = new ESToolbarButton(bar);
        button->SetupButton(1, filled(32, Qt::red), nullptr, "One", "");
        bar->setGeometry(0, 0, 300, 59);
        bar->setShowCM(showCM);
        bar->InitWithView(0);
        window.show();
        QWidget* target = onButton ? static_cast<QWidget*>(button->button()) : static_cast<QWidget*>(bar);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(target, &event);
        QCOMPARE(window.menus, reachesWindow ? 1 : 0);
        QVERIFY(!QApplication::activePopupWidget());
    }
};

QB_REGISTER_TEST(ESToolbarTest)
#include "ESToolbarTest.moc"
