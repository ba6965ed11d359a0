#pragma once
// Small helpers for tests that make or compare files.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace TestFiles {
// The bytes of a PNG picture of size x size pixels filled with one colour.
QByteArray png(const QColor& colour, int size = 8);
// Every path below folder (files, folders, links, hidden ones too), sorted: a snapshot to compare.
QStringList tree(const QString& folder);

// Files under their exact byte names, made and read with system calls (Qt's file classes
// decode names that are not UTF-8). put answers whether the whole file was written.
bool put(const QByteArray& path, const QByteArray& bytes);
QByteArray get(const QByteArray& path);   // "<missing>" when it cannot be read
// The same in an open folder: name is written (never through a link), or read; "<missing>" when it cannot be read.
bool putAt(int folder, const QByteArray& name, const QByteArray& bytes);
QByteArray getAt(int folder, const QByteArray& name);
bool isLink(const QByteArray& path);      // the entry itself, not what it leads to
// An entry's permission bits (the entry itself, not what a link leads to); -1 when it is not there.
int modeOf(const QString& path);
bool setMode(const QString& path, int mode);   // chmod: answers whether it was done

// Files larger than `bytes` cannot be written by this process while it lives: a write fails
// (EFBIG) instead of raising a signal. Tests run as root, so a full disk is made this way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long savedCurrent_ = 0;
    unsigned long long savedMaximum_ = 0;
    void (*previous_)(int) = nullptr;
};

// While it lives, this thread is held to the permissions of files and folders even when it runs
// as root (as the tests do): the capabilities that pass them by are taken out of its effective
// set, and put back after. A folder of mode 000 then cannot be entered, as for any user.
class PermissionsHeld {
public:
    PermissionsHeld();
    ~PermissionsHeld();
    PermissionsHeld(const PermissionsHeld&) = delete;
    PermissionsHeld& operator=(const PermissionsHeld&) = delete;

private:
    unsigned effective_ = 0;
    bool changed_ = false;
};

// Runs work on a thread of its own on which the kernel refuses (EPERM) every call that sets a
// file's mode, times or extended attributes, as a volume that keeps none of them does (FAT),
// while everything else passes. Answers false when the system cannot refuse them (no seccomp);
// what work throws is thrown again here.
bool whileAttributesRefused(const std::function<void()>& work);

// Whether this process runs as root. A row that needs root (it hands a file to another user or
// group, or becomes another user) skips for anyone else, before its set-up: QB_NEEDS_ROOT.
bool isRoot();
#define QB_NEEDS_ROOT(why)                \
    do {                                  \
        if (!TestFiles::isRoot())         \
            QSKIP("needs root to " why);  \
    } while (false)

// A user as the kernel knows one: a user id, the user's own group and the other groups the user
// is a member of (numbers only: they need no name in the system's lists).
struct User {
    unsigned uid = 0;
    unsigned gid = 0;
    std::vector<unsigned> groups;
};

// Runs work on a thread of its own that is that user: its ids and groups are set for that thread
// alone, and it keeps no capability (root's passing of permissions and ownership included), as a
// user who logged in. Answers false when the thread cannot become the user (a test not run by
// root cannot); what work throws is thrown again here.
bool asUser(const User& user, const std::function<void()>& work);

// An executable shell script `name` in folder, running `script`: a stand-in for a system command.
bool fakeCommand(const QString& folder, const QString& name, const QByteArray& script);

// A Unix-domain socket at path, left there when the socket closes; false when it cannot be
// made (the path is too long for a socket's address, for one).
bool socketAt(const QByteArray& path);

// Trees deeper than the system's path limit (4096 bytes), made and read by open folders
// (mkdirat, openat), since no path reaches their depths. deepChain makes, below root, depth
// nested folders named name, each holding a file "page.html" whose bytes are its level;
// answers false when it cannot.
bool deepChain(const QByteArray& root, int depth, const QByteArray& name);
// Every entry below root, links not followed: its path relative to root, then " D" for a
// folder, " L" for a link, " P" for a named pipe, " F:" and the bytes for a file; sorted.
// "<unreadable>" as the last line when some folder could not be read.
QStringList deepTree(const QByteArray& root);

// Gives the owner full access to every folder below root and root itself (links are not
// followed), so that a test that took access away can still remove its tree when it is not run
// by root.
void openEveryFolder(const QByteArray& root);

// Removes a tree by its bytes when it goes: QTemporaryDir cannot remove names that are not UTF-8.
// Its folders are opened first (openEveryFolder).
struct RemovedAtEnd {
    QByteArray path;
    ~RemovedAtEnd();
};
}
