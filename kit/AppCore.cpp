#include "AppCore.h"

#include "LineBreakKeys.h"

AppCore::AppCore(int& argc, char** argv) : QApplication(argc, argv)
{
    // Shift+Return breaks a line as Return does, in every multi-line field of every window.
    LineBreakKeys::install(this);
}

AppCore::~AppCore() = default;

AppCore* AppCore::instance() { return qobject_cast<AppCore*>(QCoreApplication::instance()); }

void AppCore::ProcessDrop(const QString&) {}
