#pragma once
// What the benchmarks share: the time since a start, the median of a series, and a temporary world (home, application
// folder, one volume) in which the real main window runs offscreen.
#include "app/App.h"
#include "editor/Main.h"
#include "platform/Places.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

namespace BenchSupport {

// Milliseconds since start, on the steady clock.
inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The middle value (the mean of the two middle ones for an even count); -1 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Call before the application object exists: the platform and the Trash's folder.
inline void prepareEnvironment(const QTemporaryDir& temp)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!temp.isValid())
        qFatal("no temporary folder");
    qputenv("XDG_DATA_HOME", (temp.path() + QStringLiteral("/home/.local/share")).toLocal8Bit());
}

// Lays the world out in temp, starts the application's pieces and opens the main window, shown.
inline Main* openMainWindow(const QTemporaryDir& temp)
{
    const QString home = temp.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QDir().mkpath(temp.path() + QStringLiteral("/volume0/Library/Widgets"));
    QDir().mkpath(temp.path() + QStringLiteral("/app"));
    Places::setTestLayout(Places::TestLayout{temp.path() + QStringLiteral("/app"), home,
                                             {temp.path() + QStringLiteral("/volume0")}, true});
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    Main* main = Main::instance();
    main->show();
    main->Event_Open();
    return main;
}

}
