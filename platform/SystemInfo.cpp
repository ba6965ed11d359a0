#include "platform/SystemInfo.h"

#include "platform/Files.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

#include <cstring>

namespace {

// Icons come by kind (a folder, or a file by its ending): a listing of thousands of files asks
// the desktop once per kind, not once per file.
QString kindOf(const QString& path)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("/folder");
    return QStringLiteral("file:") + QFileInfo(path).suffix().toLower();
}

// Drawn when the desktop has no icon for the kind: a sheet of paper, or a folder shape.
QImage drawnIcon(bool folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(90, 90, 90));
    const qreal s = size;
    if (folder) {
        painter.setBrush(QColor(120, 160, 220));
        painter.drawRect(QRectF(0.5, s * 0.25, s - 1.5, s * 0.65));
        painter.drawRect(QRectF(0.5, s * 0.15, s * 0.4, s * 0.12));
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(s * 0.15, 0.5, s * 0.7 - 1, s - 1.5));
    }
    painter.end();
    return image;
}

const QImage& cachedIcon(const QString& path, int size)
{
    static QHash<QString, QImage> cache;
    const QString key = kindOf(path) + QLatin1Char('@') + QString::number(size);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    const QFileIconProvider provider;
    const bool folder = key.startsWith(QLatin1String("/folder"));
    const QIcon icon = folder ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(QFileInfo(path));
    QImage image;
    if (!icon.isNull())
        image = icon.pixmap(size, size).toImage();
    if (image.isNull())
        image = drawnIcon(folder, size);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    return *cache.insert(key, image);
}

} // namespace

namespace SystemInfo {

std::optional<qint32> gestalt(const char* selector)
{
    // "menu": the Menu Manager's attributes, with the modern (Aqua) layout bit, value 2.
    if (selector && std::strcmp(selector, "menu") == 0)
        return 2;
    return std::nullopt;
}

bool quickTimePresent()
{
    return true;
}

bool quickTimeCrossFadeAvailable()
{
    return true;
}

QImage iconImage(const QString& path, int size)
{
    if (size <= 0)
        return {};
    return cachedIcon(path, size);
}

QImage iconMask(const QString& path, int size)
{
    if (size <= 0)
        return {};
    const QImage& icon = cachedIcon(path, size);
    QImage mask(icon.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < icon.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < icon.width(); ++x)
            out[x] = uchar(255 - qAlpha(in[x]));   // black opaque, white transparent
    }
    return mask;
}

bool isPictureFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // Formats written as C source text are texts to this program, not pictures.
    if (format.isEmpty() || format == "xbm" || format == "xpm")
        return false;
    return reader.canRead();
}

} // namespace SystemInfo
