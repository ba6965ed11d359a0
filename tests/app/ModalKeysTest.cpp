// The windows the program shows modally and waits for: the load dialog, the name prompt and the
// wizard's background maker. Escape does nothing in them; their close box still ends the wait
// as their Cancel (or, for the background maker, as its Return) does.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"

#include "app/App.h"
#include "editor/Main.h"
#include "wizard/BackGroundWin.h"
#include "wizard/WidgetWizardWin.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {
struct ModalCase {
    const char* name;
    const char* escapeIn;   // the control the user types Escape in
    // Shows the window as the program does, drive acting inside the wait.
    std::function<bool(EditorFixture&, const std::function<void(QWidget*)>&)> show;
    std::function<void(QWidget*)> prepare;   // what the user does before Escape
    std::function<void(EditorFixture&)> afterClose;   // checks once the close box has closed it
};

const ModalCase kCases[] = {
    {"load dialog", "ListBox1",
        [](EditorFixture&, const std::function<void(QWidget*)>& drive) { return LoadDialogDriver::openWidget(drive); },
        [](QWidget* w) { QVERIFY(LoadDialogDriver::clickRow(w, QStringLiteral("Clock.wdgt"))); },
        [](EditorFixture& f) {
            QVERIFY(f.main()->NewWidgetItem.isEmpty());
            QVERIFY(f.main()->Widget.isEmpty());
            QVERIFY(!QFileInfo::exists(f.sandbox() + "/Clock.wdgt"));
        }},
    {"name prompt", "EditField1",
        [](EditorFixture& f, const std::function<void(QWidget*)>& drive) {
            f.loadBundle(QStringLiteral("Clock.wdgt"), {{QStringLiteral("Clock.js"), "c"}});
            return ModalDriver::whileShown([&] { f.main()->SaveWidgetAs(); }, drive);
        },
        [](QWidget* w) {
            auto* field = w->findChild<QLineEdit*>(QStringLiteral("EditField1"));
            field->clear();
            QTest::keyClicks(field, QStringLiteral("Copy.wdgt"));
        },
        [](EditorFixture& f) {
            QVERIFY(f.main()->NewWidgetName.isEmpty());
            QVERIFY(!QFileInfo::exists(f.personalWidgets() + "/Copy.wdgt"));
            QVERIFY(!QFileInfo::exists(f.sandbox() + "/Copy.wdgt"));
        }},
    {"background maker of the wizard", "HeightBox",
        [](EditorFixture&, const std::function<void(QWidget*)>& drive) {
            WidgetWizardWin* wizard = WidgetWizardWin::instance();
            wizard->Show();
            wizard->findChild<QStackedWidget*>(QStringLiteral("TabPanel1"))->setCurrentIndex(6);
            return ModalDriver::whileShown([wizard] { wizard->PushButton10_Action(); }, drive);
        },
        [](QWidget* w) { QVERIFY(qobject_cast<BackGroundWin*>(w)); },
        [](EditorFixture& f) {
            QVERIFY(!BackGroundWin::hasInstance());
            WidgetWizardWin* wizard = WidgetWizardWin::instance();
            QCOMPARE(wizard->findChild<QLineEdit*>(QStringLiteral("fDefaultBackground"))->text(),
                f.appFolder() + "/Default.png");
            QCOMPARE(wizard->findChild<QLineEdit*>(QStringLiteral("fDefaultBackground1"))->text(),
                f.appFolder() + "/Default_back.png");
            wizard->close();
        }},
};
}

class ModalKeysTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ModalDriver::flushDeletes(); }

    void escapeDoesNothingCloseBoxCloses_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }
    void escapeDoesNothingCloseBoxCloses()
    {
        QFETCH(int, row);
        const ModalCase& c = kCases[row];
        EditorFixture f;
        QVERIFY(f.ok());
        EditorFixture::makeSampleBundle(f.appleWidgets(), QStringLiteral("Clock.wdgt"));
        bool upAfterEscape = false;
        bool closedByCloseBox = false;
        QVERIFY(c.show(f, [&](QWidget* w) {
            c.prepare(w);
            auto* control = w->findChild<QWidget*>(QString::fromLatin1(c.escapeIn));
            QVERIFY2(control, c.escapeIn);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Escape);
            upAfterEscape = w->isVisible();
            w->close();   // as by its close box
            closedByCloseBox = !w->isVisible();
        }));
        QVERIFY(upAfterEscape);
        QVERIFY(closedByCloseBox);
        c.afterClose(f);
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
    }
};

QB_REGISTER_TEST(ModalKeysTest)
#include "ModalKeysTest.moc"
