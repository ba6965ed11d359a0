// The background maker's picture: drawn and PNG-encoded at the default 300 by 300, drawn at
// 2000 by 2000 and at the largest size the fields allow (9999 by 9999), with the peak memory of
// the process; then the window's whole road at the largest size (draw for the canvas, Set as
// Front Image with its read-back preview). Prints name=value lines.
#include "BenchSupport.h"
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Picture.h"
#include "platform/Places.h"
#include "wizard/BackGroundWin.h"
#include "wizard/BackgroundDrawing.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;   // kilobytes on Linux
}

BackgroundSettings sized(int width, int height)
{
    BackgroundSettings s;
    s.width = width;
    s.height = height;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    if (!temp.isValid())
        qFatal("no temporary folder");
    App app(argc, argv);

    std::vector<double> png300;
    const QString file = temp.filePath("Image.png");
    for (int i = 0; i < 41; ++i) {
        const auto start = Clock::now();
        const PicturePtr picture = DrawBackground(BackgroundSettings{});
        Png::save(file, *picture);
        png300.push_back(BenchSupport::msSince(start));
    }
    std::vector<double> draw2000;
    for (int i = 0; i < 9; ++i) {
        const auto start = Clock::now();
        const PicturePtr picture = DrawBackground(sized(2000, 2000));
        draw2000.push_back(BenchSupport::msSince(start));
    }
    std::vector<double> draw9999;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        const PicturePtr picture = DrawBackground(sized(9999, 9999));
        draw9999.push_back(BenchSupport::msSince(start));
    }
    std::printf("draw_png_300_ms=%.2f\n", BenchSupport::median(png300));
    std::printf("draw_2000_ms=%.1f\n", BenchSupport::median(draw2000));
    std::printf("draw_9999_ms=%.0f\n", BenchSupport::median(draw9999));
    std::printf("draw_9999_peak_mib=%ld\n", peakMiB());
    std::fflush(stdout);

    // The window's road: the fields set to 9999, the canvas redrawn, then Set as Front Image.
    const QString appFolder = temp.filePath("app");
    QDir().mkpath(appFolder);
    Places::setTestLayout(Places::TestLayout{appFolder, temp.filePath("home"), {}, true});
    ScriptedDialogs dialogs;
    BackGroundWin* window = BackGroundWin::instance();
    window->show();
    auto start = Clock::now();
    for (const char* name : {"WidthBox", "HeightBox"}) {
        auto* field = window->findChild<QLineEdit*>(name);
        field->setText(QStringLiteral("9999"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &out);
    }
    std::printf("window_9999_two_redraws_ms=%.0f\n", BenchSupport::msSince(start));
    start = Clock::now();
    window->findChild<QPushButton*>("SetFrontButton")->click();
    std::printf("window_9999_set_front_ms=%.0f\n", BenchSupport::msSince(start));
    std::printf("window_9999_peak_mib=%ld\n", peakMiB());
    std::printf("window_9999_messages=%lld\n", static_cast<long long>(dialogs.messages.size()));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
