#include "platform/Picture.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Pictures larger than this are refused rather than left to fail somewhere inside Qt.
constexpr qint64 MaxPictureBytes = qint64(1) << 30;
constexpr int ReaderAllocationLimitMB = 1024;

bool isPureWhite(QRgb pixel)
{
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}

} // namespace

std::shared_ptr<Picture> Picture::make(int width, int height, const QColor& fill)
{
    if (width <= 0 || height <= 0 || qint64(width) * qint64(height) * 4 > MaxPictureBytes)
        throw PlatformFailure(QStringLiteral("Could not make a picture of %1 by %2 pixels").arg(width).arg(height));
    auto picture = std::make_shared<Picture>();
    picture->image = QImage(width, height, QImage::Format_ARGB32);
    if (picture->image.isNull())
        throw PlatformFailure(QStringLiteral("Could not make a picture of %1 by %2 pixels").arg(width).arg(height));
    picture->image.fill(fill);   // QImage memory starts uninitialised
    return picture;
}

static QImage composeImage(const Picture* icon, const Picture* mask)
{
    if (!icon || icon->image.isNull())
        return {};
    QImage out = icon->image.convertToFormat(QImage::Format_ARGB32);
    // A picture given as its own mask shapes itself by its transparency alone.
    const bool ownMask = !mask || mask == icon || mask->image.isNull() || mask->image == icon->image;
    QImage shape = ownMask ? icon->mask : mask->image;
    if (!shape.isNull()) {
        if (shape.size() != out.size())
            shape = shape.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shape = shape.convertToFormat(QImage::Format_ARGB32);
    }
    const bool whiteLeftOut = icon->Transparent == 1;
    if (shape.isNull() && !whiteLeftOut)
        return out;   // nothing to leave out
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* maskLine = shape.isNull() ? nullptr : reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            int alpha = qAlpha(c);
            if (whiteLeftOut && isPureWhite(c))
                alpha = 0;
            if (maskLine) {
                // the mask's grey as seen over white: a transparent mask pixel is white
                const QRgb m = maskLine[x];
                const int grey = (qGray(m) * qAlpha(m) + 255 * (255 - qAlpha(m))) / 255;
                alpha = alpha * (255 - grey) / 255;
            }
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), alpha);
        }
    }
    return out;
}

QImage Picture::composed() const { return composeImage(this, nullptr); }

QImage composeWithMask(const PicturePtr& icon, const PicturePtr& mask) { return composeImage(icon.get(), mask.get()); }

namespace Png {

PicturePtr open(const QString& path)
{
    // Read under the file's exact name; the reader works on the bytes.
    QByteArray bytes = Files::read(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(ReaderAllocationLimitMB);   // the default refuses pictures over 256 MB
    const QImage read = reader.read();
    if (read.isNull())
        throw PlatformFailure(QStringLiteral("Could not read the picture \"%1\": %2").arg(path, reader.errorString()));

    auto picture = std::make_shared<Picture>();
    picture->image = read.convertToFormat(QImage::Format_ARGB32);
    if (picture->image.isNull())
        throw PlatformFailure(QStringLiteral("Could not read the picture \"%1\": out of memory").arg(path));
    if (read.hasAlphaChannel()) {
        // The transparency becomes the mask; the colours stay as they are, opaque.
        picture->mask = QImage(picture->image.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < picture->image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(picture->image.scanLine(y));
            uchar* maskLine = picture->mask.scanLine(y);
            for (int x = 0; x < picture->image.width(); ++x) {
                maskLine[x] = uchar(255 - qAlpha(line[x]));
                line[x] |= 0xFF000000u;
            }
        }
    }
    return picture;
}

void save(const QString& path, const Picture& picture)
{
    const QImage composed = picture.composed();
    if (composed.isNull())
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": the picture is empty").arg(path));
    if (Files::isFolder(path))
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": it is a folder").arg(path));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");   // explicit: the name need not end in ".png"
    if (!writer.write(composed))
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, writer.errorString()));
    // Atomic, under the exact name, type/creator carried over, a link replaced (Files::write).
    Files::write(path, bytes);
}

} // namespace Png
