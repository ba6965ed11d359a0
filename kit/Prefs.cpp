#include "kit/Prefs.h"

#include "kit/Guarded.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace Prefs {
bool usecgx = false;
}

namespace {
const QString kCopyFailed = QStringLiteral("Error in CopyEntireFolder");
}

namespace Prefs {

// The one folder copy of platform/ (Files::copyFolder) under the copy's own message: each folder
// level that fails shows it once, and the walk goes on with the next entry of the level above.
void CopyEntireFolder(const QString& source, const QString& destination)
{
    if (source.isEmpty() || !Files::exists(source))
        return;
    if (destination.isEmpty())
        return;
    guarded(kCopyFailed, [&] {
        Files::copyFolder(source, destination, [](const PlatformFailure& failure) {
            guarded(kCopyFailed, [&] { throw failure; });
        });
    });
}

} // namespace Prefs
