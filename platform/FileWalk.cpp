// The walk by open folders: the merge copy of a folder (copyFolder), the copy of a whole item
// (copyItem) and the removal of a tree (removeTree). A walk goes down by descriptors, taking each
// folder back through "..", so no path is handed to the system and no depth is too deep; each
// entry is copied by the one-entry copy.
#include "platform/FilesInternal.h"

#include "platform/Entries.h"
#include "platform/Failure.h"

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// Makes the folder name in parent (or takes the real folder already there) and opens it,
// never through a link.
int makeFolderAt(int parent, const QByteArray& name, const QString& path)
{
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        fail(QStringLiteral("Could not create the folder"), path, errno);
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            refuse(QStringLiteral("Could not copy into \"%1\": it is not a folder").arg(path), ENOTDIR);
        fail(QStringLiteral("Could not open the folder"), path, errno);
    }
    return fd;
}

// A folder a walk has open. While the walk is below it, its descriptor is closed, and it is
// taken back through the sub-folder's "..", checked to be the same folder: a walk holds a few
// descriptors at any depth, and no path is ever handed to the system, so none is too long.
struct Held {
    Fd fd;
    QString path;   // for the failure texts only
    dev_t device = 0;
    ino_t inode = 0;

    Held(int descriptor, QString text) : fd(descriptor), path(std::move(text)) {}

    // Remembers which folder fd is; answers false (errno set) when fd is no open folder.
    bool know()
    {
        struct stat st;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
            return false;
        device = st.st_dev;
        inode = st.st_ino;
        return true;
    }

    void letGo() { fd.reset(); }

