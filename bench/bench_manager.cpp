// The widget manager's listing: a library of 1,000 bundles (some disabled, some plain files)
// listed into LibraryBox with their dates and states, as opening the window or choosing a
// library does. Prints name=value lines after Google Benchmark's own report.
#include "BenchSupport.h"
#include "app/App.h"
#include "manager/ManagerWin.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

ManagerWin* g_window = nullptr;
std::vector<double> g_listTimes;

// Entry i becomes one of three things, and the multiple-of-25 test comes first: 0, 25 and 175 are
// .zip files although 0 and 175 also divide by 7. With 1,000 entries that gives 40 plain files,
// 137 .wdgt1 bundles and 823 .wdgt bundles.
void makeLibrary(const QString& library, int entries)
{
    QDir().mkpath(library);
    for (int i = 0; i < entries; ++i) {
        // Padding to four digits keeps names unique and in numeric order when sorted as text, as
        // in "Widget 0007".
        const QString base = QStringLiteral("Widget %1").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 25 == 0) {
            QFile file(library + QLatin1Char('/') + base + QStringLiteral(".zip"));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
            continue;
        }
        const QString bundle = library + QLatin1Char('/') + base + (i % 7 == 0 ? QStringLiteral(".wdgt1") : QStringLiteral(".wdgt"));
        QDir().mkpath(bundle);
        QFile plist(bundle + QStringLiteral("/Info.plist"));
        if (!plist.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(plist.fileName()));
        plist.write("<plist/>\n");
    }
}

void BM_List1000(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_window->loadLibrary(ManagerWin::PersonalWidgets);
        const double ms = BenchSupport::msSince(start);
        // UseManualTime takes seconds, while g_listTimes keeps milliseconds for the printed
        // results: 12 ms is passed on as 0.012.
        state.SetIterationTime(ms / 1000.0);
        g_listTimes.push_back(ms);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_List1000)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir temp;
    BenchSupport::prepareEnvironment(temp);
    App app(argc, argv);
    ScriptedDialogs dialogs;   // a failure shows no box here; it is counted below

    const QString home = temp.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QDir().mkpath(temp.path() + QStringLiteral("/volume0/Library/Widgets"));
    // The layout has to name the same home that makeLibrary fills, and both come before the window
    // is created so that its first listing can find the entries.
    Places::setTestLayout(Places::TestLayout{temp.path(), home, {temp.path() + QStringLiteral("/volume0")}, true});
    makeLibrary(home + QStringLiteral("/Library/Widgets"), 1000);

    g_window = ManagerWin::instance();
    g_window->show();
    // Counted before any benchmark runs, so the rows come from opening the window and not from
    // BM_List1000.
    const int rows = g_window->findChild<QTreeWidget*>(QStringLiteral("LibraryBox"))->topLevelItemCount();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("list_rows=%d\n", rows);
    std::printf("list_1000_ms=%.1f\n", BenchSupport::median(g_listTimes));
    // A benchmark filter on the command line can leave no times, and max_element's result for an
    // empty range must not be dereferenced.
    std::printf("list_1000_worst_ms=%.1f\n",
                g_listTimes.empty() ? 0.0 : *std::max_element(g_listTimes.begin(), g_listTimes.end()));
    std::printf("list_messages=%d\n", int(dialogs.messages.size()));
    // Deleted while app still exists, since widgets must not outlive the application object.
    delete g_window;
    Places::setTestLayout(std::nullopt);
    // The exit status reflects a complete listing without messages; slow times do not fail the
    // run.
    return rows == 1000 && dialogs.messages.isEmpty() ? 0 : 1;
}
