#pragma once
// Mac file type and creator codes, kept in the extended attributes user.mac.type and
// user.mac.creator where the file system has them; skipped silently where it has not.
#include <QByteArray>
#include <QString>

namespace TypeCreator {
QByteArray type(const QString& path);      // empty when none
QByteArray creator(const QString& path);
void set(const QString& path, const QByteArray& type, const QByteArray& creator);
void copy(const QString& from, const QString& to);   // both codes, when present
}
