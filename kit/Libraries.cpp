#include "Libraries.h"

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"

namespace Libraries {

namespace {
QString widgetsIn(const QString& volume)
{
    return Files::child(Files::child(volume, QStringLiteral("Library")), QStringLiteral("Widgets"));
}

// Without a home there is no personal library: nothing is made at the file system's root.
QString homeLibrary()
{
    const QString home = Places::home();
    if (home.isEmpty())
        throw PlatformFailure(QStringLiteral("No home folder: HOME is empty and the user database gives none"));
    return Files::child(home, QStringLiteral("Library"));
}
}

bool isFolder(const QString& path) { return Files::isFolder(Files::canonical(path)); }

void ensureFolder(const QString& path)
{
    if (!isFolder(path))
        Files::createFolders(path);
}

QString appleWidgets()
{
    for (const QString& volume : Places::volumes()) {
        const QString library = widgetsIn(volume);
        if (isFolder(library))
            return library;
    }
    return {};
}

QString personalWidgets() { return Files::child(homeLibrary(), QStringLiteral("Widgets")); }

QString personalSandbox() { return Files::child(homeLibrary(), QStringLiteral("Widgets_Sandbox")); }

QString developerExamples()
{
    for (const QString& volume : Places::volumes()) {
        const QString developer = Files::child(volume, QStringLiteral("Developer"));
        if (!isFolder(developer))
            continue;
        const QString samples = Files::child(
            Files::child(Files::child(developer, QStringLiteral("Examples")), QStringLiteral("Dashboard")),
            QStringLiteral("Sample Widgets"));
        if (isFolder(samples))
            return samples;
    }
    return {};
}
}
