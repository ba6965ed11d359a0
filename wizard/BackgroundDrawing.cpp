#include "BackgroundDrawing.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cmath>

namespace {

// A real number made a whole pixel: rounded down, so that a shape centred at whole(size / 2 + 5)
// has its top-left corner at (5, 5) also when its size is odd.
int whole(double v)
{
    return int(std::floor(v));
}

// Sizes beyond this cannot be a picture in any case; refused before the conversion to int.
constexpr double LargestSide = 1 << 20;

} // namespace

double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-')))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
            ++end;
    }
    if (end == digitsFrom)
        return 0;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? value : 0;
}

PicturePtr DrawBackground(const BackgroundSettings& s)
{
    if (!(std::abs(s.width) < LargestSide) || !(std::abs(s.height) < LargestSide))
        throw PlatformFailure(QStringLiteral("Could not make a picture of %1 by %2 pixels").arg(s.width).arg(s.height));

    RoundRectShape box;
    box.Width = s.width - 10;
    box.Height = s.height - 20;
    box.Border = s.borderOpacity;
    box.BorderColor = s.borderColor;
    box.FillColor = s.fillColor;
    box.BorderWidth = s.borderWidth;
    box.CornerWidth = s.roundness;
    box.CornerHeight = s.roundness;

    const int W = whole(s.width);
    const int H = whole(s.height);
    const PicturePtr picture = Picture::make(W, H);   // throws for an impossible size
    picture->Transparent = 1;
    picture->makeMask(255);   // fully transparent to begin with

    RoundRectShape shadow;
    shadow.Width = box.Width;
    shadow.CornerWidth = box.CornerWidth;
    shadow.CornerHeight = box.CornerWidth;
    shadow.Border = 100;

    const int x = whole(box.Width / 2 + 5);
    const auto shadowY = [&](int i) { return whole((H - 1 - i) / 2.0 + 5); };
    // The last pass covers the others everywhere but near its lower edge, and it paints over
    // them in the picture and in the mask alike: the earlier passes draw only the rows from
    // where the last one stops covering them.
    RoundRectShape last = shadow;
    last.Height = H - 1 - 17;
    for (int i = 12; i <= 17; ++i) {
        shadow.Height = H - 1 - i;
        const int y = shadowY(i);
        int fromRow = 0;
        if (i < 17) {
            for (int a = 0, b = 0, c = 0, d = 0; fromRow < H; ++fromRow) {
                const bool drawn = shadow.span(fromRow, x, y, a, b);
                if (drawn && (!last.span(fromRow, x, shadowY(17), c, d) || c > a || d < b))
                    break;
            }
        }
        const int grey = 280 - 15 * i;
        shadow.FillColor = shadow.BorderColor = QColor(grey, grey, grey);
        shadow.drawInto(picture->image, x, y, fromRow);
        const int level = 300 - 15 * i;
        shadow.FillColor = shadow.BorderColor = QColor(level, level, level);
        shadow.drawInto(picture->mask, x, y, fromRow);
    }

    const int boxY = whole(box.Height / 2 + 5);
    picture->draw(box, x, boxY);
    box.FillColor = box.BorderColor = QColor(0, 0, 0);
    picture->drawIntoMask(box, x, boxY);

    // White pass: pure white becomes fully transparent; any other colour keeps its opacity.
    for (int row = H - 1; row >= 0; --row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture->image.constScanLine(row));
        uchar* maskLine = picture->mask.scanLine(row);
        for (int col = W - 1; col >= 0; --col) {
            if ((line[col] & 0x00FFFFFFu) == 0x00FFFFFFu)
                maskLine[col] = 255;
        }
    }
    return picture;
}

PicturePtr DrawPreview(const Picture& saved, int canvasWidth, int canvasHeight)
{
    const int w = saved.width();
    const int h = saved.height();
    if (w <= 0 || h <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
        throw PlatformFailure(QStringLiteral("Could not preview an empty picture"));
    // The scaled copy: the canvas's height, the width in proportion (a square gives a square).
    const int scaledWidth = std::max(1, int(std::lround(double(w) * canvasHeight / h)));
    const PicturePtr preview = Picture::make(std::min(w, canvasWidth), std::min(h, canvasHeight), Qt::transparent);
    preview->drawScaled(saved, QRect(0, 0, scaledWidth, canvasHeight));
    preview->Transparent = 1;
    return preview;
}

QString previewText(const QString& name, int width, int height)
{
    return QStringLiteral("name: ") + name + QLatin1Char('\n') + QStringLiteral("size: ") + QString::number(width)
        + QStringLiteral(" by ") + QString::number(height);
}
