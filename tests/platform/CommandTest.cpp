// The command runner: real processes through /bin/sh, fake commands on PATH.
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include "platform/Command.h"
#include "platform/Failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs command lines through Command::run and checks the status returned, or the exception when
// the shell itself dies. The commands are scripts in a temporary folder that leads PATH from
// initTestCase to cleanupTestCase, so the tests share that folder and the log in it.
class CommandTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir bin_;
    QByteArray savedPath_;

    void fake(const QString& name, const QByteArray& script) { QVERIFY(TestFiles::fakeCommand(bin_.path(), name, script)); }

private slots:
    void initTestCase()
    {
        // Stand-ins for the system's commands: each leaves a trace of its arguments.
        fake("defaults", "echo \"$@\" >> \"$(dirname \"$0\")/defaults.log\"\nexit ${QB_DEFAULTS_STATUS:-0}");
        fake("killall", "echo \"$@\" >> \"$(dirname \"$0\")/killall.log\"");
        fake("crasher", "kill -SEGV $$");
        // 2000 lines of 35 bytes make 70000, more than a Linux pipe's usual 65536, so a runner
        // that left a pipe unread would hang here.
        fake("chatty", "i=0; while [ $i -lt 2000 ]; do echo 'a line of output that nobody reads'; i=$((i+1)); done; exit 4");
        savedPath_ = qgetenv("PATH");
        // In front, so the fakes win over system commands of the same name, while dirname and cat
        // are still found behind them.
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + savedPath_);
    }

    void cleanupTestCase()
    {
        qputenv("PATH", savedPath_);
    }

    void exitStatus_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");
        QTest::newRow("success") << "true" << 0;
        QTest::newRow("failure") << "false" << 1;
        QTest::newRow("explicit status") << "exit 42" << 42;
        QTest::newRow("fake command") << "defaults write com.apple.dashboard mcx-disabled -boolean YES" << 0;
        QTest::newRow("trailing blank kept") << "killall Dock " << 0;
        QTest::newRow("missing command") << "no-such-command-here --flag" << 127;
        // Only the child dies: the shell survives and returns 128 plus the signal, 11 for SIGSEGV,
        // so 139.
        QTest::newRow("a crashing command is reported by the shell") << "crasher" << 128 + 11;
        QTest::newRow("much output") << "chatty" << 4;
        // cat ends only at end of input, so this row would hang on an input left open.
        QTest::newRow("reads no input") << "cat" << 0;
    }

    void exitStatus()
    {
        QFETCH(QString, line);
        QFETCH(int, status);
        QCOMPARE(Command::run(line), status);
    }

    void fakeStatusAndArguments()
    {
        // The script appends, and the "fake command" row above has already written a line.
        QFile::remove(bin_.filePath("defaults.log"));
        qputenv("QB_DEFAULTS_STATUS", "1");
        const int status = Command::run("defaults write com.apple.dashboard mcx-disabled -boolean NO ");
        // Unset before the comparisons, since a failing one returns at once and would leave status
        // 1 to later commands.
        qunsetenv("QB_DEFAULTS_STATUS");
        QCOMPARE(status, 1);
        QFile log(bin_.filePath("defaults.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("write com.apple.dashboard mcx-disabled -boolean NO\n"));
    }

    void crashedShellThrows()
    {
        // Here $$ is the shell running the line, so no shell is left to turn the signal into a
        // status.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Command::run("kill -SEGV $$"));
    }
};

QB_REGISTER_TEST(CommandTest)
#include "CommandTest.moc"
