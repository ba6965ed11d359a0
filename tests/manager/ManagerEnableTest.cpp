// Enabling and disabling a widget by renaming its bundle: the naming rules on disk, round trips,
// a name that is taken, an entry gone, the click after a failed rename and the Apple Widget
// Library. (With no row highlighted the box is off: ManagerSelectionTest.)
#include "ManagerWorld.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>

namespace {
QString errorMessage(int code)
{
    return QStringLiteral("Error code: %1 %2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}
}

class ManagerEnableTest : public QObject {
    Q_OBJECT

private slots:
    // Disable, then enable again: the bundle keeps its contents, the label and the list follow.
    void roundTrip_data()
    {
        QTest::addColumn<int>("library");
        QTest::newRow("Personal Widget Library") << int(ManagerWin::PersonalWidgets);
        QTest::newRow("Personal Sandbox") << int(ManagerWin::PersonalSandbox);
    }

    void roundTrip()
    {
        QFETCH(int, library);
        ManagerWorld w;
        const QString folder = library == ManagerWin::PersonalWidgets ? w.personal : w.sandbox;
        const QString bundle = ManagerWorld::makeBundle(folder, "Clock.wdgt");
        const QStringList contents = ManagerWorld::snapshot(bundle);
        const QByteArray strings = ManagerWorld::read(bundle + "/en.lproj/Localizable.strings");
        w.open();
        w.choose(library);
        QVERIFY(w.clickRow("Clock.wdgt"));
        auto* box = w.control<QCheckBox>("EnableBox");
        QVERIFY(box->isChecked());

        // The list is filled again with the renamed bundle highlighted and shown: a click on the
        // box alone enables it again.
        w.clickEnableBox();
        QCOMPARE(Entries::names(folder), QStringList{"Clock.wdgt1"});
        QCOMPARE(ManagerWorld::snapshot(folder + "/Clock.wdgt1"), contents);
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt1"});
        QCOMPARE(w.column(2), QStringList{"Disabled"});
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt1"));
        QCOMPARE(w.text("modDateText"), w.column(1).at(0));
        QVERIFY(!box->isChecked());
        QVERIFY(box->isEnabled());

        w.clickEnableBox();
        QCOMPARE(Entries::names(folder), QStringList{"Clock.wdgt"});
        QCOMPARE(ManagerWorld::read(bundle + "/en.lproj/Localizable.strings"), strings);
        QCOMPARE(w.column(2), QStringList{"Enabled"});
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
        QVERIFY(box->isChecked());
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // The name before the click, the box's value after it, and what is on disk then.
    void namingRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("result");
        QTest::newRow("several dots keep the first part") << "My.Clock.wdgt1" << true << "My.wdgt";
        QTest::newRow("no dot") << "Notes1" << true << "Notes1.wdgt";
        QTest::newRow("a dot-name") << ".test1" << true << ".wdgt";
        QTest::newRow("enable a name not ending in 1") << "Notes" << true << "Notes";
        QTest::newRow("disable a name ending in 1") << "Clock.wdgt1" << false << "Clock.wdgt1";
        QTest::newRow("disable any other name") << "Notes" << false << "Notes1";
        QTest::newRow("enable an enabled name") << "Clock.wdgt" << true << "Clock.wdgt";
    }

    void namingRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(QString, result);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, name);
        w.open();
        QVERIFY(w.clickRow(name));
        ManagerWorld::makeBundle(w.personal, "Later.wdgt");
        w.control<QCheckBox>("EnableBox")->setChecked(!ticked);
        w.clickEnableBox();
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(Files::isFolder(w.personal + "/" + result + "/en.lproj"));
        // The list is filled again, also when nothing was renamed, the entry highlighted under
        // its name then.
        QVERIFY(w.rowOf("Later.wdgt") >= 0);
        QVERIFY(w.rowOf(result) >= 0);
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.list()->selectedItems().first()->text(0), result);
        QCOMPARE(w.text("Nametext"), result);
    }

    // The disabled name is taken: neither entry changes, the list is not filled again, and the
    // highlighted row is shown as it is (its name, the box ticked).
    void nameTaken()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt1");
        ManagerWorld::write(w.personal + "/Clock.wdgt1/only-here", "older");
        const QStringList before = ManagerWorld::snapshot(w.personal);
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.clickEnableBox();
        QCOMPARE(w.dialogs.messages, QStringList{errorMessage(EEXIST)});
        QCOMPARE(ManagerWorld::snapshot(w.personal), before);
        QCOMPARE(ManagerWorld::read(w.personal + "/Clock.wdgt1/only-here"), QByteArray("older"));
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
        QVERIFY(w.control<QCheckBox>("EnableBox")->isChecked());
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.list()->selectedItems().first()->text(0), QStringLiteral("Clock.wdgt"));
    }

    void entryGone()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        QVERIFY(QDir(w.personal + "/Clock.wdgt").removeRecursively());
        w.clickEnableBox();
        QCOMPARE(w.dialogs.messages, QStringList{errorMessage(ENOENT)});
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
    }

    // After a rename that failed, the next click on the box acts on the highlighted row again,
    // never on the entry whose name was asked for.
    void afterAFailedRenameTheHighlightedRowIsActedOn()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "My.Clock.wdgt");
        ManagerWorld::makeBundle(w.personal, "My.Clock.wdgt1");
        const QStringList before = ManagerWorld::snapshot(w.personal);
        w.open();
        QVERIFY(w.clickRow("My.Clock.wdgt"));
        w.clickEnableBox();
        QCOMPARE(w.dialogs.messages, QStringList{errorMessage(EEXIST)});
        QCOMPARE(w.text("Nametext"), QStringLiteral("My.Clock.wdgt"));
        QCOMPARE(w.list()->selectedItems().value(0)->text(0), QStringLiteral("My.Clock.wdgt"));

        // Unticked again: the highlighted My.Clock.wdgt is tried again, and My.Clock.wdgt1 never
        // becomes My.wdgt.
        auto* box = w.control<QCheckBox>("EnableBox");
        QVERIFY(box->isChecked());
        w.clickEnableBox();
        QCOMPARE(w.dialogs.messages, (QStringList{errorMessage(EEXIST), errorMessage(EEXIST)}));
        QCOMPARE(ManagerWorld::snapshot(w.personal), before);
        QCOMPARE(w.column(0), (QStringList{"My.Clock.wdgt", "My.Clock.wdgt1"}));
        QVERIFY(box->isChecked());
    }

    // The Apple Widget Library: the box is off, and its action does nothing there.
    void appleLibrary()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.apple, "Weather.wdgt");
        w.open();
        w.choose(ManagerWin::AppleWidgets);
        QVERIFY(w.clickRow("Weather.wdgt"));
        ManagerWorld::makeBundle(w.apple, "Later.wdgt");
        w.control<QCheckBox>("EnableBox")->setChecked(false);
        w.window->EnableBox_Action();
        QCOMPARE(Entries::names(w.apple), (QStringList{"Later.wdgt", "Weather.wdgt"}));
        QCOMPARE(w.column(0), QStringList{"Weather.wdgt"});
        QCOMPARE(w.text("Nametext"), QStringLiteral("Weather.wdgt"));
        QVERIFY(w.dialogs.messages.isEmpty());
    }
};

QB_REGISTER_TEST(ManagerEnableTest)
#include "ManagerEnableTest.moc"
