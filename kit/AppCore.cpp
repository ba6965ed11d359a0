#include "AppCore.h"

AppCore::AppCore(int& argc, char** argv) : QApplication(argc, argv) {}

AppCore::~AppCore() = default;

AppCore* AppCore::instance() { return qobject_cast<AppCore*>(QCoreApplication::instance()); }

void AppCore::ProcessDrop(const QString&) {}
