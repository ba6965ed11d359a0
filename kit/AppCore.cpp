#include "AppCore.h"

#include "LineBreakKeys.h"
#include "PasteGuard.h"

AppCore::AppCore(int& argc, char** argv) : QApplication(argc, argv)
{
    // Shift+Return breaks a line as Return does, in every multi-line field of every window.
    LineBreakKeys::install(this);
    // A paste from a clipboard that has nothing to give inserts nothing, in every text field.
    PasteGuard::install(this);
}

AppCore::~AppCore() = default;

AppCore* AppCore::instance() { return qobject_cast<AppCore*>(QCoreApplication::instance()); }

void AppCore::ProcessDrop(const QString&) {}
