#include "platform/Files.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Every call here reaches the system with the exact bytes of its names (Files::toBytes), never
// through QFile, QDir, QFileInfo or QSaveFile, which decode names lossily and write through links.
namespace {

QByteArray native(const QString& path)
{
    return Files::toBytes(path);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw PlatformFailure(QStringLiteral("%1 \"%2\": %3").arg(what, path, systemText(error)), error);
}

[[noreturn]] void refuse(const QString& what, int error)
{
    throw PlatformFailure(what, error);
}

bool linkStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::lstat(native(path).constData(), &st) == 0;
}

bool followStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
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

// One entry of a folder: the open folder, the entry's name as bytes, and its path for texts.
struct At {
    int folder;
    QByteArray name;
    QString path;
};

// A fresh name beside an entry for a file or link that is finished before it takes the entry's
// place.
QByteArray temporaryName(const QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    return ".qb-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16) + '-' + name.left(100);
}

// Opens the folder that holds path (following links on the way: the caller decides whether
// the way may pass through one).
int openParent(const QString& path)
{
    const QString folder = Files::parent(absolute(path));
    return ::open(native(folder.isEmpty() ? QStringLiteral("/") : folder).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArray lastName(const QString& path)
{
    return native(Files::name(path));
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

// The bytes of in to out: copy_file_range where the kernel offers it, read and write otherwise.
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
            if (errno == EFBIG || errno == ENOSPC || errno == EDQUOT)
                fail(QStringLiteral("Could not write"), targetPath, errno);
            fail(QStringLiteral("Could not copy"), sourcePath, errno);
        }
        char buffer[64 * 1024];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Could not read"), sourcePath, errno);
        }
        writeAll(out, buffer, size_t(n), targetPath);
    }
}

