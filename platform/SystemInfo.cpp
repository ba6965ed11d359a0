#include "platform/SystemInfo.h"

#include "platform/Files.h"

#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

#include <cstring>
#include <sys/stat.h>

namespace {

// Icons come by kind (a folder, or a file by its ending): a listing of thousands of files asks
// the desktop once per kind, not once per file.
// "/" for a folder, else the file's ending in lower case ("" for none).
QString kindOf(const QString& path)
{
    struct stat st;
    if (::stat(Files::toBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot + 1).toLower() : QString();
}

struct Icon {
    QImage image;   // ARGB32
    QImage mask;    // grey: black opaque, white transparent
};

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

QImage maskOf(const QImage& icon)
{
    QImage mask(icon.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < icon.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < icon.width(); ++x)
            out[x] = uchar(255 - qAlpha(in[x]));
    }
    return mask;
}

const Icon& cachedIcon(const QString& path, int size)
{
    static QHash<QPair<QString, int>, Icon> cache;
    const QPair<QString, int> key(kindOf(path), size);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    const QFileInfo info(path);
    const QFileIconProvider provider;
    const bool folder = key.first == QLatin1String("/");
    const QIcon icon = folder ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(info);
    QImage image;
    if (!icon.isNull())
        image = icon.pixmap(size, size).toImage();
    if (image.isNull())
        image = drawnIcon(folder, size);
    if (image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.size() != QSize(size, size)) {
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        painter.drawImage((size - image.width()) / 2, (size - image.height()) / 2, image);
        painter.end();
        image = square;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    return *cache.insert(key, Icon{image, maskOf(image)});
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
    return cachedIcon(path, size).image;
}

QImage iconMask(const QString& path, int size)
{
    if (size <= 0)
        return {};
    return cachedIcon(path, size).mask;
}

bool isPictureFile(const QString& path)
{
    struct stat st;
    if (::stat(Files::toBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The start of the file under its exact name: enough for every reader to know its format.
    QByteArray start;
    try {
        start = Files::readStart(path, 64 * 1024);
    } catch (const std::exception&) {
        return false;
    }
    QBuffer buffer(&start);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // Formats written as C source text are texts to this program, not pictures.
    if (format.isEmpty() || format == "xbm" || format == "xpm")
        return false;
    return reader.canRead();
}

} // namespace SystemInfo
