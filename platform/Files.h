#pragma once
// File operations. Every one throws PlatformFailure on failure (a folder not made, a short
// write, a failed close or rename); the failure's code() is the system's error number where
// there is one. Whole-file writes are atomic and keep type/creator codes. Nothing here follows
// symbolic links when copying or moving.
// Behind it, a file per concern: names as bytes (FileNames.cpp), paths (FilePaths.cpp), reading
// and writing (FileReadWrite.cpp), the copy of one entry (FileCopy.cpp) and the walk by open
// folders (FileWalk.cpp); what they share is in FilesInternal.h.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class PlatformFailure;

namespace Files {
// File names are bytes. A name (or path) read from the system becomes text without loss: valid
// UTF-8 is read as such, and every other byte travels as the lone surrogate U+DC80 + byte, which
// toBytes turns back into the same byte. Every call below works on toBytes of its paths.
QString fromBytes(const QByteArray& bytes);
QByteArray toBytes(const QString& text);
// A name as shown to the user: each byte that is not valid UTF-8 as a visible stand-in (U+FFFD).
// For display only: the file is still reached under its own name.
QString shown(const QString& name);

bool exists(const QString& path);          // also true for a dangling symbolic link
bool isFolder(const QString& path);        // a real folder, not a link to one
bool isSymLink(const QString& path);
bool leadsToFolder(const QString& path);   // a folder, or a symbolic link that leads to one
bool leadsToFile(const QString& path);     // a regular file, or a symbolic link that leads to one
// The size in bytes of the regular file path leads to (a link is followed); -1 when there is
// none or the system cannot tell.
qint64 fileSize(const QString& path);
// True only when the system answers that nothing is at path; false when something is there, or
// when it cannot be looked at (a folder on the way that the program may not enter).
bool missing(const QString& path);
// True when an entry below root on the way to path (path itself included) is a symbolic link:
// what is written there would land wherever the link leads.
bool reachedThroughLink(const QString& path, const QString& root);
QString name(const QString& path);
QString parent(const QString& path);       // "" for "/"
QString child(const QString& folder, const QString& name);
QString canonical(const QString& path);   // resolves links; for a missing path, its nearest existing parent + rest
bool samePlace(const QString& a, const QString& b);
bool isInside(const QString& path, const QString& folder);   // strictly below folder (canonical)
QDateTime modified(const QString& path);   // local time; invalid when the entry is missing

// Reading: only a regular file is read (a link is read through); it is opened without blocking,
// so a named pipe or a device is refused, never waited on nor read without end.
// The whole file; one larger than limit is refused (EFBIG), never read in part.
constexpr qint64 ReadLimit = qint64(1) << 30;
QByteArray read(const QString& path, qint64 limit = ReadLimit);
QByteArray readStart(const QString& path, qint64 size);       // at most the first size bytes
// Atomic (a new file renamed over the old one); mode and type/creator carried over where the
// file system keeps them (the data is saved where it keeps none, as for a copy). The file keeps
// its group, and its owner where the system lets the saving user keep it, then its access list
// (none where it had none), before it takes its mode; where the group is refused (the user is
// not a member of it), the file's new group and everyone get only what both the old group and
// everyone had, and the list's named users and groups keep theirs; where the list cannot be set,
// only the owner may read the file. Nobody reads the saved file, at any moment, who could not
// read the old one. A symbolic link standing at path is replaced by the file, never written
// through.
void write(const QString& path, const QByteArray& bytes);
void createEmptyFile(const QString& path);                    // fails when it exists (never empties a file)
void createFolder(const QString& path);                       // fails when it exists as a file or cannot be made
void createFolders(const QString& path);                      // with parents; fine when it exists
// Replaces target; never onto itself; links copied as links. Mode, times and type/creator codes
// go with the file where the target's file system keeps them (the data is kept where it keeps
// none), the codes before a mode that forbids writing them (a read-only file keeps its codes);
// the one rule for every copy, the folder copy's too. Every attribute is set on the new entry
// itself (by descriptor, or without following a link), never on what took its name meanwhile.
void copyFile(const QString& source, const QString& target);
// What source leads to (a link is followed), copied as copyFile does; a dangling link fails.
void copyContent(const QString& source, const QString& target);
// The merge copy: every entry of source into destination (created when missing), recursively,
// in the one entry order; what destination holds beyond source stays, same-named files and
// links are replaced (never written through), a folder's contents are copied before its next
// sibling. A destination that is source or lies inside it is refused. A failure in a sub-folder
// ends that folder's copy only: it goes to levelFailed and the walk goes on; a failure at the
// top throws. A folder that can be listed but not entered (mode 0644) is such a failure of its
// own: the walk never needs more permission than reading the tree does. So is a folder moved
// away while the walk works below it: the walk cannot take it up again, and ends its copy (and
// what lies below it) only, naming it; the folders above it go on. A named pipe is copied
// as a pipe (never opened for reading or writing); a device or a socket is left out and the walk
// goes on: once the whole tree is done, the copy throws a failure whose detail names every entry
// left out. The walk goes by open folders and keeps its own stack, so no depth is too deep. A
// folder it makes takes its source's mode and its owner's full access (so the copy stays
// editable), cut by the umask, as copyItem makes them; a folder already there keeps its mode.
void copyFolder(const QString& source, const QString& destination,
                const std::function<void(const PlatformFailure&)>& levelFailed);
// A file, link or whole folder copied to target, which must not exist; never into itself. Any
// failure throws (what was copied stays), a folder it cannot enter too. The walk is copyFolder's.
// Every folder copied takes its source's mode (cut by the umask, as a new folder is) once it is
// filled, the top one once the copy is whole: a read-only bundle is copied whole, and a failed
// copy's top folder stays open to its owner (removeCopy removes what it made).
void copyItem(const QString& source, const QString& target);
void rename(const QString& path, const QString& newPath);     // also a move within one volume; fails when newPath exists
// Deletes a file, a link (never what it points to) or a folder with everything in it, at any
// depth; nothing there is no failure. A folder it cannot empty (one it cannot enter) fails the
// removal, named in the failure.
void removeTree(const QString& path);
// Removes what a failed copy made at path, as removeTree does, whatever modes the copy took: a
// folder there that the user owns but may not list, enter or change (the whole copy of a
// read-only folder that could not be put in place) is first given that back, without needing
// /proc (which a container or a chroot may not have), and never through a link where the system
// has a call that follows none (fchmodat2 from Linux 6.6, else the C library's, through /proc).
void removeCopy(const QString& path);

// Tests: every mode, time and type/creator code that a copy or a save sets on its new file
// fails, as on a volume that keeps none.
void setTestAttributesRefused(bool refused);

// The system's text for an error number (a failure's code()).
QString errorText(int code);

// Names the user typed that become paths: refuses "", "/", NUL, "." and "..".
bool isValidName(const QString& name);

// The extension of a name: the text after the last "."; a name without "." is its own extension.
QString extension(const QString& name);
}

// The program's one text equality: without regard to case.
bool sameText(const QString& a, const QString& b);
