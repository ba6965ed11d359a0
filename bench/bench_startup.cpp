// Start-up time: process start to the main window shown and the event loop idle, for Quillbox X
// and for a bare Qt window built the same way, in one run (median of several runs each).
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

static QProcessEnvironment environment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// One run: process start to its exit, which comes when its window is shown and the loop idle.
static double startMs(const QString& program, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    const QProcessEnvironment env = environment(home.path());
    const QString ours = dir + "/startup_probe", bare = dir + "/bare_window";
    // Warm-up, then alternate run by run so that both see the same machine.
    startMs(ours, env);
    startMs(bare, env);
    std::vector<double> oursMs, bareMs;
    for (int i = 0; i < 31; ++i) {
        oursMs.push_back(startMs(ours, env));
        bareMs.push_back(startMs(bare, env));
        if (oursMs.back() < 0 || bareMs.back() < 0)
            return 1;
    }
    const double oursMedian = BenchSupport::median(oursMs), bareMedian = BenchSupport::median(bareMs);
    std::printf("startup_ms=%.1f\n", oursMedian);
    std::printf("startup_bare_ms=%.1f\n", bareMedian);
    std::printf("startup_ratio=%.2f\n", oursMedian / bareMedian);
    return 0;
}
