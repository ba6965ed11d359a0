#pragma once
// Mac file type and creator codes, kept in the extended attributes user.mac.type and
// user.mac.creator where the file system has them; skipped silently where it has not.
// Symbolic links are never followed: a link carries no codes of its own.
#include <QByteArray>
#include <QString>

namespace TypeCreator {
// Empty when none, and when the code cannot be read (a file the user may not read has no code);
// reading never throws.
QByteArray type(const QString& path);
QByteArray creator(const QString& path);
// Sets the codes given; an empty code is left as it is. Throws on a failure other than a
// file system without extended attributes.
void set(const QString& path, const QByteArray& type, const QByteArray& creator);
void copy(const QString& from, const QString& to);   // both codes, when present
// The codes of from onto an open file (a QSaveFile before its commit, a new copy).
void copyToDescriptor(const QString& from, int fd);
// The codes of one open file onto another (one look at the source's list when it has none).
void copyBetweenDescriptors(int from, int to);
}
