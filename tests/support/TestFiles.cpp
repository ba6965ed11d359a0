/*
 * Makes, reads and compares files for tests, and narrows what the tests may do to them. The get
 * and put pairs share two helpers that take over an open descriptor and close it. The deep-tree
 * functions step from one open folder to the next, so path length does not limit them.
 * Restrictions come in two shapes: objects that change process or thread state and restore it in
 * their destructor, and functions that run work on a short-lived thread whose altered ids or
 * filter end with it.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <exception>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <thread>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QImage>

QByteArray TestFiles::png(const QColor& colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList TestFiles::tree(const QString& folder)
{
    QStringList paths;
    // System brings in broken links, pipes and sockets. Linked folders are listed but not entered,
    // since FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

namespace {
// Takes over fd and closes it even after a short write, which counts as failure. A negative fd,
// from an open that failed, gives false.
bool writeOpened(int fd, const QByteArray& bytes)
{
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

// Takes over fd. Only a failed open gives "<missing>"; a read error ends the loop as the end of
// the file does, so a folder, which opens but cannot be read, gives empty bytes.
QByteArray readOpened(int fd)
{
    if (fd < 0)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}
}

bool TestFiles::put(const QByteArray& path, const QByteArray& bytes)
{
    return writeOpened(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), bytes);
}

bool TestFiles::putAt(int folder, const QByteArray& name, const QByteArray& bytes)
{
    // With O_NOFOLLOW the open fails when name is itself a link, so the file behind it is not
    // truncated. put has no such flag and writes through a link.
    return writeOpened(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644),
                       bytes);
}

QByteArray TestFiles::get(const QByteArray& path)
{
    return readOpened(::open(path.constData(), O_RDONLY | O_CLOEXEC));
}

QByteArray TestFiles::getAt(int folder, const QByteArray& name)
{
    return readOpened(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

bool TestFiles::isLink(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

int TestFiles::modeOf(const QString& path)
{
    struct stat st;
    // The mask drops the file type and keeps setuid, setgid and sticky: 0100644 becomes 0644.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool TestFiles::setMode(const QString& path, int mode)
{
    // chmod follows a link, so on one this changes the target, while modeOf reports the link
    // itself.
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

void TestFiles::openEveryFolder(const QByteArray& root)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> folders{fs::path(root.toStdString())};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        // symlink_status looks at the entry itself, so a link to a folder is skipped and nothing
        // outside the tree is changed.
        if (!fs::is_directory(fs::symlink_status(folder, error)))
            continue;
        // Access has to be added before the listing: a folder of mode 000 could not be read, and
        // the folders below it would not be reached.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
            folders.push_back(entry->path());
    }
}

TestFiles::RemovedAtEnd::~RemovedAtEnd()
{
    openEveryFolder(path);
    // Errors go into a code that is dropped, because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path.toStdString(), ignored);
}

TestFiles::FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = limit.rlim_cur;
    savedMaximum_ = limit.rlim_max;
    // The signal is ignored before the limit drops, as SIGXFSZ by default kills the process. Only
    // the soft limit is lowered; the hard one stays, so the destructor can raise it again without
    // privileges.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TestFiles::FileSizeLimit::~FileSizeLimit()
{
    const rlimit saved{rlim_t(savedCurrent_), rlim_t(savedMaximum_)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_);
}

bool TestFiles::fakeCommand(const QString& folder, const QString& name, const QByteArray& script)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "#!/bin/sh\n" + script + "\n";
    const bool written = file.write(text) == text.size();
    file.close();
    // Execute permission comes after the close: Linux refuses to run a file that is still open for
    // writing.
    return written && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TestFiles::deepChain(const QByteArray& root, int depth, const QByteArray& name)
{
    int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Holds only the current folder and the one below it, whatever the depth. With depth 2 and
    // name "a", a/page.html holds "1" and a/a/page.html holds "2". Any failed step sets folder to
    // -1, which ends the loop and gives the false answer.
    for (int level = 1; folder >= 0 && level <= depth; ++level) {
        int below = -1;
        if (::mkdirat(folder, name.constData(), 0755) == 0)
            below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int page = ::openat(below < 0 ? -1 : below, "page.html", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const QByteArray bytes = QByteArray::number(level);
        const bool written = page >= 0 && ::write(page, bytes.constData(), size_t(bytes.size())) == bytes.size();
        if (page >= 0)
            ::close(page);
        ::close(folder);
        folder = written ? below : -1;
        if (!written && below >= 0)
            ::close(below);
    }
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

namespace {
// One folder of deepTree's walk: its listing, open, and its path relative to the root.
struct Listing {
    DIR* dir;
    QString prefix;
};

// Opens the folder fd again for a listing of its own; null when it cannot be read.
DIR* listingOf(int folder)
{
    // Opening "." gives a separate read position and a descriptor that fdopendir takes over, so
    // closedir closes it later. The caller still owns folder, and own is closed here only when
    // fdopendir fails.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir && own >= 0)
        ::close(own);
    return dir;
}
}

QStringList TestFiles::deepTree(const QByteArray& root)
{
    QStringList lines;
    const int top = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* topListing = top < 0 ? nullptr : listingOf(top);
    if (top >= 0)
        ::close(top);
    if (!topListing)
        return {QStringLiteral("<unreadable>")};
    // A stack of its own rather than a call per level: no depth is too deep for it.
    std::vector<Listing> stack{{topListing, QString()}};
    while (!stack.empty()) {
        // Each DIR keeps its own read position, so once a subfolder's listing is popped the parent
        // goes on where it stopped. One descriptor stays open per level of the current branch.
        DIR* dir = stack.back().dir;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ::closedir(dir);
            stack.pop_back();
            continue;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const int folder = ::dirfd(dir);
        const QString path = stack.back().prefix + QString::fromUtf8(name);
        struct stat st;
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            lines << path + QStringLiteral(" <unreadable>");
        } else if (S_ISDIR(st.st_mode)) {
            lines << path + QStringLiteral(" D");
            const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            DIR* listing = below < 0 ? nullptr : listingOf(below);
            if (below >= 0)
                ::close(below);
            if (listing)
                stack.push_back({listing, path + QLatin1Char('/')});
            else
                lines << QStringLiteral("<unreadable>");
        } else if (S_ISLNK(st.st_mode)) {
            lines << path + QStringLiteral(" L");
        } else if (S_ISFIFO(st.st_mode)) {
            lines << path + QStringLiteral(" P");
        } else {
            QByteArray bytes;
            // Whatever is not a folder, link or pipe comes here. A socket cannot be opened, so its
            // line ends at "F:".
            const int file = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            char buffer[4096];
            ssize_t n;
            while (file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, n);
            if (file >= 0)
                ::close(file);
            lines << path + QStringLiteral(" F:") + QString::fromLatin1(bytes);
        }
    }
    std::sort(lines.begin(), lines.end());
    // Several bare markers shrink to one, moved behind the sorted paths. Lines with a path before
    // the marker differ from it and stay where they are.
    if (lines.removeAll(QStringLiteral("<unreadable>")) > 0)
        lines << QStringLiteral("<unreadable>");
    return lines;
}

bool TestFiles::socketAt(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is kept for the closing zero that the zeroed struct supplies: with Linux's 108-byte
    // sun_path, 107 bytes fit and 108 are refused.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

namespace {
// Both capabilities are numbered below 32, so their bits lie in data[0]; data[1] carries the upper
// half of the set.
constexpr unsigned kPassPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Pid 0 means the calling thread, so PermissionsHeld must be destroyed on the thread that made
    // it.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
}

TestFiles::PermissionsHeld::PermissionsHeld()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false) || (data[0].effective & kPassPermissions) == 0)
        return;
    effective_ = data[0].effective;
    // Only the effective set loses the bits. They stay in the permitted set, without which the
    // destructor could not raise them again.
    data[0].effective &= ~kPassPermissions;
    changed_ = capabilities(data, true);
}

TestFiles::PermissionsHeld::~PermissionsHeld()
{
    if (!changed_)
        return;
    __user_cap_data_struct data[2]{};
    // The sets are read afresh, so only the effective word is put back and the others keep their
    // present values.
    if (capabilities(data, false)) {
        data[0].effective = effective_;
        capabilities(data, true);
    }
}

namespace {
// Runs work on a thread of its own once become has made that thread what the test needs: whatever
// become changes ends with the thread. Answers false, without running work, when become could not;
// what work throws is thrown again here.
bool onThreadOfItsOwn(const std::function<bool()>& become, const std::function<void()>& work)
{
    bool became = false;
    std::exception_ptr thrown;
    std::thread thread([&] {
        if (!become())
            return;
        became = true;
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over. join comes before became and thrown are read, so neither is touched by two
            // threads at once.
            thrown = std::current_exception();
        }
    });
    thread.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return became;
}
}

bool TestFiles::isRoot()
{
    return ::geteuid() == 0;
}

bool TestFiles::asUser(const User& user, const std::function<void()>& work)
{
    // A change of the ids makes the whole process undumpable (its /proc entries then belong to
    // root); that is put back once the thread is done.
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    const bool became = onThreadOfItsOwn(
        [&] {
            // The system calls themselves: the C library's wrappers would change every thread.
            const std::vector<gid_t> groups(user.groups.begin(), user.groups.end());
            // The user id goes last: leaving root's id drops the capabilities that setting the
            // groups and the group id needs.
            return ::syscall(SYS_setgroups, groups.size(), groups.data()) == 0
                   && ::syscall(SYS_setresgid, gid_t(user.gid), gid_t(user.gid), gid_t(user.gid)) == 0
                   && ::syscall(SYS_setresuid, uid_t(user.uid), uid_t(user.uid), uid_t(user.uid)) == 0;
        },
        work);
    if (dumpable > 0)
        ::prctl(PR_SET_DUMPABLE, dumpable, 0, 0, 0);
    return became;
}

bool TestFiles::whileAttributesRefused(const std::function<void()>& work)
{
#if defined(__x86_64__)
    return onThreadOfItsOwn(
        [] {
            // A filter on this thread alone (no TSYNC): it ends with the thread.
            const int refused[] = {SYS_chmod,     SYS_fchmod, SYS_fchmodat,  SYS_setxattr, SYS_lsetxattr,
                                   SYS_fsetxattr, SYS_utimensat, SYS_utimes, SYS_futimesat, SYS_chown,
                                   SYS_fchown,    SYS_lchown, SYS_fchownat};
            // Call numbers differ between architectures, so the architecture is checked first:
            // x86-64 jumps over the ALLOW to load the call number, and any other passes
            // unfiltered.
            std::vector<sock_filter> program{
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            };
            for (const int call : refused) {
                // A match falls through to the EPERM answer; otherwise one instruction is skipped,
                // to the next comparison. The loaded number stays in the accumulator, so one load
                // serves the whole list.
                program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1));
                program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
            }
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
            const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
            // Without CAP_SYS_ADMIN the kernel accepts a filter only after no_new_privs is set, so
            // that call comes first.
            return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                   && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
        },
        work);
#else
    (void)work;
    return false;
#endif
}
