#pragma once
// A folder's entries "by index from 1": every entry but "." and "..", dot-files included,
// sorted by name without regard to case, ties by bytes. The one order used everywhere.
#include <QString>
#include <QStringList>

namespace Entries {
QStringList names(const QString& folder);          // empty when the folder is missing
QStringList paths(const QString& folder);          // absolute paths, same order
int count(const QString& folder);
QString at(const QString& folder, int index);      // absolute path of entry index (1..count); throws outside
}
