#include "platform/Entries.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

struct Key {
    QString folded;   // the name without regard to case
    QByteArray bytes; // the name as the file system holds it (for ties)
    int index;
};

// The one order: by name without regard to case, ties by the name's bytes.
QStringList sortedNames(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    std::vector<Key> keys;
    keys.reserve(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i)
        keys.push_back({names[i].toCaseFolded(), QFile::encodeName(names[i]), i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int c = a.folded.compare(b.folded);
        if (c != 0)
            return c < 0;
        return a.bytes < b.bytes;
    });
    QStringList result;
    result.reserve(names.size());
    for (const Key& key : keys)
        result.append(names[key.index]);
    return result;
}

QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

namespace Entries {

QStringList names(const QString& folder)
{
    return sortedNames(folder);
}

QStringList paths(const QString& folder)
{
    const QString base = QDir(folder).absolutePath();
    QStringList result = sortedNames(folder);
    for (QString& name : result)
        name = join(base, name);
    return result;
}

int count(const QString& folder)
{
    return int(sortedNames(folder).size());
}

QString at(const QString& folder, int index)
{
    const QStringList list = sortedNames(folder);
    if (index < 1 || index > list.size())
        throw PlatformFailure(QStringLiteral("No entry %1 in \"%2\" (it holds %3)").arg(index).arg(folder).arg(list.size()));
    return join(QDir(folder).absolutePath(), list[index - 1]);
}

} // namespace Entries