    void takeBack(const Held& below)
    {
        Fd parent(::openat(below.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!parent.valid() || ::fstat(parent.get(), &st) != 0)
            fail(QStringLiteral("Could not go back to the folder"), path, errno);
        if (st.st_dev != device || st.st_ino != inode)
            refuse(QStringLiteral("The folder \"%1\" was moved away during the walk").arg(path), ESTALE);
        fd.reset(parent.release());
    }
};

using LevelFailed = std::function<void(const PlatformFailure&)>;

struct Walk {
    const LevelFailed& levelFailed;
    qsizetype rootLength;   // of the source's path: the report names entries below it
    QStringList leftOut;    // devices and sockets, as the report names them
};

void copyLevel(Held& from, Held& to, Walk& walk);

void report(Walk& walk, const PlatformFailure& failure)
{
    if (walk.levelFailed)
        walk.levelFailed(failure);
}

// One sub-folder: its failure ends only this folder's copy and goes to levelFailed; the level
// above goes on with its next entry.
void copySubFolder(Held& from, Held& to, const At& source, const At& target, Walk& walk)
{
    Held sourceBelow(-1, source.path);
    Held targetBelow(-1, target.path);
    try {
        sourceBelow.fd.reset(
            ::openat(from.fd.get(), source.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sourceBelow.know()) {
            if (errno == ENOENT)
                return;   // gone since the listing: nothing to copy
            fail(QStringLiteral("Could not open the folder"), source.path, errno);
        }
        targetBelow.fd.reset(makeFolderAt(to.fd.get(), target.name, target.path));
        if (!targetBelow.know())
            fail(QStringLiteral("Could not open the folder"), target.path, errno);
    } catch (const PlatformFailure& failure) {
        report(walk, failure);
        return;
    }
    from.letGo();
    to.letGo();
    try {
        copyLevel(sourceBelow, targetBelow, walk);
    } catch (const PlatformFailure& failure) {
        report(walk, failure);
    } catch (const std::exception& failure) {
        report(walk, PlatformFailure(QString::fromLocal8Bit(failure.what())));
    }
    from.takeBack(sourceBelow);
    to.takeBack(targetBelow);
}

QString kindOf(const struct stat& st)
{
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("neither file, folder nor link");
}

// The entries of one folder in the one entry order, each sub-folder complete before the next
// entry. The folder is listed once, so what the copy adds never comes back into the walk.
void copyLevel(Held& from, Held& to, Walk& walk)
{
    const QStringList entries = Entries::namesOfOpenFolder(from.fd.get(), from.path);
    for (const QString& entry : entries) {
        const QByteArray name = native(entry);
        const At source{from.fd.get(), name, Files::child(from.path, entry)};
        const At target{to.fd.get(), name, Files::child(to.path, entry)};
        struct stat st;
        if (::fstatat(source.folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;   // gone since the listing
            fail(QStringLiteral("Could not read"), source.path, errno);
        }
        if (S_ISDIR(st.st_mode))
            copySubFolder(from, to, source, target, walk);
        else if (S_ISLNK(st.st_mode))
            copyLink(source, target, st);
        else if (S_ISREG(st.st_mode))
            copyRegular(source, target, false);
        else if (S_ISFIFO(st.st_mode))
            copyPipe(target, st);
        else   // a device or a socket: no data to copy; left out, and said so at the end
            walk.leftOut.append(Files::shown(source.path.mid(walk.rootLength + 1)) + QStringLiteral(" (")
                                + kindOf(st) + QLatin1Char(')'));
    }
}

// Copies the open folder from into the open folder to; throws, once every entry it could copy
// is copied, a failure that names what it left out.
void copyTree(Held& from, Held& to, const LevelFailed& levelFailed)
{
    Walk walk{levelFailed, from.path.endsWith(QLatin1Char('/')) ? from.path.size() - 1 : from.path.size(), {}};
    const auto leftOut = [&walk] {
        return QStringLiteral("Left out of the copy:\n") + walk.leftOut.join(QLatin1Char('\n'));
    };
    try {
        copyLevel(from, to, walk);
    } catch (PlatformFailure& failure) {
        if (!walk.leftOut.isEmpty())
            failure.setDetail(leftOut());
        throw;
    }
    if (!walk.leftOut.isEmpty()) {
        PlatformFailure failure(QStringLiteral("Could not copy everything of \"%1\": ").arg(from.path)
                                    + walk.leftOut.join(QStringLiteral(", ")),
                                ENODEV);
        failure.setDetail(leftOut());
        throw failure;
    }
}

// Empties the open folder, each sub-folder emptied and removed before the next entry, by the
// same open folders as the copy's walk: no depth is too deep.
void emptyFolder(Held& folder)
{
    for (const QString& entry : Entries::namesOfOpenFolder(folder.fd.get(), folder.path)) {
        const QByteArray name = native(entry);
        const QString path = child(folder.path, entry);
        struct stat st;
        if (::fstatat(folder.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            fail(QStringLiteral("Could not remove"), path, errno);
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(folder.fd.get(), name.constData(), 0) != 0)
                fail(QStringLiteral("Could not remove"), path, errno);
            continue;
        }
        Held below(::openat(folder.fd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), path);
        if (!below.know())
            fail(QStringLiteral("Could not open the folder"), path, errno);
        folder.letGo();
        emptyFolder(below);
        folder.takeBack(below);
        if (::unlinkat(folder.fd.get(), name.constData(), AT_REMOVEDIR) != 0)
            fail(QStringLiteral("Could not remove the folder"), path, errno);
    }
}

} // namespace

void copyFolder(const QString& source, const QString& destination, const std::function<void(const PlatformFailure&)>& levelFailed)
{
    // The roots are resolved once (a bundle that is a link to a folder is copied as the folder it
    // leads to); every level below is reached without following a link.
    const QString from = canonical(QDir::cleanPath(source));
    const QString to = canonical(QDir::cleanPath(destination));
    if (sameOrInside(to, from))
        refuse(QStringLiteral("Could not copy the folder \"%1\" into itself").arg(from), EINVAL);
    Held sourceFolder(::open(native(from).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), from);
    if (!sourceFolder.know()) {
        if (errno == ENOENT)
            return;   // gone: nothing to copy
        fail(QStringLiteral("Could not open the folder"), from, errno);
    }
    Held targetFolder(makeFolderAt(AT_FDCWD, native(to), to), to);
    if (!targetFolder.know())
        fail(QStringLiteral("Could not open the folder"), to, errno);
    copyTree(sourceFolder, targetFolder, levelFailed);
}

void copyItem(const QString& source, const QString& target)
{
    struct stat sourceStat;
    if (!linkStat(source, sourceStat))
        fail(QStringLiteral("Could not copy"), source, ENOENT);
    if (exists(target))
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\": \"%2\" already exists").arg(source, target), EEXIST);
    if (!S_ISDIR(sourceStat.st_mode)) {
        copyFile(source, target);
        return;
    }
    if (samePlace(source, target) || isInside(target, source))
        throw PlatformFailure(QStringLiteral("Could not copy the folder \"%1\" into itself").arg(source), EINVAL);
    Held sourceFolder(::open(native(source).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), source);
    if (!sourceFolder.know())
        fail(QStringLiteral("Could not open the folder"), source, errno);
    if (::mkdir(native(target).constData(), sourceStat.st_mode & 07777) != 0)
        fail(QStringLiteral("Could not create the folder"), target, errno);
    Held targetFolder(::open(native(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), target);
    if (!targetFolder.know())
        fail(QStringLiteral("Could not open the folder"), target, errno);
    // Whole or failed: a failure anywhere below ends the copy.
    copyTree(sourceFolder, targetFolder, [](const PlatformFailure& failure) { throw failure; });
}

void removeTree(const QString& path)
{
    struct stat st;
    if (!linkStat(path, st))
        return;
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(native(path).constData()) != 0)
            fail(QStringLiteral("Could not remove"), path, errno);
        return;
    }
    {
        Held folder(::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), path);
        if (!folder.know())
            fail(QStringLiteral("Could not open the folder"), path, errno);
        emptyFolder(folder);
    }
    if (::rmdir(native(path).constData()) != 0)
        fail(QStringLiteral("Could not remove the folder"), path, errno);
}

} // namespace Files
