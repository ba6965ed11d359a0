// The file list of the main window: a folder of 2,000 entries (files of many kinds and some
// folders) listed into FileBox with their icons, as choosing a folder or saving a file does.
// Prints name=value lines after Google Benchmark's own report.
#include "BenchSupport.h"
#include "app/App.h"
#include "editor/Main.h"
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

Main* g_main = nullptr;
QString g_widget;
std::vector<double> g_listTimes, g_iconTimes;
double g_firstListing = 0;

const char* const kEndings[] = {"js", "css", "html", "png", "gif", "jpg", "plist", "txt", "strings", "svg",
                                "json", "xml", "php", "htm", "md", "", "js.map", "min.js", "tiff", "pdf"};

void makeWidget(const QString& root, int entries)
{
    QDir().mkpath(root);
    for (int i = 0; i < entries; ++i) {
        if (i % 40 == 0) {
            QDir().mkpath(root + QStringLiteral("/Folder%1").arg(i, 4, 10, QLatin1Char('0')));
            continue;
        }
        const QString ending = QString::fromLatin1(kEndings[i % (sizeof kEndings / sizeof *kEndings)]);
        const QString name = QStringLiteral("entry%1").arg(i, 4, 10, QLatin1Char('0'))
            + (ending.isEmpty() ? QString() : QLatin1Char('.') + ending);
        QFile file(root + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write("x\n");
    }
}

// Listing the working copy's root again: every row, its hidden path and its icon.
void BM_ListFolder2000(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_main->reloadFilePop();
        const double ms = BenchSupport::msSince(start);
        state.SetIterationTime(ms / 1000.0);
        g_listTimes.push_back(ms);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ListFolder2000)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// One row's icon.
void BM_AddIconToFile(benchmark::State& state)
{
    const QString path = g_widget + QStringLiteral("/entry0001.css");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage icon = g_main->addIconToFile(path);
        benchmark::DoNotOptimize(icon);
        const double ms = BenchSupport::msSince(start);
        state.SetIterationTime(ms / 1000.0);
        g_iconTimes.push_back(ms * 1000.0);
    }
}
BENCHMARK(BM_AddIconToFile)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir temp;
    BenchSupport::prepareEnvironment(temp);
    App app(argc, argv);
    ScriptedDialogs dialogs;   // a failure shows no box here; it is counted below
    g_main = BenchSupport::openMainWindow(temp);

    const QString bundle = temp.path() + QStringLiteral("/Big.wdgt");
    makeWidget(bundle, 2000);
    g_main->LoadWidget(bundle);
    g_widget = g_main->Widget;

    // The first listing after loading, with nothing cached yet but what loading itself listed.
    {
        const auto start = std::chrono::steady_clock::now();
        g_main->reloadFilePop();
        g_firstListing = BenchSupport::msSince(start);
    }
    const int rows = g_main->control<QTreeWidget>("FileBox")->topLevelItemCount();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("filelist_rows=%d\n", rows);
    std::printf("filelist_2000_ms=%.1f\n", BenchSupport::median(g_listTimes));
    std::printf("filelist_2000_worst_ms=%.1f\n",
                g_listTimes.empty() ? 0.0 : *std::max_element(g_listTimes.begin(), g_listTimes.end()));
    std::printf("filelist_2000_after_load_ms=%.1f\n", g_firstListing);
    std::printf("addicon_us=%.2f\n", BenchSupport::median(g_iconTimes));
    std::printf("filelist_messages=%d\n", int(dialogs.messages.size()));
    delete g_main;
    Places::setTestLayout(std::nullopt);
    return rows == 2000 && dialogs.messages.isEmpty() ? 0 : 1;
}
