#include "platform/Command.h"

#include "platform/Failure.h"

#include <QProcess>

namespace Command {

int run(const QString& line)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), line});
    // The output is not used; the command reads nothing.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted(-1))
        throw PlatformFailure(QStringLiteral("Could not run \"%1\": %2").arg(line, process.errorString()));
    process.waitForFinished(-1);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        throw PlatformFailure(QStringLiteral("Could not wait for \"%1\" to end").arg(line));
    }
    // After a crash the exit code means nothing: a crash is a failure, never status 0.
    if (process.exitStatus() == QProcess::CrashExit)
        throw PlatformFailure(QStringLiteral("\"%1\" crashed").arg(line));
    return process.exitCode();
}

} // namespace Command
