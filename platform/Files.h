#pragma once
// File operations. Every one throws PlatformFailure on failure (a folder not made, a short
// write, a failed close or rename); the failure's code() is the system's error number where
// there is one. Whole-file writes are atomic and keep type/creator codes. Nothing here follows
// symbolic links when copying or moving.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Files {
bool exists(const QString& path);          // also true for a dangling symbolic link
bool isFolder(const QString& path);        // a real folder, not a link to one
bool isSymLink(const QString& path);
QString name(const QString& path);
QString parent(const QString& path);       // "" for "/"
QString child(const QString& folder, const QString& name);
QString canonical(const QString& path);   // resolves links; for a missing path, its nearest existing parent + rest
bool samePlace(const QString& a, const QString& b);
bool isInside(const QString& path, const QString& folder);   // strictly below folder (canonical)
QDateTime modified(const QString& path);   // local time; invalid when the entry is missing

QByteArray read(const QString& path);
void write(const QString& path, const QByteArray& bytes);     // QSaveFile; type/creator carried over
void createEmptyFile(const QString& path);                    // fails when it exists (never empties a file)
void createFolder(const QString& path);                       // fails when it exists as a file or cannot be made
void createFolders(const QString& path);                      // with parents; fine when it exists
void copyFile(const QString& source, const QString& target);  // replaces target; never onto itself; links copied as links
// A file, link or whole folder copied to target, which must not exist; never into itself.
void copyItem(const QString& source, const QString& target);
void rename(const QString& path, const QString& newPath);     // also a move within one volume; fails when newPath exists
// Deletes a file, a link (never what it points to) or a folder with everything in it; nothing
// there is no failure.
void removeTree(const QString& path);

// The system's text for an error number (a failure's code()).
QString errorText(int code);

// Names the user typed that become paths: refuses "", "/", NUL, "." and "..".
bool isValidName(const QString& name);

// The extension of a name: the text after the last "."; a name without "." is its own extension.
QString extension(const QString& name);
}

// The program's one text equality: without regard to case.
bool sameText(const QString& a, const QString& b);
