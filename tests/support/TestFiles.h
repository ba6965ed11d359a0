#pragma once
// Small helpers for tests that make or compare files.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace TestFiles {
// The bytes of a PNG picture of size x size pixels filled with one colour.
QByteArray png(const QColor& colour, int size = 8);
// Every path below folder (files, folders, links, hidden ones too), sorted: a snapshot to compare.
QStringList tree(const QString& folder);

// Files under their exact byte names, made and read with system calls (Qt's file classes
// decode names that are not UTF-8). put answers whether the whole file was written.
bool put(const QByteArray& path, const QByteArray& bytes);
QByteArray get(const QByteArray& path);   // "<missing>" when it cannot be read
bool isLink(const QByteArray& path);      // the entry itself, not what it leads to

// Removes a tree by its bytes when it goes: QTemporaryDir cannot remove names that are not UTF-8.
struct RemovedAtEnd {
    QByteArray path;
    ~RemovedAtEnd();
};
}
