// The copy of one entry, the one rule for every copy: a regular file's bytes, what it keeps beside
// them (type/creator codes, mode, times, each where the file system takes it, each set on the new
// entry itself), a link as a link, a named pipe as a pipe, and a new entry made beside a
// same-named one and then put in its place. The single-file copies are here; the folder walk
// copies each of its entries here too. So is what a save's new file keeps of the file it
// replaces (owner, group, access list, codes, mode), set through the same calls.
#include "platform/FilesInternal.h"

#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

constexpr char AccessListAttribute[] = "system.posix_acl_access";

bool& accessListRefused()
{
    static bool refused = false;
    return refused;
}

// Whether a test has the system refuse a call that sets or takes off an access list; errno is
// set as for such a refusal.
bool accessListCallRefused()
{
    if (!attributesRefused() && !accessListRefused())
        return false;
    errno = EPERM;
    return true;
}

int setAccessList(int fd, const QByteArray& value)
{
    if (accessListCallRefused())
        return -1;
    return ::fsetxattr(fd, AccessListAttribute, value.constData(), size_t(value.size()), 0);
}

int removeAccessList(int fd)
{
    if (accessListCallRefused())
        return -1;
    return ::fremovexattr(fd, AccessListAttribute);
}

void copyCodes(int in, int out)
{
    if (attributesRefused())
        throw PlatformFailure(QStringLiteral("Could not set the attribute user.mac.type"), EPERM);
    TypeCreator::copyBetweenDescriptors(in, out);
}

// The codes of the open file from (none when from is -1) on out; a refusal is no failure.
void keepCodes(int from, int out)
{
    if (from < 0)
        return;
    try {
        copyCodes(from, out);
    } catch (const PlatformFailure&) {
        // kept nowhere, as a mode that cannot be kept
    }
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

// The name under /proc of what the descriptor fd holds, which leads to that very entry even
// where fd was opened for nothing (O_PATH).
QByteArray procName(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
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
    const QByteArray self = procName(entry.get());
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
    keepCodes(from, out);
    setMode(out, mode);
}

namespace {

// The new file's mode where its access list could not be made the one it should have: its
// owner's bits alone. Whatever list the file holds then (none, or one its folder gave it) lets
// nobody else in, since the mode's group bits are the list's mask; and without a list the
// group bits cannot stand for the old list, which may have shut some members of the group out.
mode_t ownerOnly(mode_t mode)
{
    return mode & (S_ISUID | S_IRWXU);
}

// mode for a file whose group is not the one mode was meant for: its group and everyone get only
// what both had (the new group's members and the old group's, now among everyone, gain nothing),
// and no set-group-ID bit.
mode_t withoutItsGroup(mode_t mode)
{
    const mode_t shared = (mode >> 3) & mode & 07;
    return (mode & ~mode_t(S_ISGID | S_IRWXG | S_IRWXO)) | (shared << 3) | shared;
}

// What the owner and group calls of keepOwnerAndGroup kept.
struct OwnerKept {
    bool owner;
    bool group;
};

// Gives the open file out the owner and group of old as far as the system lets the saving user:
// a user may give a file a group of its own, never another owner; root may give both.
OwnerKept keepOwnerAndGroup(int out, const struct stat& old)
{
    struct stat made;
    if (::fstat(out, &made) != 0)
        return {false, false};
    bool ownerKept = made.st_uid == old.st_uid;
    bool groupKept = made.st_gid == old.st_gid;
    if (!ownerKept && setOwner(out, old.st_uid, old.st_gid) == 0)
        ownerKept = groupKept = true;
    if (!groupKept && setOwner(out, uid_t(-1), old.st_gid) == 0)
        groupKept = true;
    return {ownerKept, groupKept};
}

// The value of the attribute as get reads it (get(buffer, size), as fgetxattr): None where the
// file has none or its file system keeps none, Unknown when it cannot be read.
AccessList readAccessList(const std::function<ssize_t(void*, size_t)>& get)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            break;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = get(value.data(), size_t(value.size()));
        if (read >= 0) {
            value.truncate(qsizetype(read));
            return {AccessList::Present, value};
        }
        if (errno != ERANGE)
            break;   // else it grew meanwhile: asked again
    }
    if (errno == ENODATA || errno == EOPNOTSUPP)
        return {AccessList::None, {}};
    return {AccessList::Unknown, {}};
}

// One entry of a list as the system stores it: a header (its version), then entries of a tag,
// a permission and an id, little-endian.
struct ListEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
constexpr qsizetype ListHeaderSize = sizeof(posix_acl_xattr_header);
constexpr qsizetype ListEntrySize = sizeof(posix_acl_xattr_entry);

// The entries of value; false for anything but a list of the version this code reads.
bool listEntries(const QByteArray& value, std::vector<ListEntry>& entries)
{
    if (value.size() < ListHeaderSize || (value.size() - ListHeaderSize) % ListEntrySize != 0)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(value.constData());
    if (qFromLittleEndian<quint32>(bytes) != POSIX_ACL_XATTR_VERSION)
        return false;
    for (qsizetype at = ListHeaderSize; at < value.size(); at += ListEntrySize)
        entries.push_back({qFromLittleEndian<quint16>(bytes + at), qFromLittleEndian<quint16>(bytes + at + 2),
                           qFromLittleEndian<quint32>(bytes + at + 4)});
    return true;
}

