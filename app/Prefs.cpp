#include "app/Prefs.h"

#include "app/Guarded.h"
#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/TypeCreator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Prefs {
bool usecgx = false;
}

// The folder copy works on open folder descriptors and names relative to them: the two roots are
// resolved once, every level below is reached without following a symbolic link, and each file
// costs a handful of system calls. Nothing here follows a link, on either side.
namespace {

const QString kCopyFailed = QStringLiteral("Error in CopyEntireFolder");

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw PlatformFailure(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))), error);
}

[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw PlatformFailure(QStringLiteral("%1 %2").arg(what, path));
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A name beside the target for a file or link that is finished before it replaces the target.
QByteArray temporaryName(const QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    return ".qbcopy-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++) + '-'
        + name.left(100);
}

// Opens the folder name of parent without following a link. ENOTDIR and ELOOP mean that
// something other than a real folder stands there.
int openFolderAt(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void writeAll(int fd, const char* data, size_t size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("cannot write"), path, errno);
        }
        data += n;
        size -= size_t(n);
    }
}

// Copies the bytes of in to out: copy_file_range where the kernel offers it, read and write
// otherwise. No fsync: the file system writes back as usual.
void copyBytes(int in, int out, const QString& sourcePath, const QString& targetPath)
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
            fail(QStringLiteral("cannot copy"), sourcePath, errno);
        }
        char buffer[64 * 1024];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("cannot read"), sourcePath, errno);
        }
        writeAll(out, buffer, size_t(n), targetPath);
    }
}

// The type and creator codes travel with the file, set on the new file while it is open; one
// look at the source's attribute list decides whether there is anything to carry.
void carryCodes(int in, const QString& sourcePath, int out)
{
    if (::flistxattr(in, nullptr, 0) > 0)
        TypeCreator::copyToDescriptor(sourcePath, out);
}

struct Level {
    int fd;          // the open folder
    QString path;    // its path, for the entry list, the codes and the failure texts
};

