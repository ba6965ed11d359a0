/*
 * Keeps pictures as ARGB32 pixels with an optional separate mask, and makes, composes, scales,
 * draws, reads and writes them. In a mask 0 shows a pixel and 255 hides it, the reverse of alpha.
 * Reading a PNG moves its transparency into the mask, and composing, which saving and scaled
 * drawing rely on, turns the mask back into alpha. Rounded rectangles are worked out row by row as
 * spans of columns, which are then filled straight into the memory of a picture or a mask.
 */
#include "platform/Picture.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Pictures larger than this are refused rather than left to fail somewhere inside Qt.
constexpr qint64 MaxPictureBytes = qint64(1) << 30;
// In megabytes, and equal to MaxPictureBytes, so reading and making pictures have the same
// ceiling.
constexpr int ReaderAllocationLimitMB = 1024;

// Compares the colour alone: a white pixel counts whatever its alpha, while 254, 255, 255 does
// not.
bool isPureWhite(QRgb pixel)
{
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}

} // namespace

std::shared_ptr<Picture> Picture::make(int width, int height, const QColor& fill)
{
    // The size is worked out in 64 bits, since an int product would overflow for large sides. At 4
    // bytes a pixel, 16384 by 16384 is exactly the limit and still passes.
    if (width <= 0 || height <= 0 || qint64(width) * qint64(height) * 4 > MaxPictureBytes)
        throw PlatformFailure(QStringLiteral("Could not make a picture of %1 by %2 pixels").arg(width).arg(height));
    auto picture = std::make_shared<Picture>();
    picture->image = QImage(width, height, QImage::Format_ARGB32);
    if (picture->image.isNull())
        throw PlatformFailure(QStringLiteral("Could not make a picture of %1 by %2 pixels").arg(width).arg(height));
    picture->image.fill(fill);   // QImage memory starts uninitialised
    return picture;
}

