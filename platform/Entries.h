#pragma once
// A folder's entries "by index from 1": every entry but "." and "..", dot-files included,
// sorted by name without regard to case, ties by bytes. The one order used everywhere.
// A folder that is not there (nothing of that name, or a file) has no entries; a listing that
// fails (no permission, a path past the system's limit, a read error) throws: it is never taken
// for an empty folder.
#include <QString>
#include <QStringList>

namespace Entries {
QStringList names(const QString& folder);          // empty when the folder is missing
QStringList paths(const QString& folder);          // absolute paths, same order
int count(const QString& folder);
QString at(const QString& folder, int index);      // absolute path of entry index (1..count); throws outside
// The names of a folder already open (its descriptor stays open and unmoved), in the same
// order; path only names it in a failure's text. For walks that go by open folders, where a
// path may be too long for the system.
QStringList namesOfOpenFolder(int folder, const QString& path);
}
