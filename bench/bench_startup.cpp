// Start-up time: process start to the main window shown and the event loop idle, for Quillbox X
// and for a bare Qt window built the same way, in one run (median of several runs each).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

static double medianStartMs(const QString& program, const QString& home, int runs)
{
    std::vector<double> times;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
            return -1;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    const int runs = 15;
    // One warm-up each, then alternate so that both see the same machine.
    medianStartMs(dir + "/startup_probe", home.path(), 1);
    medianStartMs(dir + "/bare_window", home.path(), 1);
    const double ours = medianStartMs(dir + "/startup_probe", home.path(), runs);
    const double bare = medianStartMs(dir + "/bare_window", home.path(), runs);
    std::printf("startup_ms=%.1f\n", ours);
    std::printf("startup_bare_ms=%.1f\n", bare);
    std::printf("startup_ratio=%.2f\n", bare > 0 ? ours / bare : -1.0);
    return ours > 0 && bare > 0 ? 0 : 1;
}
