#include "XServer.h"

#include "TestChild.h"
#include "Waiting.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Set in the child that runs a row on the X server.
const char* const kInChild = "QB_TEST_ON_X";

// Ends a program started for the row, and waits for it.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    process.waitForFinished(-1);
}
}

bool XServer::inChild()
{
    return qEnvironmentVariableIsSet(kInChild);
}

void XServer::runRow(const QObject* test, Desktop desktop)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed: this row needs a real X server");
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (desktop == WithWindowManager && openbox.isEmpty())
        QSKIP("Openbox is not installed: this row needs a window manager on a real X server");

    QProcess server;
    const auto endServer = qScopeGuard([&] { end(server); });
    // The server picks a free display and writes its number on the descriptor given.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    Waiting::until([&] { return server.canReadLine() || server.state() == QProcess::NotRunning; });
    const QByteArray display = server.readLine().trimmed();
    QVERIFY2(!display.isEmpty(), server.readAllStandardError().constData());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess manager;
    const auto endManager = qScopeGuard([&] { end(manager); });
    if (desktop == WithWindowManager) {
        // Openbox runs its start-up command once it manages the screen: the row starts after that.
        QTemporaryDir marks;
        QVERIFY(marks.isValid());
        const QString ready = marks.filePath(QStringLiteral("ready"));
        manager.setProcessEnvironment(environment);
        manager.start(openbox, {"--sm-disable", "--startup", QStringLiteral("touch \"%1\"").arg(ready)});
        Waiting::until([&] { return QFileInfo::exists(ready) || manager.state() == QProcess::NotRunning; });
        QVERIFY2(QFileInfo::exists(ready), manager.readAllStandardError().constData());
    }

    environment.insert(QString::fromLatin1(kInChild), QStringLiteral("1"));
    QByteArray output;
    QVERIFY2(TestChild::passes(QString::fromLatin1(test->metaObject()->className()), environment, &output),
             output.constData());
}