// Answers a new image and leaves both pictures untouched; a missing or empty icon gives a null
// image, which callers must test for. The icon's own alpha, the white rule and the mask all act
// together, each able only to lower a pixel's alpha.
static QImage composeImage(const Picture* icon, const Picture* mask)
{
    if (!icon || icon->image.isNull())
        return {};
    QImage out = icon->image.convertToFormat(QImage::Format_ARGB32);
    // A picture given as its own mask shapes itself by its transparency alone.
    const bool ownMask = !mask || mask == icon || mask->image.isNull() || mask->image == icon->image;
    // In the own-mask case the icon's separate mask is used, which may be null; otherwise the
    // pixels of the other picture serve as the mask.
    QImage shape = ownMask ? icon->mask : mask->image;
    if (!shape.isNull()) {
        if (shape.size() != out.size())
            shape = shape.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Tested after the scaling, because scaling may hand back another format. From here on the
        // shape is null, Grayscale8 or ARGB32, and the row pointers below depend on that.
        if (shape.format() != QImage::Format_Grayscale8)   // grey masks are read as they are
            shape = shape.convertToFormat(QImage::Format_ARGB32);
    }
    const bool greyShape = !shape.isNull() && shape.format() == QImage::Format_Grayscale8;
    const bool whiteLeftOut = icon->Transparent == 1;
    if (shape.isNull() && !whiteLeftOut)
        return out;   // nothing to leave out
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // At most one of the two row pointers is set. Both stay null when there is no mask and
        // only white is left out.
        const QRgb* maskLine = shape.isNull() || greyShape ? nullptr : reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        const uchar* greyLine = greyShape ? shape.constScanLine(y) : nullptr;
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            int alpha = qAlpha(c);
            if (whiteLeftOut && isPureWhite(c))
                alpha = 0;
            if (greyLine) {
                // The mask scales the alpha already there: alpha 255 under mask level 64 becomes
                // 255 * 191 / 255 = 191.
                alpha = alpha * (255 - greyLine[x]) / 255;
            } else if (maskLine) {
                // the mask's grey as seen over white: a transparent mask pixel is white
                const QRgb m = maskLine[x];
                // An opaque black mask pixel gives 0 and keeps the icon's alpha. Black at alpha
                // 128 gives 255 * 127 / 255 = 127, which leaves an opaque icon pixel at 128.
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

// Replaces an earlier mask with one even level: 0 shows the whole picture, 255 hides it. The new
// mask is stored only once its memory has been obtained, so a failure leaves the old one in place.
void Picture::makeMask(int level)
{
    if (image.isNull())
        throw PlatformFailure(QStringLiteral("Could not make a mask for an empty picture"));
    QImage made(image.size(), QImage::Format_Grayscale8);
    if (made.isNull())
        throw PlatformFailure(QStringLiteral("Could not make a mask of %1 by %2 pixels").arg(width()).arg(height()));
    made.fill(uint(std::clamp(level, 0, 255)));
    mask = made;
}

QRgb Picture::pixel(int x, int y) const
{
    if (!image.valid(x, y))
        throw PlatformFailure(QStringLiteral("No pixel at %1, %2").arg(x).arg(y));
    return image.pixel(x, y);
}

void Picture::setMaskPixel(int x, int y, int level)
{
    if (mask.isNull() || !mask.valid(x, y))
        throw PlatformFailure(QStringLiteral("No mask pixel at %1, %2").arg(x).arg(y));
    if (mask.format() == QImage::Format_Grayscale8)
        mask.scanLine(y)[x] = uchar(std::clamp(level, 0, 255));
    else
        mask.setPixel(x, y, qRgb(level, level, level));
}

void Picture::draw(const RoundRectShape& shape, int x, int y)
{
    shape.drawInto(image, x, y);
}

void Picture::drawIntoMask(const RoundRectShape& shape, int x, int y)
{
    if (mask.isNull())
        throw PlatformFailure(QStringLiteral("The picture has no mask to draw into"));
    // drawInto accepts only Grayscale8 and ARGB32, and only the grey format writes plain levels,
    // so a mask of another kind is converted first and stays grey afterwards.
    if (mask.format() != QImage::Format_Grayscale8)
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
    shape.drawInto(mask, x, y);
}

namespace {

// An image scaled smoothly to size without passing through a copy of its full size: a picture
// many times larger than the result is first thinned out by sampling.
QImage scaledDown(const QImage& source, const QSize& size)
{
    QImage from = source;
    // For a result of 100 by 100 the limit is 400 by 400: a source of 4000 by 50 is sampled to 400
    // by 50, then smoothed to size. Taking the smaller value on each axis keeps this first step
    // from enlarging anything.
    const QSize near = size * 4;
    if (from.width() > near.width() || from.height() > near.height())
        from = from.scaled(std::min(from.width(), near.width()), std::min(from.height(), near.height()),
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void Picture::drawScaled(const Picture& source, const QRect& destination)
{
    if (image.isNull() || source.image.isNull())
        throw PlatformFailure(QStringLiteral("Could not draw an empty picture"));
    const QRect target = destination.intersected(image.rect());
    // A destination of zero width or height also ends here, before it would become a divisor
    // below.
    if (target.isEmpty())
        return;
    // Only the part of the source that lands inside this picture is scaled, and it is composed
    // after scaling: a large source is never composed, nor scaled up, at its full size.
    const double sx = double(source.width()) / destination.width();
    const double sy = double(source.height()) / destination.height();
    // Maps the visible target back to source pixels, rounding outwards so that partly covered ones
    // are included. right() and bottom() are inclusive, hence the + 1 and - 1. With a source 100
    // wide, a destination from -50 with width 200 and a picture 100 wide, the visible columns 0 to
    // 99 come from source columns 25 to 74.
    const QRect from = QRect(QPoint(int(std::floor((target.left() - destination.left()) * sx)),
                                    int(std::floor((target.top() - destination.top()) * sy))),
                             QPoint(int(std::ceil((target.right() + 1 - destination.left()) * sx)) - 1,
                                    int(std::ceil((target.bottom() + 1 - destination.top()) * sy)) - 1))
                           .intersected(source.image.rect());
    if (from.isEmpty())
        return;
    // Skips the crop when the whole image is wanted, as a QImage passed by value shares its
    // pixels.
    const auto part = [&](const QImage& whole) { return from == whole.rect() ? whole : whole.copy(from); };
    Picture small;
    small.image = scaledDown(part(source.image), target.size());
    if (!source.mask.isNull() && source.mask.size() == source.image.size())
        small.mask = scaledDown(part(source.mask), target.size());
    small.Transparent = source.Transparent;
    const QImage composedSmall = small.composed();
    if (composedSmall.isNull())
        throw PlatformFailure(QStringLiteral("Could not scale a picture to %1 by %2 pixels").arg(target.width()).arg(target.height()));
    QPainter painter(&image);
    // Source mode replaces the pixels, alpha included, so a transparent part of the source clears
    // what was there instead of letting it show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target.topLeft(), composedSmall);
}

namespace {

// The outline of a rounded rectangle in pixel coordinates (edges between pixels).
struct Outline {
    double left = 0, top = 0, width = 0, height = 0;
    double rx = 0, ry = 0;   // corner radii

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The size may go negative here, as when a width of 10 is inset by 6; isEmpty catches that, so
    // such an outline has no span. Radii stop at 0, which makes the inner corners square once the
    // inset reaches the radius.
    Outline inset(double by) const
    {
        return {left + by, top + by, width - 2 * by, height - 2 * by, std::max(rx - by, 0.0), std::max(ry - by, 0.0)};
    }
    // The columns of row y whose pixel centres lie inside; false when none do.
    bool span(int y, int& first, int& last) const
    {
        if (isEmpty())
            return false;
        const double yc = y + 0.5;
        if (yc < top || yc > top + height)
            return false;
        double in = 0;
        // dy is how far the row's centre lies beyond the centre of the corner ellipse, and stays 0
        // for rows between the corners, which keep the full width.
        if (rx > 0 && ry > 0) {
            double dy = 0;
            if (yc < top + ry)
                dy = top + ry - yc;
            else if (yc > top + height - ry)
                dy = yc - (top + height - ry);
            if (dy > 0) {
                // Solves the ellipse for the columns cut off at each side; the cap at 1 keeps the
                // root's argument from going negative. With radii of 4, row 0 has dy 3.5 and t
                // 0.875, so about 2.06 is cut off.
                const double t = std::min(dy / ry, 1.0);
                in = rx * (1 - std::sqrt(1 - t * t));
            }
        }
        // A pixel's centre lies half a pixel right of its column. An outline from 0 with width 10
        // and a cut of 2.06 therefore covers columns 2 to 7.
        first = int(std::ceil(left + in - 0.5));
        last = int(std::floor(left + width - in - 0.5));
        return first <= last;
    }
};

// One run of pixels of a row: set to a colour, or blended with it at a percentage.
struct RowPainter {
    QImage& target;
    bool grey;

    // Columns are clipped to the target here, but the row is not: the caller must pass one inside
    // it. An empty run, with first greater than last, draws nothing.
    void fill(int y, int first, int last, QRgb colour, int percent) const
    {
        first = std::max(first, 0);
        last = std::min(last, target.width() - 1);
        if (first > last || percent <= 0)
            return;
        const int n = last - first + 1;
        if (grey) {
            uchar* line = target.scanLine(y) + first;
            const int level = qGray(colour);
            if (percent >= 100) {
                std::fill_n(line, n, uchar(level));
                return;
            }
            for (int i = 0; i < n; ++i)
                line[i] = uchar(blend(line[i], level, percent));
            return;
        }
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y)) + first;
        // The colour's own alpha is ignored; percent alone sets the strength.
        const QRgb opaque = colour | 0xFF000000u;
        if (percent >= 100) {
            std::fill_n(line, n, opaque);
            return;
        }
        for (int i = 0; i < n; ++i) {
            const QRgb under = line[i];
            line[i] = qRgba(blend(qRed(under), qRed(opaque), percent), blend(qGreen(under), qGreen(opaque), percent),
                            blend(qBlue(under), qBlue(opaque), percent), blend(qAlpha(under), 255, percent));
        }
    }

    // Adding 50 rounds to the nearest whole value: 0 under 255 at 50 percent gives 12800 / 100 =
    // 128.
    static int blend(int under, int over, int percent) { return (under * (100 - percent) + over * percent + 50) / 100; }
};

} // namespace

// x and y name the centre, and sizes are cut to whole pixels so that edges fall between pixels. A
// width of 5 at x 10 starts at 8 and covers columns 8 to 12. CornerWidth and CornerHeight are full
// ellipse diameters, limited to the shape's size so that opposite corners can meet but not
// overlap, then halved into radii.
static Outline outlineOf(const RoundRectShape& shape, int x, int y)
{
    Outline outer;
    const double w = std::floor(shape.Width);
    const double h = std::floor(shape.Height);
    if (w <= 0 || h <= 0)
        return outer;   // empty
    outer.left = x - std::floor(w / 2);
    outer.top = y - std::floor(h / 2);
    outer.width = w;
    outer.height = h;
    outer.rx = std::clamp(shape.CornerWidth, 0.0, w) / 2;
    outer.ry = std::clamp(shape.CornerHeight, 0.0, h) / 2;
    return outer;
}

// Uses the same outline as drawInto, so the columns match what gets drawn, but they are not
// clipped to a picture and may be negative.
bool RoundRectShape::span(int row, int x, int y, int& first, int& last) const
{
    return outlineOf(*this, x, y).span(row, first, last);
}

// Rows above fromRow are left untouched. The target must be Grayscale8 or ARGB32, because
// RowPainter writes straight into its memory and knows just these two layouts.
void RoundRectShape::drawInto(QImage& target, int x, int y, int fromRow) const
{
    if (target.isNull())
        throw PlatformFailure(QStringLiteral("Could not draw into an empty picture"));
    const bool grey = target.format() == QImage::Format_Grayscale8;
    if (!grey && target.format() != QImage::Format_ARGB32)
        throw PlatformFailure(QStringLiteral("Could not draw into a picture of this kind"));
    const Outline outer = outlineOf(*this, x, y);
    if (outer.isEmpty())
        return;
    const double h = outer.height;
    const double ring = std::max(BorderWidth, 0.0);
    const Outline inner = outer.inset(ring);
    const int percent = std::clamp(Border, 0, 100);
    const RowPainter painter{target, grey};

    // These limits keep the rows inside the target, which RowPainter::fill relies on.
    const int firstRow = std::max({int(outer.top), 0, fromRow});
    const int lastRow = std::min(int(outer.top + h) - 1, target.height() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        int a = 0, b = 0;
        if (!outer.span(row, a, b))
            continue;
        int c = 0, d = 0;
        // The inner outline has no pixels in this row: it runs through the top or bottom of the
        // ring, or the ring is so thick that no inside is left.
        if (ring > 0 && !inner.span(row, c, d)) {
            painter.fill(row, a, b, BorderColor.rgb(), percent);   // the ring's whole width
            continue;
        }
        if (ring <= 0) {
            c = a;
            d = b;
        }
        // Holds the inner run within the outer one, so the ring pieces on either side cannot reach
        // past the shape.
        c = std::max(c, a);
        d = std::min(d, b);
        painter.fill(row, c, d, FillColor.rgb(), 100);
        if (ring > 0) {
            // The ring is painted beside the fill and not over it, so a Border below 100 blends
            // with what the picture held before, not with FillColor. With a to b being 0 to 9 and
            // a ring of 1, the fill takes 1 to 8 and the ring 0 and 9.
            painter.fill(row, a, c - 1, BorderColor.rgb(), percent);
            painter.fill(row, d + 1, b, BorderColor.rgb(), percent);
        }
    }
}

namespace Png {

PicturePtr open(const QString& path)
{
    // Read under the file's exact name; the reader works on the bytes.
    QByteArray bytes = Files::read(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes decide the format, so a misleading file name does no harm.
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(ReaderAllocationLimitMB);   // the default refuses pictures over 256 MB
    QImage read = reader.read();
    if (read.isNull())
        throw PlatformFailure(QStringLiteral("Could not read the picture \"%1\": %2").arg(path, reader.errorString()));

    auto picture = std::make_shared<Picture>();
    // Asked before the conversion, which moves the image out and gives the result an alpha channel
    // in any case.
    const bool hasAlpha = read.hasAlphaChannel();
    // Moved, not copied: a large picture is not held twice while its mask is taken out.
    picture->image = std::move(read).convertToFormat(QImage::Format_ARGB32);
    if (picture->image.isNull())
        throw PlatformFailure(QStringLiteral("Could not read the picture \"%1\": out of memory").arg(path));
    if (hasAlpha) {
        // The transparency becomes the mask; the colours stay as they are, opaque.
        picture->mask = QImage(picture->image.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < picture->image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(picture->image.scanLine(y));
            uchar* maskLine = picture->mask.scanLine(y);
            for (int x = 0; x < picture->image.width(); ++x) {
                // Alpha 255 becomes mask 0 and alpha 0 becomes 255. Composing an opaque pixel with
                // that mask gives back the same alpha, so the transparency survives opening and
                // saving.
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
    // Encoded in memory first, so a failed encoding throws before the file at path is touched.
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
