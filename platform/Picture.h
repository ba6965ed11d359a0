#pragma once
// A picture: a colour image (ARGB32), an optional grey mask (white transparent, black opaque)
// and the Transparent flag (white pixels drawn transparent). Composed into one ARGB32 image
// to show or save. Every new picture is filled before drawing.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

struct RoundRectShape;

struct Picture {
    QImage image;
    QImage mask;            // null: no mask
    int Transparent = 0;

    static std::shared_ptr<Picture> make(int width, int height, const QColor& fill = Qt::white); // throws on a null image
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    QImage composed() const;

    // Gives the picture a grey mask of its own size (Format_Grayscale8), every pixel at level
    // (255: fully transparent, 0: fully opaque). Throws when it cannot be made.
    void makeMask(int level = 255);
    // One pixel's colour (#AARRGGBB); one mask pixel's level. Both throw outside the picture,
    // setMaskPixel also without a mask. Passes over whole pictures use image.constScanLine and
    // mask.scanLine row by row instead.
    QRgb pixel(int x, int y) const;
    void setMaskPixel(int x, int y, int level);
    // A rounded rectangle centred at (x, y) drawn into the colour image, or into the mask, where
    // each colour counts by its grey level. Throws when there is no image (or mask).
    void draw(const RoundRectShape& shape, int x, int y);
    void drawIntoMask(const RoundRectShape& shape, int x, int y);
    // The whole of source, composed with its mask and Transparent, scaled into destination (in
    // this picture's pixels, cut off at its edges). The destination's pixels are replaced,
    // transparency included; the rest stays as it was.
    void drawScaled(const Picture& source, const QRect& destination);
};
using PicturePtr = std::shared_ptr<Picture>;

// An icon composed with a separate mask picture: the mask's grey is the opacity (black opaque,
// white transparent; a transparent mask pixel counts as white). Without a mask, or with the icon
// given as its own mask, the icon keeps its own mask and transparency. Transparent leaves out
// pure white.
QImage composeWithMask(const PicturePtr& icon, const PicturePtr& mask);

// A rounded rectangle, drawn by these rules:
// - No antialiasing: a pixel belongs to the shape when its centre lies inside the outline.
// - The outline is Width by Height pixels (each rounded down to a whole pixel). Drawn centred at
//   (x, y), its left column is x - Width / 2 and its top row y - Height / 2, halves rounded down:
//   a 290-wide shape centred at x = 150 covers columns 5 to 294.
// - Corners are quarter ellipses whose full width and height (the ellipse's diameters) are
//   CornerWidth and CornerHeight, each at most the shape's width or height; 0 gives square corners.
// - The border is a ring BorderWidth pixels wide lying inside the outline: its inner edge is the
//   outline moved in by BorderWidth on every side, its corner diameters smaller by twice that.
//   A border at least half the shape's smaller side leaves no fill.
// - The fill covers the inside of the ring (the whole shape when BorderWidth is 0) and is opaque.
// - Border is the ring's opacity in percent (0-100): the ring is blended over what the target
//   holds (100 covers it, 0 leaves it as it was), alpha channel included.
// - Drawing into a grey mask uses each colour's grey level (a neutral grey keeps its value).
struct RoundRectShape {
    double Width = 0;
    double Height = 0;
    QColor FillColor = Qt::black;
    QColor BorderColor = Qt::black;
    int Border = 100;          // border opacity, percent
    double BorderWidth = 1;    // a new shape's border width
    double CornerWidth = 0;
    double CornerHeight = 0;

    // Into a Format_ARGB32 colour image or a Format_Grayscale8 mask; throws for any other.
    // Rows above fromRow are left out (for a shape that a later one covers there).
    void drawInto(QImage& target, int x, int y, int fromRow = 0) const;
    // The columns the outline covers in a row when the shape is drawn centred at (x, y);
    // false when it covers none.
    bool span(int row, int x, int y, int& first, int& last) const;
};

namespace Png {
PicturePtr open(const QString& path);                  // throws when it cannot be read; mask from the alpha
void save(const QString& path, const Picture& picture); // throws when it cannot be written
}