// The list value of a file whose group is not the one value was written for (the saving user's
// own group took the old one's place), and the mode to go with it; an empty value where value
// is no list this code reads.
// Who may read the file by the old list, and by this one, entry by entry:
// - the owner (the saving user, where the owner was refused) and the named users keep their
//   own entries, which the system looks at first;
// - members of the old group who are not named are now counted with everyone (or with the
//   named groups they are in, which only ever had their own entries): everyone gets no more
//   than the old group got (its entry, under the mask);
// - members of the new group get the group entry, beside any named group they are in. Before,
//   they were everyone, or had only their named groups' entries (a named group that matches
//   shuts out what it does not give, also where everyone may), or were in the old group: the
//   group entry gives no more than all of these, the old group's entry, everyone's and every
//   named group's;
// - the mask stays, so the named users and groups keep what they had: the mode's group bits,
//   which are the mask, stay too.
QByteArray listWithoutItsGroup(const QByteArray& value, mode_t& mode)
{
    std::vector<ListEntry> entries;
    if (!listEntries(value, entries))
        return {};
    mode_t group = 0, mask = 07, others = 0, named = 07;
    bool masked = false;
    for (const ListEntry& entry : entries) {
        switch (entry.tag) {
        case ACL_GROUP_OBJ: group = entry.perm & 07; break;
        case ACL_GROUP: named &= entry.perm; break;
        case ACL_MASK: mask = entry.perm & 07; masked = true; break;
        case ACL_OTHER: others = entry.perm & 07; break;
        default: break;
        }
    }
    const mode_t newGroup = group & others & named;
    const mode_t newOthers = others & group & mask;
    QByteArray changed = value;
    auto* bytes = reinterpret_cast<uchar*>(changed.data());
    for (size_t i = 0; i < entries.size(); ++i) {
        uchar* perm = bytes + ListHeaderSize + qsizetype(i) * ListEntrySize + 2;
        if (entries[i].tag == ACL_GROUP_OBJ)
            qToLittleEndian<quint16>(quint16(newGroup), perm);
        else if (entries[i].tag == ACL_OTHER)
            qToLittleEndian<quint16>(quint16(newOthers), perm);
    }
    mode = (mode & ~mode_t(S_ISGID | S_IRWXO)) | newOthers;
    if (!masked)   // a list without a mask has the group entry as the mode's group bits
        mode = (mode & ~mode_t(S_IRWXG)) | (newGroup << 3);
    return changed;
}

// Gives out no list of its own where the file it replaces had none: one its folder's default
// list gave it when it was made would let the users and groups named there read it. Answers
// whether out holds no list now.
bool dropAccessList(int out)
{
    if (::fgetxattr(out, AccessListAttribute, nullptr, 0) < 0)
        return errno == ENODATA || errno == EOPNOTSUPP;
    return removeAccessList(out) == 0 || errno == ENODATA;
}

} // namespace

AccessList accessListOf(int fd, int folder, const QByteArray& name, const struct stat& old)
{
    if (fd >= 0)
        return readAccessList(
            [&](void* buffer, size_t size) { return ::fgetxattr(fd, AccessListAttribute, buffer, size); });
    // The file could not be opened for reading (its owner may read it, the saving user not): the
    // list is read through a descriptor that opens nothing, by its /proc name, once that is seen
    // to be the file looked at. Without /proc it is not known.
    Fd entry(::openat(folder, name.constData(), O_PATH | O_CLOEXEC));
    struct stat st;
    if (!entry.valid() || ::fstat(entry.get(), &st) != 0 || st.st_dev != old.st_dev || st.st_ino != old.st_ino)
        return {AccessList::Unknown, {}};
    const QByteArray self = procName(entry.get());
    return readAccessList(
        [&](void* buffer, size_t size) { return ::getxattr(self.constData(), AccessListAttribute, buffer, size); });
}

mode_t madeForSave(const struct stat& old, const AccessList& list)
{
    const mode_t owner = (old.st_mode & S_IRWXU) | S_IRUSR | S_IWUSR;
    if (list.state != AccessList::None)
        return owner;
    return owner | (withoutItsGroup(old.st_mode & 0777) & 0077);
}

void keepForSave(int previous, int out, const struct stat& old, const AccessList& list)
{
    const OwnerKept kept = keepOwnerAndGroup(out, old);
    keepCodes(previous, out);
    mode_t mode = old.st_mode & 07777;
    if (!kept.owner)
        mode &= ~mode_t(S_ISUID);   // it would run as the saving user
    bool listKept = false;
    switch (list.state) {
    case AccessList::None:
        if (!kept.group)
            mode = withoutItsGroup(mode);
        listKept = dropAccessList(out);
        break;
    case AccessList::Present: {
        const QByteArray value = kept.group ? list.value : listWithoutItsGroup(list.value, mode);
        listKept = !value.isEmpty() && setAccessList(out, value) == 0;
        break;
    }
    case AccessList::Unknown:
        break;
    }
    setMode(out, listKept ? mode : ownerOnly(mode));
}

void setTestAttributesRefused(bool refused)
{
    attributesRefused() = refused;
}

void setTestAccessListRefused(bool refused)
{
    accessListRefused() = refused;
}

void setTestPipeMade(const std::function<void(int folder, const QByteArray& name)>& made)
{
    pipeMade() = made;
}

} // namespace Files
