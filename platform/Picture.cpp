#include "platform/Picture.h"

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/TypeCreator.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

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

QImage Picture::composed() const
{
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const bool withMask = !mask.isNull();
    const QImage grey = withMask ? mask.convertToFormat(QImage::Format_Grayscale8) : QImage();
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* maskLine = withMask && y < grey.height() ? grey.constScanLine(y) : nullptr;
        for (int x = 0; x < result.width(); ++x) {
            QRgb pixel = line[x];
            int alpha = qAlpha(pixel);
            if (Transparent && isPureWhite(pixel))
                alpha = 0;
            if (maskLine && x < grey.width())
                alpha = alpha * (255 - maskLine[x]) / 255;   // white transparent, black opaque
            line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
        }
    }
    return result;
}

namespace Png {

PicturePtr open(const QString& path)
{
    QImageReader reader(path);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
    QImageWriter writer(&file, "png");   // explicit: the name need not end in ".png"
    if (!writer.write(composed)) {
        const QString problem = writer.errorString();
        file.cancelWriting();
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, problem));
    }
    if (Files::exists(path)) {
        try {
            TypeCreator::copyToDescriptor(path, int(file.handle()));
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit())
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
}

} // namespace Png
