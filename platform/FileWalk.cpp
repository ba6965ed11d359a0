// The walk by open folders: the merge copy of a folder (copyFolder), the copy of a whole item
// (copyItem) and the removal of a tree (removeTree, removeCopy). A walk keeps its own stack of
// levels on the heap, so no depth is too deep for it, and goes down by descriptors, so no path is
// handed to the system and none is too long. It never climbs back through "..", which needs
// search permission on the folder below, more than reading the tree needs: the folders above
// stay open or are opened again by their names from an open folder above (Trail). Each entry is
// copied by the one-entry copy.
#include "platform/FilesInternal.h"

#include "platform/Entries.h"
#include "platform/Failure.h"

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Files {
namespace {

int openFolderAt(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Makes the folder name in parent with mode (cut by the umask), or takes the real folder already
// there as it is, and opens it, never through a link.
int makeFolderAt(int parent, const QByteArray& name, const QString& path, mode_t mode)
{
    if (::mkdirat(parent, name.constData(), mode) != 0 && errno != EEXIST)
        fail(QStringLiteral("Could not create the folder"), path, errno);
    const int fd = openFolderAt(parent, name);
    if (fd < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            refuse(QStringLiteral("Could not copy into \"%1\": it is not a folder").arg(path), ENOTDIR);
        fail(QStringLiteral("Could not open the folder"), path, errno);
    }
    return fd;
}

// A folder of a walk: open while the walk holds it; known all along by its name in the folder
// above and by which folder it is, so that it can be opened again and checked to be the same.
struct Place {
    Fd fd;
    QByteArray name;   // in the folder above; empty for the walk's top folder
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;   // as it was when known

    // Remembers which folder fd is; answers false (errno set) when fd is no open folder.
    bool know()
    {
        struct stat st;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
            return false;
        device = st.st_dev;
        inode = st.st_ino;
        mode = st.st_mode;
        return true;
    }
};

// One level of a walk: its folder (and, in a copy, the copy's folder), the entries listed once
// on the way in, the next of them to take, and where the path texts of this level end.
struct Level {
    Place from;
    Place to;   // a copy's only
    QStringList entries;
    qsizetype next = 0;
    qsizetype fromLength = 0;
    qsizetype toLength = 0;
};

// The deepest levels of a walk that always stay open: a bundle's whole depth, as a rule.
constexpr std::size_t kOpenLevels = 16;

// Whether level stays open while the walk works at depth top. Besides the top folder and the
// deepest kOpenLevels, the walk holds the levels that top turns into when its lowest set bits are
// cleared one by one (for top 1000: 992, 960, 896, 768, 512): at most one for each bit of the
// depth, so a walk 30,000 levels deep holds some 26 levels (two descriptors each in a copy), and
// a level let go is opened again from one held not far above it. A level the walk keeps at
// depth top+1 it kept at depth top, so going down never opens a folder again.
bool keeps(std::size_t level, std::size_t top)
{
    if (level == 0 || level + kOpenLevels > top)
        return true;
    std::size_t rung = top;
    while (rung > level)
        rung &= rung - 1;
    return rung == level;
}

// The stack of a walk, on the heap: its levels from the top folder (0) down to the one it works
// in, the descriptors it holds, and the path texts of the deepest level (for messages only),
// each level ending where its lengths say.
class Trail {
public:
    explicit Trail(bool copying) : copying_(copying) {}

    bool empty() const { return levels_.empty(); }
    std::size_t depth() const { return levels_.size() - 1; }
    Level& top() { return levels_.back(); }
    const QString& fromPath() const { return fromPath_; }
    const QString& toPath() const { return toPath_; }

    // The walk's top folder, open and listed (its folders known).
    void start(Level level, const QString& fromPath, const QString& toPath)
    {
        fromPath_ = fromPath;
        toPath_ = toPath;
        level.fromLength = fromPath_.size();
        level.toLength = toPath_.size();
        levels_.push_back(std::move(level));
        held_.push_back(0);
    }

    // A level below the top one for its entry, not yet open: the caller opens and lists it, and
    // pops it again when it cannot.
    Level& push(const QString& entry)
    {
        const QByteArray name = native(entry);
        Level level;
        level.from.name = name;
        level.fromLength = extend(fromPath_, entry);
        if (copying_) {
            level.to.name = name;
            level.toLength = extend(toPath_, entry);
        }
        levels_.push_back(std::move(level));
        held_.push_back(depth());
        letGoOfFar();
        return levels_.back();
    }

    // Leaves the top level (which is open); the level above may be let go, and hold() opens it
    // again.
    void pop()
    {
        levels_.pop_back();
        held_.pop_back();
        if (!levels_.empty()) {
            fromPath_.truncate(levels_.back().fromLength);
            toPath_.truncate(levels_.back().toLength);
        }
    }

    // Whether a path of many names is opened in one call (openat2); false once the system
    // refuses it.
    static bool& manyNamesAtOnce()
    {
        static bool supported = true;
        return supported;
    }

    // Opens the top level's folders again where they were let go: each level the walk keeps is
    // opened along the names from the nearest held level above and checked to be the folder it
    // was. When one cannot be (moved away, taken out of reach), the first folder on the way that
    // cannot be opened again, or is no longer the one it was, is left with the levels below it
    // (their walk ends there), and the failure, naming that folder, is thrown: the levels above
    // it go on.
    void hold()
    {
        const std::size_t top = depth();
        std::size_t above = held_.back();   // the walk's top folder is never let go
        while (above < top) {
            std::size_t level = above + 1;
            while (!keeps(level, top))
                ++level;
            reopen(above, level, &Level::from, fromPath_, &Level::fromLength);
            if (copying_)
                reopen(above, level, &Level::to, toPath_, &Level::toLength);
            held_.push_back(level);
            above = level;
        }
    }

private:
    static qsizetype extend(QString& path, const QString& entry)
    {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += entry;
        return path.size();
    }

    void letGo(std::size_t level)
    {
        levels_[level].from.fd.reset();
        levels_[level].to.fd.reset();
    }

    // Lets go of the levels a walk at this depth no longer keeps open.
    void letGoOfFar()
    {
        const std::size_t top = depth();
        if (top < kOpenLevels)
            return;
        std::size_t kept = 0;
        for (const std::size_t level : held_) {
            if (keeps(level, top))
                held_[kept++] = level;
            else
                letGo(level);
        }
        held_.resize(kept);
    }

    // Opens the side's folder of level from the held level above, checked to be the same folder.
    // Where it is not, the way to it is opened again a name at a time from the walk's top folder,
    // each folder checked, to find the first that is lost: the held level above may itself be
    // gone with what lay below it (removed, as a move to another volume does, and made again, or
    // moved away), and then the folder that went lies above it. The walk leaves that folder and
    // what lies below it, and the failure names it. The path texts are made only for a failure:
    // a deep walk opens many levels again.
    void reopen(std::size_t above, std::size_t level, Place Level::*side, const QString& path,
                qsizetype Level::*length)
    {
        Place& place = levels_[level].*side;
        place.fd.reset(openAlong(above, level, side));
        if (isKnown(place.fd, place))
            return;
        Fd folder;
        for (std::size_t next = 1; next <= level; ++next) {
            const int from = next == 1 ? (levels_[0].*side).fd.get() : folder.get();
            const Place& known = levels_[next].*side;
            folder.reset(openFolderAt(from, known.name));
            if (!isKnown(folder, known)) {
                const int error = folder.valid() ? ESTALE : errno;
                const QString lost = path.left(levels_[next].*length);
                leaveFrom(next);
                if (error != ESTALE)
                    fail(QStringLiteral("Could not open the folder again"), lost, error);
                refuse(QStringLiteral("The folder \"%1\" was moved away during the walk").arg(lost), ESTALE);
            }
        }
        place.fd = std::move(folder);   // the way there is whole again
    }

    // Whether fd is open on the folder place was when the walk knew it; false with errno set
    // when fd is not open.
    static bool isKnown(const Fd& fd, const Place& place)
    {
        struct stat st;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
            return false;
        return st.st_dev == place.device && st.st_ino == place.inode;
    }

    // The side's folder of level opened from the held level above along the names between,
    // none of them a link: as many names to a call as the system's path limit takes, where the
    // system resolves a path that way (openat2), else a name at a time. -1 with errno set when
    // it cannot be opened.
    int openAlong(std::size_t above, std::size_t level, Place Level::*side) const
    {
        Fd step;
        int folder = (levels_[above].*side).fd.get();
        for (std::size_t next = above + 1; next <= level;) {
            QByteArray names = (levels_[next].*side).name;
            std::size_t last = next;
            while (manyNamesAtOnce() && last < level
                   && names.size() + 1 + (levels_[last + 1].*side).name.size() < PATH_MAX) {
                names += '/';
                names += (levels_[++last].*side).name;
            }
            const int fd = last > next ? openBeneath(folder, names) : openFolderAt(folder, names);
            if (fd < 0 && last > next && (errno == ENOSYS || errno == EPERM)) {
                manyNamesAtOnce() = false;   // no openat2 here: the same names again, a name at a time
                continue;
            }
            if (fd < 0)
                return -1;
            step.reset(fd);
            folder = fd;
            next = last + 1;
        }
        return step.release();
    }

    // Opens the folder at the relative path names below folder, refusing a link anywhere on the
    // way and any way out of folder; -1 with errno ENOSYS or EPERM where the system has no
    // openat2 (or refuses it).
    static int openBeneath(int folder, const QByteArray& names)
    {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
        return int(::syscall(SYS_openat2, folder, names.constData(), &how, sizeof how));
    }

    void leaveFrom(std::size_t level)
    {
        while (depth() >= level) {
            if (held_.back() == depth())
                held_.pop_back();
            levels_.pop_back();
        }
        fromPath_.truncate(levels_.back().fromLength);
        toPath_.truncate(levels_.back().toLength);
    }

    bool copying_;
    std::vector<Level> levels_;
    std::vector<std::size_t> held_;   // the open levels, in order
    QString fromPath_;
    QString toPath_;
};

using LevelFailed = std::function<void(const PlatformFailure&)>;

struct Walk {
    const LevelFailed& levelFailed;
    qsizetype rootLength;   // of the source's path: the report names entries below it
    QStringList leftOut;    // devices and sockets, as the report names them
};

// The mode every copy makes a folder with: its source's, open to its owner (the umask cuts it, as
// it cuts any new folder). A folder of the merge copy keeps it, so the working copy stays
// editable and is never more open than its source; one of the copy of an item takes its
// source's mode once it is filled.
mode_t modeToMake(const Place& from)
{
    return (from.mode | S_IRWXU) & 07777;
}

// Gives the copy's folder of level its source's mode, once it is filled: the mode it was made
// with (modeToMake, cut by the umask), less what the source's lacks; the set-group-ID bit the
// system gave it stays. A folder that keeps what it was made with takes no call.
void giveFolderItsMode(const Level& level)
{
    const mode_t made = level.to.mode & 07777;
    const mode_t mode = (made & 07000) | (made & level.from.mode & 0777);
    if (mode != made)
        keepFolderMode(level.to.fd.get(), mode);
}

void report(Walk& walk, const PlatformFailure& failure)
{
    if (walk.levelFailed)
        walk.levelFailed(failure);
}

QString kindOf(const struct stat& st)
{
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("neither file, folder nor link");
}

// Goes into the sub-folder entry of the top level: opens it, makes the copy's folder and lists
// the entries. A failure here ends only this folder's copy: it goes to levelFailed, and the
// level above goes on with its next entry.
void enterFolder(Trail& trail, Walk& walk, const QString& entry)
{
    const int from = trail.top().from.fd.get();
    const int to = trail.top().to.fd.get();
    Level& below = trail.push(entry);
    try {
        below.from.fd.reset(openFolderAt(from, below.from.name));
        if (!below.from.know()) {
            if (errno == ENOENT) {
                trail.pop();   // gone since the listing: nothing to copy
                return;
            }
            fail(QStringLiteral("Could not open the folder"), trail.fromPath(), errno);
        }
        below.to.fd.reset(makeFolderAt(to, below.to.name, trail.toPath(), modeToMake(below.from)));
        if (!below.to.know())
            fail(QStringLiteral("Could not open the folder"), trail.toPath(), errno);
        below.entries = Entries::namesOfOpenFolder(below.from.fd.get(), trail.fromPath());
    } catch (const PlatformFailure& failure) {
        trail.pop();
        report(walk, failure);
    } catch (const std::exception& failure) {
        trail.pop();
        report(walk, PlatformFailure(QString::fromLocal8Bit(failure.what())));
    }
}

// Takes the next entry of the top level: a file, link or pipe is copied, a folder entered.
void copyNext(Trail& trail, Walk& walk)
{
    Level& level = trail.top();
    const QString entry = level.entries.at(level.next++);
    const QByteArray name = native(entry);
    struct stat st;
    if (::fstatat(level.from.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;   // gone since the listing
        fail(QStringLiteral("Could not read"), child(trail.fromPath(), entry), errno);
    }
    if (S_ISDIR(st.st_mode)) {
        enterFolder(trail, walk, entry);
        return;
    }
    const At source{level.from.fd.get(), name, trail.fromPath()};
    const At target{level.to.fd.get(), name, trail.toPath()};
    if (S_ISLNK(st.st_mode))
        copyLink(source, target, st);
    else if (S_ISREG(st.st_mode))
        copyRegular(source, target, false);
    else if (S_ISFIFO(st.st_mode))
        copyPipe(target, st);
    else   // a device or a socket: no data to copy; left out, and said so at the end
        walk.leftOut.append(Files::shown(source.path().mid(walk.rootLength + 1)) + QStringLiteral(" (") + kindOf(st)
                            + QLatin1Char(')'));
}

// A failure of the level the walk works in ends that level's copy: below the top folder it goes
// to levelFailed and the level above goes on with its next entry; in the top folder it is thrown.
void levelEnds(Trail& trail, Walk& walk, const PlatformFailure& failure)
{
    if (trail.depth() == 0)
        throw failure;
    trail.pop();
    report(walk, failure);
}

// Copies the entries of every level in the one entry order, each sub-folder complete before the
// next entry of its level. A folder is listed once, so what the copy adds never comes back into
// the walk. Throws, once every entry it could copy is copied, a failure that names what it left
// out. The walk's top level stays on the trail once it is done. keepModes: each folder below the
// top takes its source's mode once it is filled (giveFolderItsMode); the caller gives the top its
// own once the whole copy is done.
void copyTree(Trail& trail, const LevelFailed& levelFailed, bool keepModes)
{
    const QString& root = trail.fromPath();
    Walk walk{levelFailed, root.endsWith(QLatin1Char('/')) ? root.size() - 1 : root.size(), {}};
    const QString rootPath = root;
    const auto leftOut = [&walk] {
        return QStringLiteral("Left out of the copy:\n") + walk.leftOut.join(QLatin1Char('\n'));
    };
    try {
        for (;;) {
            try {
                trail.hold();
            } catch (const PlatformFailure& failure) {
                report(walk, failure);   // the levels out of reach are left; the walk goes on above them
                continue;
            }
            Level& level = trail.top();
            if (level.next == level.entries.size()) {
                if (trail.depth() == 0)
                    break;
                if (keepModes)
                    giveFolderItsMode(level);
                trail.pop();
                continue;
            }
            try {
                copyNext(trail, walk);
            } catch (const PlatformFailure& failure) {
                levelEnds(trail, walk, failure);
            } catch (const std::exception& failure) {
                if (trail.depth() == 0)
                    throw;
                levelEnds(trail, walk, PlatformFailure(QString::fromLocal8Bit(failure.what())));
            }
        }
    } catch (PlatformFailure& failure) {
        if (!walk.leftOut.isEmpty())
            failure.setDetail(leftOut());
        throw;
    }
    if (!walk.leftOut.isEmpty()) {
        PlatformFailure failure(QStringLiteral("Could not copy everything of \"%1\": ").arg(rootPath)
                                    + walk.leftOut.join(QStringLiteral(", ")),
                                ENODEV);
        failure.setDetail(leftOut());
        throw failure;
    }
}

unsigned& modeCallsRefused()
{
    static unsigned refused = 0;
    return refused;
}

std::function<void(int, const QByteArray&)>& beforeModeByName()
{
    static std::function<void(int, const QByteArray&)> before;
    return before;
}

// Whether a test has the system lack call; errno is set as the system sets it then.
bool refusedForTest(unsigned call, int error)
{
    if ((modeCallsRefused() & call) == 0)
        return false;
    errno = error;
    return true;
}

void aboutToGiveModeByName(int parent, const QByteArray& name)
{
    if (beforeModeByName())
        beforeModeByName()(parent, name);
}

bool isFolderKnown(const struct stat& st, const struct stat& known)
{
    return S_ISDIR(st.st_mode) && st.st_dev == known.st_dev && st.st_ino == known.st_ino;
}

// Gives the folder name in parent (which st describes) mode when the folder cannot be opened to
// give it through a descriptor: the user may not read it. By its name, never following a link,
// where the system allows it:
// - fchmodat2 (Linux 6.6);
// - else the C library's fchmodat with AT_SYMLINK_NOFOLLOW, which opens the entry itself without
//   following a link (O_PATH), refuses a link standing there, and changes the entry through that
//   handle's /proc name (the C library has no other way where the kernel has no fchmodat2);
// - only where both are refused (no /proc and an older kernel), by its name checked just before
//   to be that very folder. A link put in its place in between would be followed, but the
//   copy's folders are the user's own: only the user's own programs can put one there.
// A refusal shows when the folder is opened after.
void giveModeByName(int parent, const QByteArray& name, const struct stat& st, mode_t mode)
{
#ifdef SYS_fchmodat2
    constexpr long kFchmodat2 = SYS_fchmodat2;
#else
    constexpr long kFchmodat2 = 452;   // the same number on every architecture
#endif
    aboutToGiveModeByName(parent, name);
    if (!refusedForTest(ModeCallFchmodat2, ENOSYS)) {
        if (::syscall(kFchmodat2, parent, name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0)
            return;
        // No such call: ENOSYS, or EPERM where a container's filter refuses calls it does not know.
        if (errno != ENOSYS && errno != EPERM && errno != EINVAL)
            return;
    }
    aboutToGiveModeByName(parent, name);
    if (!refusedForTest(ModeCallNoFollow, EOPNOTSUPP)) {
        if (::fchmodat(parent, name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0)
            return;
        // EOPNOTSUPP: no /proc to change the handle through, or a link standing there.
        if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
            return;
    }
    struct stat now;
    if (::fstatat(parent, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !isFolderKnown(now, st))
        return;
    aboutToGiveModeByName(parent, name);
    if (!refusedForTest(ModeCallChecked, EPERM))
        ::fchmodat(parent, name.constData(), mode, 0);
}

// Opens the folder name in parent (never through a link) for the removal of a copy: a folder the
// user owns that does not let its owner list, enter and change it (the copy of a read-only
// folder) is first given that back, through the folder itself where the user may read it, else
// by its name; neither needs /proc. -1 with errno set when it cannot be opened.
int openReclaimed(int parent, const QByteArray& name)
{
    struct stat st;
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if ((st.st_mode & S_IRWXU) == S_IRWXU || st.st_uid != ::geteuid() || !S_ISDIR(st.st_mode))
        return openFolderAt(parent, name);
    const mode_t mode = (st.st_mode & 07777) | S_IRWXU;
    Fd folder(openFolderAt(parent, name));
    if (!folder.valid()) {
        giveModeByName(parent, name, st, mode);
        folder.reset(openFolderAt(parent, name));
    }
    struct stat opened;
    if (!folder.valid() || ::fstat(folder.get(), &opened) != 0)
        return -1;
    if (!isFolderKnown(opened, st)) {
        errno = ESTALE;   // not the folder the removal looked at: left as it is
        return -1;
    }
    if ((opened.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder.get(), mode);
    return folder.release();
}

// Empties the walk's top folder, each sub-folder emptied and removed before the next entry, by
// the same stack as the copy's walk: no depth is too deep. Any failure ends the removal. reclaim:
// a folder is opened as openReclaimed does.
void emptyTree(Trail& trail, bool reclaim)
{
    while (!trail.empty()) {
        trail.hold();
        Level& level = trail.top();
        if (level.next == level.entries.size()) {
            if (trail.depth() == 0)
                return;
            const QByteArray name = level.from.name;
            trail.pop();
            trail.hold();
            if (::unlinkat(trail.top().from.fd.get(), name.constData(), AT_REMOVEDIR) != 0)
                fail(QStringLiteral("Could not remove the folder"), child(trail.fromPath(), fromBytes(name)), errno);
            continue;
        }
        const QString entry = level.entries.at(level.next++);
        const QByteArray name = native(entry);
        const int folder = level.from.fd.get();
        struct stat st;
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            fail(QStringLiteral("Could not remove"), child(trail.fromPath(), entry), errno);
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(folder, name.constData(), 0) != 0)
                fail(QStringLiteral("Could not remove"), child(trail.fromPath(), entry), errno);
            continue;
        }
        Level& below = trail.push(entry);
        below.from.fd.reset(reclaim ? openReclaimed(folder, below.from.name) : openFolderAt(folder, below.from.name));
        if (!below.from.know())
            fail(QStringLiteral("Could not open the folder"), trail.fromPath(), errno);
        below.entries = Entries::namesOfOpenFolder(below.from.fd.get(), trail.fromPath());
    }
}

// Removes path and everything in it (see removeTree and removeCopy).
void removeAll(const QString& path, bool reclaim)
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
        Level top;
        const QByteArray name = native(path);
        top.from.fd.reset(reclaim ? openReclaimed(AT_FDCWD, name)
                                  : ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!top.from.know())
            fail(QStringLiteral("Could not open the folder"), path, errno);
        top.entries = Entries::namesOfOpenFolder(top.from.fd.get(), path);
        Trail trail(false);
        trail.start(std::move(top), path, QString());
        emptyTree(trail, reclaim);
    }
    if (::rmdir(native(path).constData()) != 0)
        fail(QStringLiteral("Could not remove the folder"), path, errno);
}

} // namespace

void setTestOneNameAtATime(bool oneName)
{
    Trail::manyNamesAtOnce() = !oneName;
}

void setTestModeCallsRefused(unsigned calls)
{
    modeCallsRefused() = calls;
}

void setTestBeforeModeByName(const std::function<void(int folder, const QByteArray& name)>& before)
{
    beforeModeByName() = before;
}

void copyFolder(const QString& source, const QString& destination, const std::function<void(const PlatformFailure&)>& levelFailed)
{
    // The roots are resolved once (a bundle that is a link to a folder is copied as the folder it
    // leads to); every level below is reached without following a link.
    const QString from = canonical(QDir::cleanPath(source));
    const QString to = canonical(QDir::cleanPath(destination));
    if (sameOrInside(to, from))
        refuse(QStringLiteral("Could not copy the folder \"%1\" into itself").arg(from), EINVAL);
    Level top;
    top.from.fd.reset(::open(native(from).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.from.know()) {
        if (errno == ENOENT)
            return;   // gone: nothing to copy
        fail(QStringLiteral("Could not open the folder"), from, errno);
    }
    top.to.fd.reset(makeFolderAt(AT_FDCWD, native(to), to, modeToMake(top.from)));
    if (!top.to.know())
        fail(QStringLiteral("Could not open the folder"), to, errno);
    top.entries = Entries::namesOfOpenFolder(top.from.fd.get(), from);
    Trail trail(true);
    trail.start(std::move(top), from, to);
    copyTree(trail, levelFailed, false);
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
    Level top;
    top.from.fd.reset(::open(native(source).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top.from.know())
        fail(QStringLiteral("Could not open the folder"), source, errno);
    // Each folder of the copy is made open to its owner and takes its source's mode (as cut by
    // the umask) once it is filled, the top one once the copy is whole: a read-only bundle is
    // copied whole, and a failed copy's top folder stays open to its owner.
    if (::mkdir(native(target).constData(), modeToMake(top.from)) != 0)
        fail(QStringLiteral("Could not create the folder"), target, errno);
    top.to.fd.reset(::open(native(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top.to.know())
        fail(QStringLiteral("Could not open the folder"), target, errno);
    top.entries = Entries::namesOfOpenFolder(top.from.fd.get(), source);
    Trail trail(true);
    trail.start(std::move(top), source, target);
    // Whole or failed: a failure anywhere below ends the copy.
    copyTree(trail, [](const PlatformFailure& failure) { throw failure; }, true);
    giveFolderItsMode(trail.top());
}

void removeTree(const QString& path)
{
    removeAll(path, false);
}

void removeCopy(const QString& path)
{
    removeAll(path, true);
}

} // namespace Files
