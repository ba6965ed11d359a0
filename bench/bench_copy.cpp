// The folder copy behind loading and saving a widget, timed on a large tree beside `cp -r` of
// the same tree in the same run, and on a widget-sized bundle with warm caches.
// Prints name=value lines after Google Benchmark's own report.
#include "BenchSupport.h"
#include "kit/Prefs.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

QString g_root;           // the temporary folder of the run
QString g_tree;           // 10,000 small files in 100 folders
QString g_bundle;         // a 40-file widget bundle
int g_serial = 0;

std::vector<double> g_copyTimes, g_cpTimes, g_bundleTimes, g_bundleFreshTimes;

void writeFile(const QString& path, qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + seed) % 26);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        qFatal("cannot write %s", qPrintable(path));
}

void makeTree(const QString& root)
{
    for (int folder = 0; folder < 100; ++folder) {
        const QString dir = root + QStringLiteral("/Folder%1").arg(folder, 3, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int file = 0; file < 100; ++file)
            writeFile(dir + QStringLiteral("/file%1.txt").arg(file, 3, 10, QLatin1Char('0')), 100 + (file * 13) % 400,
                      folder * 100 + file);
    }
}

void makeBundle(const QString& root)
{
    // Info.plist, version.plist, the page, style and script, the three pictures and a few parts.
    int seed = 0;
    QDir().mkpath(root + QStringLiteral("/Images"));
    QDir().mkpath(root + QStringLiteral("/Scripts"));
    QDir().mkpath(root + QStringLiteral("/en.lproj"));
    const struct {
        const char* name;
        qsizetype size;
    } top[] = {{"Info.plist", 1200}, {"version.plist", 400}, {"Clock.html", 3000}, {"Clock.css", 2500},
               {"Clock.js", 9000}, {"Default.png", 40000}, {"Default_reverse.png", 40000}, {"Icon.png", 12000}};
    for (const auto& file : top)
        writeFile(root + u'/' + QString::fromUtf8(file.name), file.size, seed++);
    for (int i = 0; i < 16; ++i)
        writeFile(root + QStringLiteral("/Images/part%1.png").arg(i), 2000 + i * 500, seed++);
    for (int i = 0; i < 12; ++i)
        writeFile(root + QStringLiteral("/Scripts/script%1.js").arg(i), 1500 + i * 300, seed++);
    for (int i = 0; i < 4; ++i)
        writeFile(root + QStringLiteral("/en.lproj/Strings%1.strings").arg(i), 600, seed++);
}

QString freshTarget()
{
    return g_root + QStringLiteral("/out%1").arg(g_serial++);
}

void removeTree(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double timeCopy(const QString& from, const QString& to)
{
    const auto start = std::chrono::steady_clock::now();
    Prefs::CopyEntireFolder(from, to);
    return seconds(start);
}

double timeCp(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>("-r"), const_cast<char*>(source.constData()),
                    const_cast<char*>(target.constData()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0)
        qFatal("cannot start cp");
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double elapsed = seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("cp failed");
    return elapsed;
}

// One round copies the tree with CopyEntireFolder and with cp -r, in alternating order, each
// into a fresh destination; the reported time is CopyEntireFolder's.
void BM_TreeCopyBesideCp(benchmark::State& state)
{
    bool copyFirst = true;
    for (auto _ : state) {
        const QString a = freshTarget();
        const QString b = freshTarget();
        double copy = 0, cp = 0;
        if (copyFirst) {
            copy = timeCopy(g_tree, a);
            cp = timeCp(g_tree, b);
        } else {
            cp = timeCp(g_tree, b);
            copy = timeCopy(g_tree, a);
        }
        copyFirst = !copyFirst;
        state.SetIterationTime(copy);
        g_copyTimes.push_back(copy);
        g_cpTimes.push_back(cp);
        state.PauseTiming();
        removeTree(a);
        removeTree(b);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TreeCopyBesideCp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Saving a widget again: the bundle merged over its earlier copy, every file replaced.
void BM_BundleCopyOverEarlierCopy(benchmark::State& state)
{
    const QString target = freshTarget();
    Prefs::CopyEntireFolder(g_bundle, target);
    for (auto _ : state) {
        const double copy = timeCopy(g_bundle, target);
        state.SetIterationTime(copy);
        g_bundleTimes.push_back(copy);
    }
    removeTree(target);
}
BENCHMARK(BM_BundleCopyOverEarlierCopy)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// Loading a widget: the bundle copied into a new working copy.
void BM_BundleCopyFresh(benchmark::State& state)
{
    for (auto _ : state) {
        const QString target = freshTarget();
        const double copy = timeCopy(g_bundle, target);
        state.SetIterationTime(copy);
        g_bundleFreshTimes.push_back(copy);
        state.PauseTiming();
        removeTree(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BundleCopyFresh)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;   // a failure shows no box here; it is counted below
    QTemporaryDir temp;
    if (!temp.isValid())
        qFatal("no temporary folder");
    g_root = temp.path();
    g_tree = g_root + QStringLiteral("/tree");
    g_bundle = g_root + QStringLiteral("/Clock.wdgt");
    makeTree(g_tree);
    makeBundle(g_bundle);
    // Warm the caches once for both tools.
    removeTree(g_root + QStringLiteral("/warm1"));
    timeCopy(g_tree, g_root + QStringLiteral("/warm1"));
    timeCp(g_tree, g_root + QStringLiteral("/warm2"));
    removeTree(g_root + QStringLiteral("/warm1"));
    removeTree(g_root + QStringLiteral("/warm2"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double copy = BenchSupport::median(g_copyTimes), cp = BenchSupport::median(g_cpTimes);
    std::printf("copy_tree_ms=%.2f\n", copy * 1000);
    std::printf("cp_tree_ms=%.2f\n", cp * 1000);
    if (cp > 0)
        std::printf("copy_ratio_vs_cp=%.3f\n", copy / cp);
    if (!g_bundleTimes.empty())
        std::printf("bundle_copy_ms=%.3f\n", BenchSupport::median(g_bundleTimes) * 1000);
    if (!g_bundleFreshTimes.empty())
        std::printf("bundle_fresh_copy_ms=%.3f\n", BenchSupport::median(g_bundleFreshTimes) * 1000);
    std::printf("copy_failures=%lld\n", static_cast<long long>(dialogs.messages.size()));
    return 0;
}
