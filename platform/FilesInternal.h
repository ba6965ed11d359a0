#pragma once
// What the files behind Files.h share; only they (and tests, for what they share and its hooks)
// include it.
// Every call there reaches the system with the exact bytes of its names (toBytes), never through
// QFile, QDir, QFileInfo or QSaveFile, which decode names lossily and write through links.
#include "platform/Files.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

// A path as the system takes it, its entry and its folder (FilePaths.cpp).
inline QByteArray native(const QString& path)
{
    return toBytes(path);
}

QString systemText(int error);
[[noreturn]] void fail(const QString& what, const QString& path, int error);
[[noreturn]] void refuse(const QString& what, int error);
bool linkStat(const QString& path, struct stat& st);
bool followStat(const QString& path, struct stat& st);
QString absolute(const QString& path);
// path is folder or lies below it, compared as texts (neither is resolved).
bool sameOrInside(const QString& path, const QString& folder);
// Opens the folder that holds path (following links on the way: the caller decides whether
// the way may pass through one).
int openParent(const QString& path);
QByteArray lastName(const QString& path);

// An open descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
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

// One entry of a folder: the open folder, the entry's name as bytes, and, for texts only, the
// folder's path (or the entry's whole path as the caller named it). The text is made only when
// a failure needs it: a walk deep down does not pay for its long paths at every entry.
struct At {
    int folder;
    QByteArray name;
    QString folderPath;
    QString wholePath = {};

    QString path() const { return wholePath.isEmpty() ? child(folderPath, fromBytes(name)) : wholePath; }
};

// Writing (FileReadWrite.cpp). A fresh name beside an entry, for a file or link that is finished
// before it takes the entry's place.
QByteArray temporaryName(const QByteArray& name);
void writeAll(int fd, const char* data, size_t size, const QString& path);

// The copy of one entry (FileCopy.cpp), shared by the single-file copies and the folder walk.
// Copies a regular file (a link at from is followed only when follow is set) to to, replacing a
// file or link there. Answers false when to is the very file already.
bool copyRegular(const At& from, const At& to, bool follow);
// Copies the link itself, with the same target text and times; a same-named file or link is
// replaced. Answers false when to is the very link already.
bool copyLink(const At& from, const At& to, const struct stat& st);
// Copies a named pipe (whose entry is st) as a pipe to to, as `cp -R` does; a same-named file,
// link or pipe is replaced. Answers false when to is the very pipe already. The new pipe's mode
// and times are set through the pipe itself, never through whatever took its name meanwhile:
// something else standing there (a link) fails the copy and is left as it is.
bool copyPipe(const At& to, const struct stat& st);
// Gives the open file out the type/creator codes of the open file from (none when from is -1),
// then mode: the codes first, since a mode without write permission forbids writing them. A
// refusal of either is no failure: the data is what a copy or a save must keep.
void keepCodesAndMode(int from, int out, mode_t mode);
// What a save's new file keeps of the file it replaces (FileCopy.cpp). Nobody may read it, at
// any moment, who could not read the old one.
// The old file's access list (system.posix_acl_access, where the mode's group bits are the
// list's mask), as the system stores it: None where the file has none or its file system keeps
// none; Unknown where it cannot be read, so that the file may have one.
struct AccessList {
    enum State { None, Present, Unknown };
    State state = None;
    QByteArray value;
};
// The list of the file old (the file name in folder), read through fd, its open descriptor,
// or -1 where it could not be opened for reading.
AccessList accessListOf(int fd, int folder, const QByteArray& name, const struct stat& old);
// The mode to make the new file with: its owner's and open to nobody more than the old file
// was, whatever group the system gives it at first (the saving user's own, or the folder's).
// Where the old file has a list, or may have one, its owner's alone.
mode_t madeForSave(const struct stat& old, const AccessList& list);
// Gives the open file out what it keeps of old (open as previous, or -1), in this order:
// - the owner and group, where the system lets the saving user keep them (a user may give a
//   file a group of its own, never another owner; root may give both): before the list and
//   the mode, which are meant for them. Where the owner is refused, no set-user-ID bit;
// - the type/creator codes, before a list or mode without write permission forbids them;
// - the access list (none where old had none), before the mode, whose group bits are its mask;
// - the mode. Where the group is refused (the saving user is not a member of it), the file's
//   group, the user's own, and everyone get only what both the old group and everyone had,
//   and no set-group-ID bit; the list's named entries and mask stay.
// Where the list cannot be set (or old's is Unknown), the mode is its owner's alone: named
// users and groups lose their reading rather than the group or everyone gain one.
// A refusal is no failure: the data is what a save must keep.
void keepForSave(int previous, int out, const struct stat& old, const AccessList& list);
// Gives the open folder fd the mode a copy keeps for it, once the folder is filled; a refusal
// is no failure, as for a file's mode.
void keepFolderMode(int fd, mode_t mode);

// Tests: a walk opens a folder again a name at a time, as where the system has no openat2.
void setTestOneNameAtATime(bool oneName);
// Tests: the calls by which the removal of a copy gives a folder the user may not read its mode
// back by name, each refused where a test says so, as the system refuses a call it lacks:
// fchmodat2 (ENOSYS, as before Linux 6.6); the C library's no-follow call (EOPNOTSUPP, as
// without /proc); the call by name checked just before (EPERM: no system lacks it, a test
// refuses it so that the others must do the work alone).
enum ModeCall : unsigned { ModeCallFchmodat2 = 1, ModeCallNoFollow = 2, ModeCallChecked = 4 };
void setTestModeCallsRefused(unsigned calls);
// Tests: called just before each of those calls is made, with the folder and the name (an empty
// function for none).
void setTestBeforeModeByName(const std::function<void(int folder, const QByteArray& name)>& before);
// Tests: called between the making of a pipe and the setting of its mode and times, with the
// folder and the name it was made under (an empty function for none).
void setTestPipeMade(const std::function<void(int folder, const QByteArray& name)>& made);
// Tests: every access list a save sets on its new file (or takes off it) is refused, as where
// the file system has no room for it, while its mode is set.
void setTestAccessListRefused(bool refused);

} // namespace Files
