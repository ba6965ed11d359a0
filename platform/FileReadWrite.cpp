// Reading and writing: a regular file read without blocking and never past its cap, the atomic
// whole-file write that never writes through a link, new files and folders, and the rename that
// never replaces.
#include "platform/FilesInternal.h"

#include "platform/Failure.h"

#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

QByteArray temporaryName(const QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    return ".qb-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16) + '-' + name.left(100);
}

void writeAll(int fd, const char* data, size_t size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Could not write"), path, errno);
        }
        data += n;
        size -= size_t(n);
    }
}

namespace {
[[noreturn]] void notAFile(const QString& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        refuse(QStringLiteral("Could not read \"%1\": it is a folder").arg(path), EISDIR);
    refuse(QStringLiteral("Could not read \"%1\": it is not a file (a pipe, a device or a socket)").arg(path), ENODEV);
}

// Reads a regular file (a link is read through) up to limit bytes. whole: a file longer than
// limit is refused rather than read in part.
QByteArray readUpTo(const QString& path, qint64 limit, bool whole)
{
    // What the path leads to is looked at before it is opened, so that a pipe or a device is
    // never opened; a file put in its place meanwhile is caught by the look at the open file,
    // and the open itself never waits (O_NONBLOCK).
    struct stat st;
    if (!followStat(path, st))
        fail(QStringLiteral("Could not open"), path, path.isEmpty() ? ENOENT : errno);
    if (!S_ISREG(st.st_mode))
        notAFile(path, st);
    Fd in(::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid())
        fail(QStringLiteral("Could not open"), path, errno);
    if (::fstat(in.get(), &st) != 0)
        fail(QStringLiteral("Could not read"), path, errno);
    if (!S_ISREG(st.st_mode))
        notAFile(path, st);
    const auto tooLarge = [&] {
        refuse(QStringLiteral("Could not read \"%1\": it is larger than %2 bytes").arg(path).arg(limit), EFBIG);
    };
    if (whole && st.st_size > limit)
        tooLarge();
    QByteArray bytes;
    if (st.st_size > 0)
        bytes.reserve(qsizetype(qMin<qint64>(st.st_size, limit)));
    // A file can hold more than its size says (one still being written, or one of /proc): the
    // read stops at the limit all the same; a whole read looks one byte past it.
    const qint64 stop = whole && limit < std::numeric_limits<qint64>::max() ? limit + 1 : limit;
    char buffer[64 * 1024];
    while (bytes.size() < stop) {
        const ssize_t n = ::read(in.get(), buffer, size_t(qMin<qint64>(qint64(sizeof buffer), stop - bytes.size())));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Could not read"), path, errno);
        }
        bytes.append(buffer, n);
    }
    if (whole && bytes.size() > limit)
        tooLarge();
    return bytes;
}
}

QByteArray read(const QString& path, qint64 limit)
{
    return readUpTo(path, qMax<qint64>(limit, 0), true);
}

QByteArray readStart(const QString& path, qint64 size)
{
    return readUpTo(path, qMax<qint64>(size, 0), false);
}

void write(const QString& path, const QByteArray& bytes)
{
    if (isFolder(path))
        refuse(QStringLiteral("Could not write \"%1\": it is a folder").arg(path), EISDIR);
    Fd folder(openParent(path));
    if (!folder.valid())
        fail(QStringLiteral("Could not write"), path, errno);
    const QByteArray name = lastName(path);

    // What the new file keeps of the one it replaces (or of the file a link there leads to).
    struct stat old;
    const bool replacing = ::fstatat(folder.get(), name.constData(), &old, 0) == 0 && S_ISREG(old.st_mode);
    Fd previous;
    AccessList list;
    if (replacing) {
        previous.reset(::openat(folder.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        list = accessListOf(previous.get(), folder.get(), name, old);
    }

    // A new file replacing one is made open to nobody more than the old one (and writeable by
    // its owner, for its codes) until it has the old one's group, list and mode: a group, list
    // or mode the system refuses never leaves the saved file readable by more users than before.
    const mode_t made = replacing ? madeForSave(old, list) : 0666;
    const QByteArray temporary = temporaryName(name);
    Fd out(::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made));
    if (!out.valid())
        fail(QStringLiteral("Could not write in the folder of"), path, errno);
    try {
        writeAll(out.get(), bytes.constData(), size_t(bytes.size()), path);
        // What the new file keeps of the old one: its owner and group, its codes, its access list,
        // then its mode; a volume that keeps none of them, or refuses one, still gets the data, as
        // a copy does.
        if (replacing)
            keepForSave(previous.get(), out.get(), old, list);
        if (::fdatasync(out.get()) != 0)
            fail(QStringLiteral("Could not write"), path, errno);
        if (::close(out.release()) != 0)
            fail(QStringLiteral("Could not write"), path, errno);
        if (::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
            fail(QStringLiteral("Could not replace"), path, errno);
    } catch (...) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        throw;
    }
}

void createEmptyFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            refuse(QStringLiteral("Could not create \"%1\": it already exists").arg(path), EEXIST);
        fail(QStringLiteral("Could not create"), path, errno);
    }
    if (::close(fd) != 0)
        fail(QStringLiteral("Could not create"), path, errno);
}

void createFolder(const QString& path)
{
    if (path.isEmpty())
        throw PlatformFailure(QStringLiteral("Could not create a folder without a name"), EINVAL);
    if (::mkdir(native(path).constData(), 0777) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && isFolder(path))
        return;
    fail(QStringLiteral("Could not create the folder"), path, error);
}

void createFolders(const QString& path)
{
    if (path.isEmpty())
        throw PlatformFailure(QStringLiteral("Could not create a folder without a name"), EINVAL);
    if (isFolder(path))
        return;
    if (exists(path))
        throw PlatformFailure(QStringLiteral("Could not create the folder \"%1\": a file of that name exists").arg(path), EEXIST);
    const QString above = parent(path);
    if (!above.isEmpty() && !leadsToFolder(above))
        createFolders(above);
    createFolder(path);
}

void rename(const QString& path, const QString& newPath)
{
    if (!exists(path))
        fail(QStringLiteral("Could not rename"), path, ENOENT);
    if (newPath.isEmpty())
        fail(QStringLiteral("Could not rename"), path, EINVAL);
    if (exists(newPath))
        throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
    const QByteArray from = native(path);
    const QByteArray to = native(newPath);
    // Never replaces: the check and the rename are one step where the file system allows it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        if (isFolder(path) && (samePlace(path, newPath) || isInside(newPath, path)))
            fail(QStringLiteral("Could not move a folder into itself:"), path, EINVAL);
        if (exists(newPath))
            throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
        if (::rename(from.constData(), to.constData()) == 0)
            return;
        error = errno;
    }
    if (error == EEXIST)
        throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
    throw PlatformFailure(QStringLiteral("Could not rename \"%1\" to \"%2\": %3").arg(path, newPath, systemText(error)), error);
}

} // namespace Files
