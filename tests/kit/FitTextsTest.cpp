// Small windows laid out by hand, fitted to their texts: a panel that follows the window's
// edges never cuts the texts it holds, and a text that grows into a gap widens no window.
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "kit/EdgeLocks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class FitTextsTest : public QObject {
    Q_OBJECT
private slots:
    // A label near the far edge of a panel that stretches with the window: at the window's
    // smallest size the label is still whole inside the panel.
    void stretchingPanelKeepsItsTexts_data()
    {
        QTest::addColumn<QRect>("label");
        QTest::newRow("near the bottom") << QRect(10, 160, 120, 20);
        QTest::newRow("near the right") << QRect(170, 10, 120, 20);
    }
    void stretchingPanelKeepsItsTexts()
    {
        QFETCH(QRect, label);
        const QSize design(300, 200);
        QWidget window;
        window.resize(design);
        window.setMinimumSize(100, 100);
        auto* panel = new QWidget(&window);
        panel->setGeometry(QRect(QPoint(0, 0), design));
        EdgeLocks::lock(panel, EdgeLocks::All, design);
        auto* text = new QLabel(QStringLiteral("Lowest"), panel);
        text->setGeometry(label);

        fitTexts(&window);
        window.show();
        window.resize(window.minimumSize());
        QTRY_COMPARE(panel->size(), window.minimumSize());
        QVERIFY2(panel->rect().contains(text->geometry()),
            qPrintable(QStringLiteral("minimum %1x%2").arg(window.minimumWidth()).arg(window.minimumHeight())));
        // The other way the window still shrinks below its design size.
        QVERIFY(window.minimumWidth() < design.width() || window.minimumHeight() < design.height());
    }

    // A label too narrow for its text grows; the window widens only when the label is the last
    // control of its row, keeping the room it had beside it.
    void growingLabelWidensOnlyAtTheEnd_data()
    {
        QTest::addColumn<bool>("fieldAfter");
        QTest::newRow("a field after it") << true;
        QTest::newRow("last in its row") << false;
    }
    void growingLabelWidensOnlyAtTheEnd()
    {
        QFETCH(bool, fieldAfter);
        QWidget window;
        window.resize(400, 60);
        auto* label = placeControl(new QLabel(QStringLiteral("Replace what:"), &window), "Label", {10, 10, 20, 16});
        if (fieldAfter)
            placeControl(new QLineEdit(&window), "Field", {150, 8, 100, 22});
        const int room = window.width() - 30;

        fitTexts(&window);
        QVERIFY(label->width() > 20);
        QCOMPARE(label->x(), 10);
        if (fieldAfter)
            QCOMPARE(window.width(), 400);
        else
            QCOMPARE(window.width() - label->geometry().right() - 1, room);
    }
};

QB_REGISTER_TEST(FitTextsTest)
#include "FitTextsTest.moc"
