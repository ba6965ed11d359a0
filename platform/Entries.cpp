#include "platform/Entries.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct Key {
    QString folded;   // the name without regard to case
    int index;
};

[[noreturn]] void listingFailed(const QString& folder, int error)
{
    throw PlatformFailure(
        QStringLiteral("Could not list the folder \"%1\": %2").arg(folder, QString::fromLocal8Bit(std::strerror(error))),
        error);
}

// Every entry but "." and "..": what QDir gives with AllEntries | Hidden | System |
// NoDotAndDotDot, read straight from the open folder without asking for each entry's kind.
// Takes dir over and closes it; a read error throws.
QStringList readNames(DIR* dir, const QString& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> closed(dir, ::closedir);
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                listingFailed(folder, errno);
            return names;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.append(Files::fromBytes(QByteArray(name)));   // exact: every byte kept
    }
}

QStringList rawNames(const QString& folder)
{
    DIR* dir = ::opendir(Files::toBytes(folder).constData());
    if (!dir) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};   // nothing there to list
        listingFailed(folder, error);
    }
    return readNames(dir, folder);
}

// The one order: by name without regard to case, ties by the name's bytes.
QStringList sorted(const QStringList& names)
{
    std::vector<Key> keys;
    keys.reserve(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i)
        keys.push_back({names[i].toCaseFolded(), i});
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        const int c = a.folded.compare(b.folded);
        if (c != 0)
            return c < 0;
        return Files::toBytes(names[a.index]) < Files::toBytes(names[b.index]);
    });
    QStringList result;
    result.reserve(names.size());
    for (const Key& key : keys)
        result.append(names[key.index]);
    return result;
}

QStringList sortedNames(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return sorted(rawNames(folder));
}

QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

namespace Entries {

QStringList names(const QString& folder)
{
    return sortedNames(folder);
}

QStringList paths(const QString& folder)
{
    const QString base = QDir(folder).absolutePath();
    QStringList result = sortedNames(folder);
    for (QString& name : result)
        name = join(base, name);
    return result;
}

int count(const QString& folder)
{
    return int(sortedNames(folder).size());
}

QString at(const QString& folder, int index)
{
    const QStringList list = sortedNames(folder);
    if (index < 1 || index > list.size())
        throw PlatformFailure(QStringLiteral("No entry %1 in \"%2\" (it holds %3)").arg(index).arg(folder).arg(list.size()));
    return join(QDir(folder).absolutePath(), list[index - 1]);
}

QStringList namesOfOpenFolder(int folder, const QString& path)
{
    // A descriptor of its own, so that the listing neither moves nor closes the caller's.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        listingFailed(path, errno);
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        listingFailed(path, error);
    }
    return sorted(readNames(dir, path));
}

} // namespace Entries
