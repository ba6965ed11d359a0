// The Dashboard switch: the setting command, its message, and the Dock's restart only after the
// message has been dismissed; fake `defaults` and `killall` commands on PATH.
#include "ManagerWorld.h"
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include <QFileInfo>

namespace {

// Records, for every message, whether the Dock had been restarted when it was shown.
class WatchingDialogs : public ScriptedDialogs {
public:
    explicit WatchingDialogs(QString killallLog) : killallLog_(std::move(killallLog)) {}
    void message(QWidget* parent, const QString& text, const QString& detail) override
    {
        restartedBefore << QFileInfo::exists(killallLog_);
        ScriptedDialogs::message(parent, text, detail);
    }
    QList<bool> restartedBefore;

private:
    QString killallLog_;
};

} // namespace

class DashboardSwitchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir bin_;
    QByteArray savedPath_;

    void fake(const QString& name, const QByteArray& script) { QVERIFY(TestFiles::fakeCommand(bin_.path(), name, script)); }

    QByteArray log(const char* name) const { return ManagerWorld::read(bin_.filePath(name)); }

private slots:
    void initTestCase()
    {
        savedPath_ = qgetenv("PATH");
    }

    void init()
    {
        QDir(bin_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(bin_.path()));
        // Only the fakes are found: the system's own commands never run.
        qputenv("PATH", QFile::encodeName(bin_.path()));
        fake("killall", "echo \"$@\" >> \"${0%/*}/killall.log\"");
    }

    void cleanup()
    {
        qputenv("PATH", savedPath_);
    }

    void press_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("ending");   // how the fake defaults ends
        QTest::addColumn<QByteArray>("setting");  // the arguments defaults was given
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("Enable") << "PushButton2" << QByteArray("exit 0")
                                << QByteArray("write com.apple.dashboard mcx-disabled -boolean NO\n")
                                << "Dashboard enabled, now to restart the dock" << true;
        QTest::newRow("Disable") << "PushButton3" << QByteArray("exit 0")
                                 << QByteArray("write com.apple.dashboard mcx-disabled -boolean YES\n")
                                 << "Dashboard disabled, now to restart the dock" << true;
        QTest::newRow("status 1") << "PushButton2" << QByteArray("exit 1")
                                  << QByteArray("write com.apple.dashboard mcx-disabled -boolean NO\n")
                                  << "Error code: 1" << false;
        QTest::newRow("a crash is a failure") << "PushButton3" << QByteArray("kill -SEGV $$")
                                              << QByteArray("write com.apple.dashboard mcx-disabled -boolean YES\n")
                                              << "Error code: 139" << false;
    }

    void press()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, ending);
        QFETCH(QByteArray, setting);
        QFETCH(QString, message);
        QFETCH(bool, restarted);
        fake("defaults", "echo \"$@\" >> \"${0%/*}/defaults.log\"\n" + ending);
        ManagerWorld w;
        WatchingDialogs dialogs(bin_.filePath("killall.log"));
        w.open();
        w.press(button.toLatin1().constData());
        QCOMPARE(log("defaults.log"), setting);
        QCOMPARE(dialogs.messages, QStringList{message});
        QCOMPARE(dialogs.restartedBefore, QList<bool>{false});
        QCOMPARE(log("killall.log"), restarted ? QByteArray("Dock\n") : QByteArray("<missing>"));
    }

    // Pressing twice runs everything twice: the switch remembers nothing.
    void pressTwice()
    {
        fake("defaults", "echo \"$@\" >> \"${0%/*}/defaults.log\"");
        ManagerWorld w;
        w.open();
        w.press("PushButton2");
        w.press("PushButton2");
        QCOMPARE(w.dialogs.messages, QStringList(2, "Dashboard enabled, now to restart the dock"));
        QCOMPARE(log("killall.log"), QByteArray("Dock\nDock\n"));
    }

    // Linux has no defaults: the shell's status for a missing command, and no restart.
    void missingDefaults()
    {
        ManagerWorld w;
        w.open();
        w.press("PushButton3");
        QCOMPARE(w.dialogs.messages, QStringList{"Error code: 127"});
        QCOMPARE(log("killall.log"), QByteArray("<missing>"));
    }
};

QB_REGISTER_TEST(DashboardSwitchTest)
#include "DashboardSwitchTest.moc"
