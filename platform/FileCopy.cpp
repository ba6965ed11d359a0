// The copy of one entry, the one rule for every copy: a regular file's bytes, what it keeps beside
// them (type/creator codes, mode, times, each where the file system takes it, each set on the new
// entry itself), a link as a link, a named pipe as a pipe, and a new entry made beside a
// same-named one and then put in its place. The single-file copies are here; the folder walk
// copies each of its entries here too.
#include "platform/FilesInternal.h"

#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// The bytes of in to out: copy_file_range where the kernel offers it, read and write otherwise.
void copyBytes(int in, int out, const At& from, const At& to)
{
    bool ranged = true;
    for (;;) {
        if (ranged) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return;
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM
                || errno == ETXTBSY) {
                // Both offsets have moved only by what was copied; the plain loop goes on from there.
                ranged = false;
                continue;
            }
            if (errno == EFBIG || errno == ENOSPC || errno == EDQUOT)
                fail(QStringLiteral("Could not write"), to.path(), errno);
            fail(QStringLiteral("Could not copy"), from.path(), errno);
        }
        char buffer[64 * 1024];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Could not read"), from.path(), errno);
        }
        writeAll(out, buffer, size_t(n), to.path());
    }
}

// Puts the finished temporary entry in the place of name. The two are swapped and the old entry,
// now under the temporary name, is removed: the name holds a whole file at every moment (a link
// standing there is replaced, never written through).
void putInPlace(int folder, const QByteArray& temporary, const QByteArray& name, const At& to)
{
    if (::renameat2(folder, temporary.constData(), folder, name.constData(), RENAME_EXCHANGE) == 0) {
        if (::unlinkat(folder, temporary.constData(), 0) != 0)
            fail(QStringLiteral("Could not remove the old copy of"), to.path(), errno);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        fail(QStringLiteral("Could not replace"), to.path(), errno);
    if (::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        fail(QStringLiteral("Could not replace"), to.path(), errno);
}

// What a copy finds standing where it goes.
enum class Present { Nothing, SameEntry, Other };

Present presentAt(const At& to, const struct stat& source)
{
    struct stat present;
    if (::fstatat(to.folder, to.name.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Present::Nothing;
        fail(QStringLiteral("Could not read"), to.path(), errno);
    }
    if (present.st_dev == source.st_dev && present.st_ino == source.st_ino)
        return Present::SameEntry;
    if (S_ISDIR(present.st_mode))
        refuse(QStringLiteral("Could not copy to \"%1\": a folder stands there").arg(to.path()), EISDIR);
    return Present::Other;
}

bool& attributesRefused()
{
    static bool refused = false;
    return refused;
}

// The calls that set what a copy keeps beyond the data; the test hook makes each fail.
int setMode(int fd, mode_t mode)
{
    if (attributesRefused()) {
        errno = EPERM;
        return -1;
    }
    return ::fchmod(fd, mode);
}

int setTimes(int fd, const struct timespec times[2])
{
    if (attributesRefused()) {
        errno = EPERM;
        return -1;
    }
    return ::futimens(fd, times);
}

int setOwner(int fd, uid_t owner, gid_t group)
{
    if (attributesRefused()) {
        errno = EPERM;
        return -1;
    }
    return ::fchown(fd, owner, group);
}

void copyCodes(int in, int out)
{
    if (attributesRefused())
        throw PlatformFailure(QStringLiteral("Could not set the attribute user.mac.type"), EPERM);
    TypeCreator::copyBetweenDescriptors(in, out);
}

// The one rule for what a copied file keeps beside its data: its type/creator codes, its mode
// and its times, each where the file system takes it, in that order, as `cp -a` does: the codes
// go first, since a mode without write permission (a read-only file) forbids writing them. A
// volume that keeps no modes or times (FAT), or refuses one of them, still gets the data, as
// `cp -a` does there: a refusal here is no failure of the copy.
void keepAttributes(int in, int out, const struct stat& source)
{
    keepCodesAndMode(in, out, source.st_mode & 07777);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    setTimes(out, times);
}

std::function<void(int, const QByteArray&)>& pipeMade()
{
    static std::function<void(int, const QByteArray&)> made;
    return made;
}

// The mode and times of the pipe just made at name (which the umask has cut), set through the
// pipe itself. The entry is opened without following a link, and O_PATH opens a pipe for
// nothing, so no writer is waited for; what the descriptor holds is set by its /proc name,
// which leads to that very pipe whatever stands at name now. Anything but a pipe there (a link
// put in its place) is refused and left as it is.
void keepPipeAttributes(int folder, const QByteArray& name, const struct stat& source, const At& to)
{
    Fd entry(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat made;
    if (!entry.valid() || ::fstat(entry.get(), &made) != 0)
        fail(QStringLiteral("Could not make the pipe"), to.path(), errno);
    if (!S_ISFIFO(made.st_mode))
        refuse(QStringLiteral("Could not make the pipe \"%1\": something else took its place").arg(to.path()), EEXIST);
    if (attributesRefused())
        return;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(entry.get());
    ::chmod(self.constData(), source.st_mode & 07777);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::utimensat(AT_FDCWD, self.constData(), times, 0);
}

// Writes the open source file into a new file name of folder. Answers false, writing nothing,
// when something of that name is there already.
bool writeCopy(int in, const struct stat& source, int folder, const QByteArray& name, const At& from, const At& to)
{
    Fd out(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid()) {
        if (errno == EEXIST)
            return false;
        fail(QStringLiteral("Could not create"), to.path(), errno);
    }
    try {
        copyBytes(in, out.get(), from, to);
        keepAttributes(in, out.get(), source);
        if (::close(out.release()) != 0)
            fail(QStringLiteral("Could not close"), to.path(), errno);
    } catch (...) {
        ::unlinkat(folder, name.constData(), 0);   // a half copy never passes for the file
        throw;
    }
    return true;
}

QByteArray linkTargetOf(const At& from, const struct stat& st)
{
    QByteArray target(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(from.folder, from.name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(QStringLiteral("Could not read the link"), from.path(), errno);
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// A named pipe made like the source one (its mode and times kept where the file system takes
// them); neither pipe is ever opened for reading or writing. Answers -1 with errno set when it
// cannot be made.
int makePipeAt(int folder, const QByteArray& name, const struct stat& source, const At& to)
{
    if (::mkfifoat(folder, name.constData(), source.st_mode & 07777) != 0)
        return -1;
    if (pipeMade())
        pipeMade()(folder, name);
    keepPipeAttributes(folder, name, source, to);
    return 0;
}

// The single-file copy of copyFile and copyContent: the same code as the folder copy's.
void copyOne(const QString& source, const QString& target, bool follow)
{
    struct stat sourceStat;
    errno = 0;
    if (!(follow ? followStat(source, sourceStat) : linkStat(source, sourceStat))) {
        const int error = errno;
        fail(QStringLiteral("Could not copy"), source, error != 0 ? error : ENOENT);
    }
    if (S_ISDIR(sourceStat.st_mode))
        refuse(QStringLiteral("Could not copy \"%1\": it is a folder").arg(source), EISDIR);
    struct stat targetStat;
    if (linkStat(target, targetStat)) {
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            refuse(QStringLiteral("Could not copy \"%1\" onto itself").arg(source), EINVAL);
        if (S_ISDIR(targetStat.st_mode))
            refuse(QStringLiteral("Could not copy \"%1\": \"%2\" is a folder").arg(source, target), EISDIR);
    }
    Fd from(openParent(source));
    if (!from.valid())
        fail(QStringLiteral("Could not copy"), source, errno);
    Fd to(openParent(target));
    if (!to.valid())
        fail(QStringLiteral("Could not copy into the folder of"), target, errno);
    const At in{from.get(), lastName(source), QString(), source};
    const At out{to.get(), lastName(target), QString(), target};
    bool copied = false;
    if (S_ISLNK(sourceStat.st_mode))
        copied = copyLink(in, out, sourceStat);
    else if (S_ISREG(sourceStat.st_mode))
        copied = copyRegular(in, out, follow);
    else
        refuse(QStringLiteral("Could not copy \"%1\": not a file").arg(source), EINVAL);
    if (!copied)
        refuse(QStringLiteral("Could not copy \"%1\" onto itself").arg(source), EINVAL);
}

} // namespace

bool copyRegular(const At& from, const At& to, bool follow)
{
    Fd in(::openat(from.folder, from.name.constData(),
                   O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW)));
    if (!in.valid())
        fail(QStringLiteral("Could not open"), from.path(), errno);
    struct stat source;
    if (::fstat(in.get(), &source) != 0)
        fail(QStringLiteral("Could not read"), from.path(), errno);
    if (S_ISDIR(source.st_mode))
        refuse(QStringLiteral("Could not copy \"%1\": it is a folder").arg(from.path()), EISDIR);
    if (!S_ISREG(source.st_mode))
        refuse(QStringLiteral("Could not copy \"%1\": not a file").arg(from.path()), EINVAL);

    // Straight to its name when nothing stands there.
    if (writeCopy(in.get(), source, to.folder, to.name, from, to))
        return true;
    if (presentAt(to, source) == Present::SameEntry)
        return false;
    // The new file is written beside the old one and then takes its place, so that a failure
    // leaves the old file whole.
    const QByteArray temporary = temporaryName(to.name);
    if (!writeCopy(in.get(), source, to.folder, temporary, from, to))
        fail(QStringLiteral("Could not create a temporary file beside"), to.path(), EEXIST);
    try {
        putInPlace(to.folder, temporary, to.name, to);
    } catch (...) {
        ::unlinkat(to.folder, temporary.constData(), 0);
        throw;
    }
    return true;
}

namespace {
// Makes an entry that holds no data (a link, a pipe) at to through make, which answers 0, or -1
// with errno set; a same-named entry is replaced through a temporary name. Answers false when to
// is the source's very entry (st).
bool makeEntry(const At& to, const struct stat& st, const QString& failure,
               const std::function<int(const QByteArray& name)>& make)
{
    if (make(to.name) == 0)
        return true;
    if (errno != EEXIST)
        fail(failure, to.path(), errno);
    if (presentAt(to, st) == Present::SameEntry)
        return false;
    const QByteArray temporary = temporaryName(to.name);
    if (make(temporary) != 0)
        fail(failure, to.path(), errno);
    if (::renameat(to.folder, temporary.constData(), to.folder, to.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(to.folder, temporary.constData(), 0);
        fail(QStringLiteral("Could not replace"), to.path(), error);
    }
    return true;
}
}

bool copyLink(const At& from, const At& to, const struct stat& st)
{
    const QByteArray target = linkTargetOf(from, st);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return makeEntry(to, st, QStringLiteral("Could not make the link"), [&](const QByteArray& name) {
        if (::symlinkat(target.constData(), to.folder, name.constData()) != 0)
            return -1;
        ::utimensat(to.folder, name.constData(), times, AT_SYMLINK_NOFOLLOW);
        return 0;
    });
}

bool copyPipe(const At& to, const struct stat& st)
{
    return makeEntry(to, st, QStringLiteral("Could not make the pipe"),
                     [&](const QByteArray& name) { return makePipeAt(to.folder, name, st, to); });
}

void copyFile(const QString& source, const QString& target)
{
    copyOne(source, target, false);
}

void copyContent(const QString& source, const QString& target)
{
    copyOne(source, target, true);
}

void keepFolderMode(int fd, mode_t mode)
{
    setMode(fd, mode);
}

void keepCodesAndMode(int from, int out, mode_t mode)
{
    if (from >= 0) {
        try {
            copyCodes(from, out);
        } catch (const PlatformFailure&) {
            // kept nowhere, as a mode that cannot be kept
        }
    }
    setMode(out, mode);
}

mode_t withoutGroupGrant(mode_t mode)
{
    return (mode & ~mode_t(S_ISGID | S_IRWXG)) | (mode & S_IRWXG & (mode << 3));
}

mode_t keepOwner(int out, const struct stat& old)
{
    struct stat made;
    if (::fstat(out, &made) != 0)
        return withoutGroupGrant(old.st_mode & 07777 & ~mode_t(S_ISUID));
    bool ownerKept = made.st_uid == old.st_uid;
    bool groupKept = made.st_gid == old.st_gid;
    if (!ownerKept && setOwner(out, old.st_uid, old.st_gid) == 0)
        ownerKept = groupKept = true;
    if (!groupKept && setOwner(out, uid_t(-1), old.st_gid) == 0)
        groupKept = true;
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID);   // it would run as the saving user
    return groupKept ? mode : withoutGroupGrant(mode);
}

void setTestAttributesRefused(bool refused)
{
    attributesRefused() = refused;
}

void setTestPipeMade(const std::function<void(int folder, const QByteArray& name)>& made)
{
    pipeMade() = made;
}

} // namespace Files
