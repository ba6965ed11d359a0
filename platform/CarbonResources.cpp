/*
 * Serves resource bytes from one process-wide table laid over the compiled-in files; colorIcon
 * reads through get, so an icon put at run time replaces the built-in one.
 */
#include "CarbonResources.h"

#include <QFile>
#include <QHash>
#include <QPair>

namespace {
using Key = QPair<QByteArray, qint32>;

QHash<Key, QByteArray>& store()
{
    static QHash<Key, QByteArray> resources;
    return resources;
}
}

QByteArray CarbonResources::get(const QByteArray& kind, qint32 number)
{
    const auto found = store().constFind({ kind, number });
    // An entry stored with empty data still counts as found and hides the compiled-in file.
    if (found != store().constEnd())
        return *found;
    QFile file(QStringLiteral(":/carbon/%1/%2").arg(QString::fromLatin1(kind)).arg(number));
    if (file.exists() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    return {};
}

void CarbonResources::put(const QByteArray& kind, qint32 number, const QByteArray& data)
{
    store().insert({ kind, number }, data);
}

// A compiled-in file under the same key shows through again.
void CarbonResources::remove(const QByteArray& kind, qint32 number) { store().remove({ kind, number }); }

void CarbonResources::clear() { store().clear(); }

QImage CarbonResources::colorIcon(qint32 number)
{
    const QByteArray data = get("cicn", number);
    if (data.isEmpty())
        return {};
    QImage image;
    // Undecodable data gives the same null image as an absent icon.
    if (!image.loadFromData(data))
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}