// Puts the finished temporary file in the place of the file name. The two names are swapped and
// the old file, now under the temporary name, is removed: the name holds a whole file at every
// moment, without the write-back that ext4 and btrfs start when a rename replaces a file.
void putInPlace(int folder, const QByteArray& temporary, const QByteArray& name, const QString& targetPath)
{
    if (::renameat2(folder, temporary.constData(), folder, name.constData(), RENAME_EXCHANGE) == 0) {
        if (::unlinkat(folder, temporary.constData(), 0) != 0)
            fail(QStringLiteral("cannot remove the old copy of"), targetPath, errno);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        fail(QStringLiteral("cannot replace"), targetPath, errno);
    if (::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        fail(QStringLiteral("cannot replace"), targetPath, errno);
}

// Copies the regular file name of from into to, replacing a same-named file or link there.
void copyFile(const Level& from, const Level& to, const QByteArray& name, const QString& entry)
{
    const QString sourcePath = joined(from.path, entry);
    const QString targetPath = joined(to.path, entry);
    Fd in(::openat(from.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid())
        fail(QStringLiteral("cannot open"), sourcePath, errno);
    struct stat source;
    if (::fstat(in.get(), &source) != 0)
        fail(QStringLiteral("cannot read"), sourcePath, errno);
    if (!S_ISREG(source.st_mode))
        fail(QStringLiteral("not a file:"), sourcePath);
    const mode_t mode = source.st_mode & 0777;

    Fd out(::openat(to.fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.valid()) {
        try {
            copyBytes(in.get(), out.get(), sourcePath, targetPath);
            carryCodes(in.get(), sourcePath, out.get());
            if (::close(out.release()) != 0)
                fail(QStringLiteral("cannot close"), targetPath, errno);
        } catch (...) {
            ::unlinkat(to.fd, name.constData(), 0);   // a half copy never passes for the file
            throw;
        }
        return;
    }
    if (errno != EEXIST)
        fail(QStringLiteral("cannot create"), targetPath, errno);

    // Something of that name is there already.
    struct stat present;
    if (::fstatat(to.fd, name.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0)
        fail(QStringLiteral("cannot read"), targetPath, errno);
    if (present.st_dev == source.st_dev && present.st_ino == source.st_ino)
        return;   // the very same file: never copied onto itself
    if (S_ISDIR(present.st_mode))
        fail(QStringLiteral("a folder stands where the file goes:"), targetPath);

    // The new file is written beside the old one and then takes its place, so that a failure
    // leaves the old file whole; a link standing there is replaced, never written through.
    const QByteArray temporary = temporaryName(name);
    const QString temporaryPath = joined(to.path, QFile::decodeName(temporary));
    out.reset(::openat(to.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!out.valid())
        fail(QStringLiteral("cannot create"), temporaryPath, errno);
    try {
        copyBytes(in.get(), out.get(), sourcePath, targetPath);
        carryCodes(in.get(), sourcePath, out.get());
        if (::close(out.release()) != 0)
            fail(QStringLiteral("cannot close"), targetPath, errno);
        putInPlace(to.fd, temporary, name, targetPath);
    } catch (...) {
        ::unlinkat(to.fd, temporary.constData(), 0);
        throw;
    }
}

QByteArray linkTarget(const Level& from, const QByteArray& name, const struct stat& st, const QString& sourcePath)
{
    QByteArray target(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(from.fd, name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(QStringLiteral("cannot read link"), sourcePath, errno);
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Copies the link itself, with the same target text; a same-named file or link is replaced.
void copyLink(const Level& from, const Level& to, const QByteArray& name, const QString& entry, const struct stat& st)
{
    const QString sourcePath = joined(from.path, entry);
    const QString targetPath = joined(to.path, entry);
    const QByteArray target = linkTarget(from, name, st, sourcePath);
    if (::symlinkat(target.constData(), to.fd, name.constData()) == 0)
        return;
    if (errno != EEXIST)
        fail(QStringLiteral("cannot create link"), targetPath, errno);

    struct stat present;
    if (::fstatat(to.fd, name.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0)
        fail(QStringLiteral("cannot read"), targetPath, errno);
    if (present.st_dev == st.st_dev && present.st_ino == st.st_ino)
        return;
    if (S_ISDIR(present.st_mode))
        fail(QStringLiteral("a folder stands where the link goes:"), targetPath);
    const QByteArray temporary = temporaryName(name);
    if (::symlinkat(target.constData(), to.fd, temporary.constData()) != 0)
        fail(QStringLiteral("cannot create link"), targetPath, errno);
    if (::renameat(to.fd, temporary.constData(), to.fd, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(to.fd, temporary.constData(), 0);
        fail(QStringLiteral("cannot replace"), targetPath, error);
    }
}

// Makes the folder name in to (or takes the real folder already there) and opens it.
int makeFolderAt(int parent, const QByteArray& name, const QString& path)
{
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        fail(QStringLiteral("cannot create folder"), path, errno);
    const int fd = openFolderAt(parent, name.constData());
    if (fd < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            fail(QStringLiteral("not a folder:"), path);
        fail(QStringLiteral("cannot open folder"), path, errno);
    }
    return fd;
}

void copyFolder(const Level& from, const Level& to);

// One level of the walk for a sub-folder: it guards itself, so that its failure ends only this
// folder's copy and the level above goes on with its next entry.
void copySubFolder(const Level& from, const Level& to, const QByteArray& name, const QString& entry)
{
    guarded(kCopyFailed, [&] {
        const QString sourcePath = joined(from.path, entry);
        const QString targetPath = joined(to.path, entry);
        Fd source(openFolderAt(from.fd, name.constData()));
        if (!source.valid()) {
            if (errno == ENOENT)
                return;   // gone since the listing: nothing to copy
            fail(QStringLiteral("cannot open folder"), sourcePath, errno);
        }
        Fd target(makeFolderAt(to.fd, name, targetPath));
        copyFolder(Level{source.get(), sourcePath}, Level{target.get(), targetPath});
    });
}

// Copies the entries of one folder in the one entry order, each sub-folder complete before the
// next entry. The folder is listed once, so what the copy adds never comes back into the walk.
void copyFolder(const Level& from, const Level& to)
{
    const QStringList entries = Entries::names(from.path);
    for (const QString& entry : entries) {
        const QByteArray name = QFile::encodeName(entry);
        struct stat st;
        if (::fstatat(from.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            fail(QStringLiteral("cannot read"), joined(from.path, entry), errno);
        if (S_ISDIR(st.st_mode))
            copySubFolder(from, to, name, entry);
        else if (S_ISLNK(st.st_mode))
            copyLink(from, to, name, entry, st);
        else if (S_ISREG(st.st_mode))
            copyFile(from, to, name, entry);
        else
            fail(QStringLiteral("not a file or folder:"), joined(from.path, entry));
    }
}

bool sameOrInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

namespace Prefs {

void CopyEntireFolder(const QString& source, const QString& destination)
{
    if (source.isEmpty() || !Files::exists(source))
        return;
    if (destination.isEmpty())
        return;
    guarded(kCopyFailed, [&] {
        // The roots are resolved once; a destination that is the source or lies inside it would
        // meet its own copy again and again, and is refused before anything is made.
        const QString from = Files::canonical(QDir::cleanPath(source));
        const QString to = Files::canonical(QDir::cleanPath(destination));
        if (sameOrInside(to, from))
            fail(QStringLiteral("a folder cannot be copied into itself:"), to);

        const QByteArray fromName = QFile::encodeName(from);
        Fd sourceFd(::open(fromName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!sourceFd.valid()) {
            if (errno == ENOENT)
                return;   // gone: nothing to copy
            fail(QStringLiteral("cannot open folder"), from, errno);
        }
        Fd targetFd(makeFolderAt(AT_FDCWD, QFile::encodeName(to), to));
        copyFolder(Level{sourceFd.get(), from}, Level{targetFd.get(), to});
    });
}

} // namespace Prefs
