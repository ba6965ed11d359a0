// The about box: what it shows, where it is placed for the main screen's size, and closing.
#include "support/TestRegistry.h"

#include "app/App.h"
#include "kit/Controls.h"
#include "platform/SystemState.h"
#include "services/About.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The cast is unchecked: the running AppCore has to be an App before any test calls this.
App* app()
{
    return static_cast<App*>(AppCore::instance());
}

// Goes through the application's menu action, as a user would. While a box is open, a further call
// gives the same one.
About* openAbout()
{
    app()->_AppleAbout_Action();
    return About::instance();
}

} // namespace

// Each test opens the box through openAbout and looks at the widget that is really shown. Its
// position depends on the main screen's size, which the tests replace through SystemState before
// opening.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    // Deletions put off with deleteLater are carried out here, so the next row does not meet a box
    // left from this one. The replaced screen size is given up as well.
    void cleanup()
    {
        if (About::hasInstance())
            About::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SystemState::setMainScreenSizeForTests({});
    }

    void content()
    {
        About* box = openAbout();
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("About Quillbox X"));
        QCOMPARE(box->size(), QSize(576, 200));
        const QStringList lines = box->findChild<QLabel*>("StaticTextx")->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].contains(QStringLiteral("Quillbox X")));
        QVERIFY(lines[0].contains(QStringLiteral("Orvane")));
        QCOMPARE(lines.mid(1), (QStringList{"", "*Manage your widgets", "*Create new widgets", "*Widget Wizard"}));
        QVERIFY(box->findChild<Canvas*>("Canvas1")->backdrop());
    }

    // The expected points centre the box of 576 x 200 and raise it by 50. For 1024 x 768: (1024 -
    // 576) / 2 = 224 and (768 - 200) / 2 - 50 = 234. Odd remainders are dropped: (1023 - 576) / 2
    // gives 223.
    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QPoint(224, 234);
        QTest::newRow("1280 x 800") << QSize(1280, 800) << QPoint(352, 250);
        QTest::newRow("1440 x 900") << QSize(1440, 900) << QPoint(432, 300);
        QTest::newRow("800 x 600") << QSize(800, 600) << QPoint(112, 150);
        QTest::newRow("odd sizes") << QSize(1023, 767) << QPoint(223, 233);
        QTest::newRow("smaller than the box: not clamped") << QSize(400, 200) << QPoint(-88, -50);
    }

    void placement()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, topLeft);
        SystemState::setMainScreenSizeForTests(screen);
        About* box = openAbout();
        QCOMPARE(box->pos(), topLeft);
        // Shown again while open: not placed again.
        SystemState::setMainScreenSizeForTests(QSize(2000, 2000));
        // Placing it again for 2000 x 2000 would move it to 712, 850.
        QCOMPARE(openAbout(), box);
        QCOMPARE(box->pos(), topLeft);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("Close button") << "CloseButton1";
        QTest::newRow("background") << "";
        QTest::newRow("product text") << "StaticTextx";
        QTest::newRow("icon") << "Canvas1";
    }

    void closing()
    {
        QFETCH(QString, where);
        About* box = openAbout();
        QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);   // no Command-W here
        QVERIFY(About::hasInstance());
        // Children are found by object name; the row without a name clicks the box itself, at a
        // point inside its 576 x 200.
        QWidget* target = where.isEmpty() ? box : box->findChild<QWidget*>(where);
        QVERIFY(target);
        const QPoint at = where.isEmpty() ? QPoint(300, 150) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QVERIFY(!About::hasInstance());
        // The next one is made afresh, for the screen of that moment.
        SystemState::setMainScreenSizeForTests(QSize(800, 600));
        // The same point as in the 800 x 600 row of the placement test.
        QCOMPARE(openAbout()->pos(), QPoint(112, 150));
    }
};

QB_REGISTER_TEST(AboutTest)
#include "AboutTest.moc"