// Puts the finished temporary entry in the place of name. The two are swapped and the old entry,
// now under the temporary name, is removed: the name holds a whole file at every moment (a link
// standing there is replaced, never written through).
void putInPlace(int folder, const QByteArray& temporary, const QByteArray& name, const QString& targetPath)
{
    if (::renameat2(folder, temporary.constData(), folder, name.constData(), RENAME_EXCHANGE) == 0) {
        if (::unlinkat(folder, temporary.constData(), 0) != 0)
            fail(QStringLiteral("Could not remove the old copy of"), targetPath, errno);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        fail(QStringLiteral("Could not replace"), targetPath, errno);
    if (::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        fail(QStringLiteral("Could not replace"), targetPath, errno);
}

// What a copy finds standing where it goes.
enum class Present { Nothing, SameEntry, Other };

Present presentAt(const At& to, const struct stat& source)
{
    struct stat present;
    if (::fstatat(to.folder, to.name.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Present::Nothing;
        fail(QStringLiteral("Could not read"), to.path, errno);
    }
    if (present.st_dev == source.st_dev && present.st_ino == source.st_ino)
        return Present::SameEntry;
    if (S_ISDIR(present.st_mode))
        refuse(QStringLiteral("Could not copy to \"%1\": a folder stands there").arg(to.path), EISDIR);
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

void copyCodes(int in, int out)
{
    if (attributesRefused())
        throw PlatformFailure(QStringLiteral("Could not set the attribute user.mac.type"), EPERM);
    TypeCreator::copyBetweenDescriptors(in, out);
}

// The one rule for what a copied file keeps beside its data: its mode, its type/creator codes
// and its times, each where the file system takes it. A volume that keeps no modes or times
// (FAT), or refuses one of them, still gets the data, as `cp -a` does there: a refusal here
// is no failure of the copy.
void keepAttributes(int in, int out, const struct stat& source)
{
    setMode(out, source.st_mode & 07777);
    try {
        copyCodes(in, out);
    } catch (const PlatformFailure&) {
        // kept nowhere, as a mode that cannot be kept
    }
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    setTimes(out, times);
}

// The same for an entry that is not opened (a named pipe): its mode and its times.
void keepEntryAttributes(int folder, const QByteArray& name, const struct stat& source)
{
    if (attributesRefused())
        return;
    ::fchmodat(folder, name.constData(), source.st_mode & 07777, 0);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::utimensat(folder, name.constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Writes the open source file into a new file name of folder. Answers false, writing nothing,
// when something of that name is there already.
bool writeCopy(int in, const struct stat& source, int folder, const QByteArray& name, const QString& sourcePath,
               const QString& targetPath)
{
    Fd out(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid()) {
        if (errno == EEXIST)
            return false;
        fail(QStringLiteral("Could not create"), targetPath, errno);
    }
    try {
        copyBytes(in, out.get(), sourcePath, targetPath);
        keepAttributes(in, out.get(), source);
        if (::close(out.release()) != 0)
            fail(QStringLiteral("Could not close"), targetPath, errno);
    } catch (...) {
        ::unlinkat(folder, name.constData(), 0);   // a half copy never passes for the file
        throw;
    }
    return true;
}

// Copies a regular file (a link at from is followed only when follow is set) to to, replacing a
// file or link there. Answers false when to is the very file already.
bool copyRegular(const At& from, const At& to, bool follow)
{
    Fd in(::openat(from.folder, from.name.constData(),
                   O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW)));
    if (!in.valid())
        fail(QStringLiteral("Could not open"), from.path, errno);
    struct stat source;
    if (::fstat(in.get(), &source) != 0)
        fail(QStringLiteral("Could not read"), from.path, errno);
    if (S_ISDIR(source.st_mode))
        refuse(QStringLiteral("Could not copy \"%1\": it is a folder").arg(from.path), EISDIR);
    if (!S_ISREG(source.st_mode))
        refuse(QStringLiteral("Could not copy \"%1\": not a file").arg(from.path), EINVAL);

    // Straight to its name when nothing stands there.
    if (writeCopy(in.get(), source, to.folder, to.name, from.path, to.path))
        return true;
    if (presentAt(to, source) == Present::SameEntry)
        return false;
    // The new file is written beside the old one and then takes its place, so that a failure
    // leaves the old file whole.
    const QByteArray temporary = temporaryName(to.name);
    if (!writeCopy(in.get(), source, to.folder, temporary, from.path, to.path))
        fail(QStringLiteral("Could not create a temporary file beside"), to.path, EEXIST);
    try {
        putInPlace(to.folder, temporary, to.name, to.path);
    } catch (...) {
        ::unlinkat(to.folder, temporary.constData(), 0);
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
            fail(QStringLiteral("Could not read the link"), from.path, errno);
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Copies the link itself, with the same target text and times; a same-named file or link is
// replaced. Answers false when to is the very link already.
bool copyLink(const At& from, const At& to, const struct stat& st)
{
    const QByteArray target = linkTargetOf(from, st);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::symlinkat(target.constData(), to.folder, to.name.constData()) == 0) {
        ::utimensat(to.folder, to.name.constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }
    if (errno != EEXIST)
        fail(QStringLiteral("Could not make the link"), to.path, errno);
    if (presentAt(to, st) == Present::SameEntry)
        return false;
    const QByteArray temporary = temporaryName(to.name);
    if (::symlinkat(target.constData(), to.folder, temporary.constData()) != 0)
        fail(QStringLiteral("Could not make the link"), to.path, errno);
    ::utimensat(to.folder, temporary.constData(), times, AT_SYMLINK_NOFOLLOW);
    if (::renameat(to.folder, temporary.constData(), to.folder, to.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(to.folder, temporary.constData(), 0);
        fail(QStringLiteral("Could not replace"), to.path, error);
    }
    return true;
}

// A named pipe made like the source one (its mode and times kept where the file system takes
// them); neither pipe is ever opened. Answers -1 with errno set when it cannot be made.
int makePipeAt(int folder, const QByteArray& name, const struct stat& source)
{
    if (::mkfifoat(folder, name.constData(), source.st_mode & 07777) != 0)
        return -1;
    keepEntryAttributes(folder, name, source);   // the whole mode, which the umask has cut
    return 0;
}

// Copies a named pipe (whose entry is st) as a pipe to to, as `cp -R` does; a same-named file,
// link or pipe is replaced. Answers false when to is the very pipe already.
bool copyPipe(const At& to, const struct stat& st)
{
    if (makePipeAt(to.folder, to.name, st) == 0)
        return true;
    if (errno != EEXIST)
        fail(QStringLiteral("Could not make the pipe"), to.path, errno);
    if (presentAt(to, st) == Present::SameEntry)
        return false;
    const QByteArray temporary = temporaryName(to.name);
    if (makePipeAt(to.folder, temporary, st) != 0)
        fail(QStringLiteral("Could not make the pipe"), to.path, errno);
    if (::renameat(to.folder, temporary.constData(), to.folder, to.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(to.folder, temporary.constData(), 0);
        fail(QStringLiteral("Could not replace"), to.path, error);
    }
    return true;
}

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

bool sameOrInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// UTF-8 that turns back into the same bytes: no overlong forms, no surrogates, nothing beyond
// U+10FFFF. Answers the length of the sequence at i, or 0 when the byte there is not its start.
int validSequence(const unsigned char* s, qsizetype i, qsizetype size, char32_t* code)
{
    const unsigned char b = s[i];
    int length;
    char32_t c;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

constexpr char16_t kEscapeBase = 0xDC00;   // a byte b that is not UTF-8 travels as U+DC00 + b (b >= 0x80)

} // namespace

namespace Files {

QString fromBytes(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && s[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(size);
    text += QLatin1String(bytes.constData(), i);
    while (i < size) {
        char32_t code = 0;
        const int length = validSequence(s, i, size, &code);
        if (length == 0) {
            text += QChar(char16_t(kEscapeBase + s[i]));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            const char32_t pair[1] = {code};
            text += QString::fromUcs4(pair, 1);
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
}

QByteArray toBytes(const QString& text)
{
    const qsizetype size = text.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < size && u[i] < 0x80)
        ++i;
    if (i == size)
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(size * 3);
    for (qsizetype k = 0; k < i; ++k)
        bytes += char(u[k]);
    for (; i < size; ++i) {
        char32_t c = u[i];
        if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += char(c - kEscapeBase);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;   // a lone surrogate no name can hold
        }
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

QString shown(const QString& name)
{
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool paired = i > 0 && text.at(i - 1).isHighSurrogate();
        if (c >= 0xDC80 && c <= 0xDCFF && !paired)
            text[i] = QChar(0xFFFD);
    }
    return text;
}

bool exists(const QString& path)
{
    struct stat st;
    return linkStat(path, st);
}

bool isFolder(const QString& path)
{
    struct stat st;
    return linkStat(path, st) && S_ISDIR(st.st_mode);
}

bool isSymLink(const QString& path)
{
    struct stat st;
    return linkStat(path, st) && S_ISLNK(st.st_mode);
}

bool leadsToFolder(const QString& path)
{
    struct stat st;
    return followStat(path, st) && S_ISDIR(st.st_mode);
}

bool leadsToFile(const QString& path)
{
    struct stat st;
    return followStat(path, st) && S_ISREG(st.st_mode);
}

qint64 fileSize(const QString& path)
{
    struct stat st;
    return followStat(path, st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

bool missing(const QString& path)
{
    struct stat st;
    if (path.isEmpty())
        return true;
    if (::lstat(native(path).constData(), &st) == 0)
        return false;
    return errno == ENOENT || errno == ENOTDIR;
}

bool reachedThroughLink(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QString top = absolute(root);
    for (QString step = absolute(path); !step.isEmpty() && step != top && sameOrInside(step, top); step = parent(step))
        if (isSymLink(step))
            return true;
    return false;
}

QString name(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/"))
        return {};
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parent(const QString& path)
{
    const QString clean = absolute(path);
    if (clean == QLatin1String("/"))
        return {};
    const int slash = int(clean.lastIndexOf(QLatin1Char('/')));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString child(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {
QString resolved(const QString& path)
{
    char* real = ::realpath(native(path).constData(), nullptr);
    if (!real)
        return {};
    const QString text = fromBytes(QByteArray(real));
    std::free(real);
    return text;
}
}

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString whole = resolved(path);
    if (!whole.isEmpty())
        return whole;
    // Missing (or a dangling link): the nearest existing folder above, resolved, plus the rest.
    QString rest;
    QString above = absolute(path);
    while (!above.isEmpty() && above != QLatin1String("/")) {
        const QString folder = resolved(above);
        if (!folder.isEmpty())
            return rest.isEmpty() ? folder : child(folder, rest);
        const QString last = name(above);
        rest = rest.isEmpty() ? last : last + QLatin1Char('/') + rest;
        above = parent(above);
    }
    return QLatin1Char('/') + rest;
}

bool samePlace(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return canonical(a) == canonical(b);
}

bool isInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = canonical(path);
    QString outer = canonical(folder);
    if (inner == outer)
        return false;
    if (!outer.endsWith(QLatin1Char('/')))
        outer += QLatin1Char('/');
    return inner.startsWith(outer);
}

QDateTime modified(const QString& path)
{
    struct stat st;
    if (!linkStat(path, st))
        return {};
    struct stat target;
    if (S_ISLNK(st.st_mode) && followStat(path, target))
        st = target;
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms);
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
    if (replacing)
        previous.reset(::openat(folder.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));

    const QByteArray temporary = temporaryName(name);
    Fd out(::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid())
        fail(QStringLiteral("Could not write in the folder of"), path, errno);
    try {
        writeAll(out.get(), bytes.constData(), size_t(bytes.size()), path);
        if (replacing) {
            if (::fchmod(out.get(), old.st_mode & 07777) != 0)
                fail(QStringLiteral("Could not set the mode of"), path, errno);
            if (previous.valid())
                TypeCreator::copyBetweenDescriptors(previous.get(), out.get());
        }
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

namespace {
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
    const At in{from.get(), lastName(source), source};
    const At out{to.get(), lastName(target), target};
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
}

void copyFile(const QString& source, const QString& target)
{
    copyOne(source, target, false);
}

void copyContent(const QString& source, const QString& target)
{
    copyOne(source, target, true);
}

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

namespace {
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

void setTestAttributesRefused(bool refused)
{
    attributesRefused() = refused;
}

QString errorText(int code)
{
    return systemText(code);
}

bool isValidName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString extension(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? name : name.mid(dot + 1);
}

} // namespace Files

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
