// Draws the application's numbered pictures and its cursor.
//
// Usage: drawpictures <resources folder>
// Writes <folder>/pictures/<number>.png and <folder>/cursors/168.png.
//
// Toolbar icons are 32 x 32 with a transparent background; each has a grey mask of the same
// size (black where the icon is opaque, white where it is transparent). The file buttons'
// icons are 24 x 24 for 28 x 28 buttons. Pictures drawn with the Transparent setting (170 and
// 214) sit on a white background, since white is what that setting leaves out; their own
// light parts are kept just off white so that they stay visible.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <cstdio>
#include <functional>
#include <zlib.h>

namespace {

// The one changeable variable at file level. main sets it from the command line before the first
// picture is written, and writePng puts it, with a slash, in front of each relative path, so
// writePng must not run earlier.
QString outputRoot;

// ---- palette ----------------------------------------------------------------------------

const QColor kBlue(0x3B, 0x82, 0xF6), kBlueDark(0x1D, 0x4E, 0xD8), kBlueLight(0x93, 0xC5, 0xFD);
const QColor kAmber(0xFB, 0xBF, 0x24), kAmberDark(0xD9, 0x8C, 0x0B), kAmberLight(0xFD, 0xE6, 0x8A);
const QColor kGreen(0x22, 0xC5, 0x5E), kGreenDark(0x15, 0x80, 0x3D);
const QColor kRed(0xEF, 0x44, 0x44), kRedDark(0xB9, 0x1C, 0x1C);
const QColor kPurple(0x8B, 0x5C, 0xF6), kPurpleDark(0x5B, 0x21, 0xB6);
const QColor kTeal(0x14, 0xB8, 0xA6), kTealDark(0x0F, 0x76, 0x6E);
const QColor kSlate(0x47, 0x55, 0x69), kSlateDark(0x1E, 0x29, 0x3B), kSlateLight(0xCB, 0xD5, 0xE1);
const QColor kPaper(0xFC, 0xFD, 0xFE);
const QColor kOffWhite(0xF7, 0xF9, 0xFC); // for pictures drawn Transparent: not pure white

// The gradient runs down the left edge of r in the painter's coordinates of the moment, so inside
// a rotated painter it turns with the shape. Above and below r the end colours simply continue,
// which is why a caller may pass a rectangle slightly smaller than the shape it fills.
QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// The width is in design units and scales with the painter. Round caps lengthen an open line by
// half the pen width at each end, so short strokes reach further than their end points.
QPen outline(const QColor& c, qreal width = 1.0)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The fill is needed even for a transparent picture, because a new QImage of a given size starts
// with undefined pixels.
QImage canvas(int w, int h, const QColor& fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Sets hints on a painter that is already open on an image; unlike QPainter::begin, it opens
// nothing. Call it after constructing the painter and before drawing, or edges come out jagged.
void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// A PNG chunk: length, type, data and the CRC of type and data.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    // The length field counts the data alone, without the type or the CRC, and goes out with the
    // highest byte first. The 13 bytes of an IHDR give 00 00 00 0D.
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((length >> shift) & 0xFF));
    // Exactly four bytes are read from type, so it must point to at least four characters. Type
    // and data are joined here because the CRC covers both; for the empty IEND it covers the four
    // letters alone.
    const QByteArray typed = QByteArray(type, 4) + data;
    chunk.append(typed);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xFF));
    return chunk;
}

// Writes 8-bit RGBA rows without a row filter: the program decodes these pictures at every
// start, and unfiltered rows decode in half the time of the filters a general writer picks,
// while compressing about as well here. The image's texts (a cursor's hot spot) go along.
bool writePng(const QImage& image, const QString& relative)
{
    const QString path = outputRoot + QLatin1Char('/') + relative;
    // The pictures are drawn with premultiplied alpha, but PNG stores straight alpha. RGBA8888
    // also fixes the byte order in memory to red, green, blue, alpha on every machine, so the rows
    // can be copied as they are.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rows;
    // Each row takes four bytes per pixel plus one filter byte in front. A 32 x 32 icon gives 32 *
    // (32 * 4 + 1) = 4128 bytes.
    rows.reserve(rgba.height() * (rgba.width() * 4 + 1));
    for (int y = 0; y < rgba.height(); ++y) {
        // Filter type 0, none. The byte is required in front of every row even when no filter is
        // used; without it a decoder would take the first red value for a filter type.
        rows.append('\0');
        rows.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    }
    // compressBound gives the largest size the packed data can reach, so the buffer cannot turn
    // out too small. Its contents may start undefined, since the unused end is cut off after
    // packing.
    QByteArray packed(int(compressBound(uLong(rows.size()))), Qt::Uninitialized);
    // Goes in as the room available and comes back as the number of bytes written, which is the
    // length the buffer is cut to.
    uLongf packedSize = uLongf(packed.size());
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.constData()),
            uLong(rows.size()), 9) != Z_OK) {
        std::fprintf(stderr, "cannot compress %s\n", qPrintable(path));
        return false;
    }
    packed.truncate(int(packedSize));

    QByteArray header;
    for (const quint32 value : {quint32(rgba.width()), quint32(rgba.height())})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((value >> shift) & 0xFF));
    // The explicit length matters: the string holds zero bytes, and an append without it would
    // stop after the first two. With width and height before it the header comes to 4 + 4 + 5 = 13
    // bytes.
    header.append("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, no filter method, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(pngChunk("IHDR", header));
    // Each text becomes a tEXt chunk of key, zero byte and value, both in Latin-1. The keys are
    // read from the image passed in, and the chunks stand before the pixel data. Images without
    // texts add nothing here.
    for (const QString& key : image.textKeys())
        png.append(pngChunk("tEXt", key.toLatin1() + '\0' + image.text(key).toLatin1()));
    png.append(pngChunk("IDAT", packed));
    png.append(pngChunk("IEND", {}));

    QFile file(path);
    // The write is tried once the file is open, and a short write counts as a failure like a
    // failed open. An existing file of the same name is replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(relative), image.width(), image.height());
    return true;
}

// The grey mask of an icon: black where the icon is opaque, white where it is transparent.
QImage maskOf(const QImage& icon)
{
    // Converting gives one QRgb per pixel, the layout that the cast below relies on.
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // The row pointer is fetched anew for each line because image rows are padded to a
        // multiple of four bytes. Each grey value is 255 minus the alpha: opaque 255 gives 0, a
        // smoothed edge of 128 gives 127, transparent 0 gives 255.
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            out[x] = uchar(255 - qAlpha(in[x]));
    }
    return mask;
}

// Draws in a design space of `unit` x `unit` scaled onto a size x size picture.
QImage drawIcon(int size, qreal unit, const std::function<void(QPainter&)>& draw, const QColor& fill = Qt::transparent)
{
    QImage image = canvas(size, size, fill);
    QPainter p(&image);
    begin(p);
    // Lets draw work in its own coordinates whatever the picture size. main passes equal numbers
    // for size and unit, so the factor is 1 there; a size of 64 with a unit of 32 would double
    // everything, pen widths included.
    p.scale(size / unit, size / unit);
    draw(p);
    // The painter is finished before the image is returned, since it still works on the image's
    // pixels until then.
    p.end();
    return image;
}

// ---- shared shapes ------------------------------------------------------------------------

// A folder in r: a darker back with a tab, a lighter front.
void folder(QPainter& p, const QRectF& r)
{
    // The layers are drawn from back to front, with offsets counted in tab heights. For a folder
    // at y 6 and 22 high, tab is 3.52: the back starts at 9.52, the paper at 11.28 and the front
    // at 14.45, so about 3 units of paper stay visible.
    const qreal tab = r.height() * 0.16;
    const qreal radius = r.width() * 0.08;
    QPainterPath back;
    back.addRoundedRect(QRectF(r.left(), r.top() + tab, r.width(), r.height() - tab), radius, radius);
    QPainterPath tabShape;
    // Twice as tall as the part that shows, so that its rounded lower corners disappear inside the
    // back. Uniting the two shapes then gives one outline with no line between tab and body.
    tabShape.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.42, tab * 2), radius, radius);
    back = back.united(tabShape);
    p.setPen(outline(kAmberDark.darker(115), 0.8));
    p.setBrush(vertical(r, kAmberDark, kAmberDark.darker(110)));
    p.drawPath(back);

    // a sheet of paper peeking out
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(r.left() + r.width() * 0.08, r.top() + tab * 1.5, r.width() * 0.84, r.height() * 0.4),
                      radius * 0.6, radius * 0.6);

    const QRectF front(r.left(), r.top() + tab * 2.4, r.width(), r.height() - tab * 2.4);
    p.setPen(outline(kAmberDark, 0.8));
    p.setBrush(vertical(front, kAmberLight, kAmber));
    p.drawRoundedRect(front, radius, radius);
}

// A page with a folded corner in r; with lines of text when `lines`.
void page(QPainter& p, const QRectF& r, bool lines)
{
    // The cut corner is a square with sides of 32 % of the page width. For a page 14 wide that is
    // 4.48, and the flap drawn afterwards fills the lower left half of that square, with the pen
    // still set from the page outline.
    const qreal fold = r.width() * 0.32;
    QPainterPath shape;
    shape.moveTo(r.left(), r.top());
    shape.lineTo(r.right() - fold, r.top());
    shape.lineTo(r.right(), r.top() + fold);
    shape.lineTo(r.right(), r.bottom());
    shape.lineTo(r.left(), r.bottom());
    shape.closeSubpath();
    p.setPen(outline(QColor(0x94, 0xA3, 0xB8), 0.9));
    p.setBrush(vertical(r, Qt::white, QColor(0xEE, 0xF2, 0xF7)));
    p.drawPath(shape);

    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xD6, 0xDE, 0xE8));
    p.drawPath(corner);

    if (lines) {
        p.setPen(outline(QColor(0x94, 0xA3, 0xB8), 1.0));
        const qreal left = r.left() + r.width() * 0.2;
        const qreal step = r.height() * 0.15;
        // The lines sit at 42, 57, 72 and 87 % of the height, and the last one stops short like
        // the end of a paragraph. For the 15 x 20 page in drawAddFile they run from x 9.5 to 18.5,
        // the last to 14.75.
        for (int i = 0; i < 4; ++i) {
            const qreal y = r.top() + r.height() * 0.42 + i * step;
            const qreal right = r.right() - r.width() * (i == 3 ? 0.45 : 0.2);
            p.drawLine(QPointF(left, y), QPointF(right, y));
        }
    }
}

// A round badge with a white ring; `glyph` draws the white sign inside (centre, radius).
void badge(QPainter& p, const QPointF& c, qreal radius, const QColor& light, const QColor& dark,
           const std::function<void(QPainter&, const QPointF&, qreal)>& glyph)
{
    // The white disc goes first and one unit wider, so that it separates the badge from whatever
    // lies beneath. The coloured disc and then the glyph cover its middle; the glyph function sets
    // its own pen, since the dark outline pen is still active.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius + 1.0, radius + 1.0);
    const QRectF r(c.x() - radius, c.y() - radius, radius * 2, radius * 2);
    p.setPen(outline(dark, 0.7));
    p.setBrush(vertical(r, light, dark));
    p.drawEllipse(c, radius, radius);
    glyph(p, c, radius);
}

// The arms end at 0.52 of the radius and the round caps add half the pen width, 0.21, so the sign
// reaches 0.73 of the radius and stays clear of the badge's edge.
void plusGlyph(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(outline(Qt::white, radius * 0.42));
    const qreal a = radius * 0.52;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

void minusGlyph(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(outline(Qt::white, radius * 0.42));
    const qreal a = radius * 0.55;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
}

// A widget tile: a rounded square with a gloss, the program's sign for a widget bundle.
void tile(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark)
{
    // All measures follow r, so the same tile works in a toolbar icon and in the larger welcome
    // picture. The gloss covers the middle 80 % of the width and the height from 8 to 48 %, as
    // white at alpha 70 over the gradient.
    const qreal radius = r.width() * 0.24;
    p.setPen(outline(dark.darker(115), 0.8));
    p.setBrush(vertical(r, light, dark));
    p.drawRoundedRect(r, radius, radius);
    QPainterPath gloss;
    gloss.addRoundedRect(r.adjusted(r.width() * 0.1, r.height() * 0.08, -r.width() * 0.1, -r.height() * 0.52),
                         radius * 0.7, radius * 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPath(gloss);
}

// A four-pointed sparkle.
void sparkle(QPainter& p, const QPointF& c, qreal r, const QColor& colour)
{
    QPainterPath s;
    // Places the curve's control points near the centre, which makes the sides bend inwards.
    // Halfway along a side the edge lies at 0.39 r in x and y, where a straight side would be at
    // 0.5 r; a smaller factor gives thinner rays.
    const qreal k = r * 0.28;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    s.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    s.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    s.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(s);
}

// A chunky arrow pointing up, its tip at `tip`.
QPainterPath upArrow(const QPointF& tip, qreal width, qreal height)
{
    // The upper half is the head and the lower half the stem; y grows downwards, so the base is at
    // tip.y() + height. With the tip at (23.5, 4.6), width 7 and height 8, the head spans x 20 to
    // 27 at y 8.6 and the stem ends at 12.6. The path is returned unpainted so that a caller can
    // transform it first.
    const qreal head = height * 0.5;
    const qreal stem = width * 0.42;
    QPainterPath a;
    a.moveTo(tip);
    a.lineTo(tip.x() + width / 2, tip.y() + head);
    a.lineTo(tip.x() + stem / 2, tip.y() + head);
    a.lineTo(tip.x() + stem / 2, tip.y() + height);
    a.lineTo(tip.x() - stem / 2, tip.y() + height);
    a.lineTo(tip.x() - stem / 2, tip.y() + head);
    a.lineTo(tip.x() - width / 2, tip.y() + head);
    a.closeSubpath();
    return a;
}

// ---- toolbar icons (32 x 32) -------------------------------------------------------------

void drawHelp(QPainter& p)
{
    const QRectF r(2, 2, 28, 28);
    p.setPen(outline(kBlueDark, 1.0));
    p.setBrush(vertical(r, kBlueLight.darker(105), kBlueDark));
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(6, 4, 20, 12));
    // the question mark as a stroke, so that it does not depend on a font
    QPainterPath q;
    q.moveTo(11.6, 12.4);
    q.cubicTo(11.6, 8.6, 14.0, 7.6, 16.0, 7.6);
    q.cubicTo(18.6, 7.6, 20.6, 9.2, 20.6, 11.8);
    q.cubicTo(20.6, 14.8, 16.2, 15.4, 16.2, 18.8);
    q.lineTo(16.2, 19.4);
    p.setPen(outline(Qt::white, 3.0));
    // The question mark is an open path, and drawPath would also fill it with the brush left from
    // the gloss. The stroke ends at y 20.9 with its cap and the dot starts at 22, which keeps them
    // apart.
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16.2, 24.0), 2.0, 2.0);
}

void drawLoadWidget(QPainter& p)
{
    // The folder is drawn first so that the tile overlaps its upper right corner. The arrow is
    // centred on the tile, at x 23.5, and runs from y 4.6 to 12.6 inside the tile's 2 to 15.
    folder(p, QRectF(2, 6, 28, 22));
    // a widget tile rising out of the folder
    tile(p, QRectF(17, 2, 13, 13), kBlue.lighter(120), kBlueDark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(upArrow(QPointF(23.5, 4.6), 7.0, 8.0));
}

void drawSaveWidget(QPainter& p)
{
    // a disk
    const QRectF body(3, 3, 26, 26);
    QPainterPath disk;
    disk.moveTo(body.left() + 3, body.top());
    // The upper right corner is cut off straight by 5 units; the other three are rounded by 3,
    // each with the curve's control point on the corner itself.
    disk.lineTo(body.right() - 5, body.top());
    disk.lineTo(body.right(), body.top() + 5);
    disk.lineTo(body.right(), body.bottom() - 3);
    disk.quadTo(body.right(), body.bottom(), body.right() - 3, body.bottom());
    disk.lineTo(body.left() + 3, body.bottom());
    disk.quadTo(body.left(), body.bottom(), body.left(), body.bottom() - 3);
    disk.lineTo(body.left(), body.top() + 3);
    disk.quadTo(body.left(), body.top(), body.left() + 3, body.top());
    p.setPen(outline(kBlueDark.darker(120), 1.0));
    p.setBrush(vertical(body, kBlue, kBlueDark));
    p.drawPath(disk);
    // the shutter
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(9, 3, 13, 9), QColor(0xE2, 0xE8, 0xF0), QColor(0xA8, 0xB4, 0xC4)));
    p.drawRoundedRect(QRectF(9, 3.5, 13, 8.5), 1.2, 1.2);
    p.setBrush(kSlate);
    p.drawRoundedRect(QRectF(17.5, 5, 2.6, 5.5), 0.6, 0.6);
    // the label
    p.setBrush(vertical(QRectF(7, 16, 18, 11), Qt::white, QColor(0xE8, 0xEE, 0xF6)));
    p.drawRoundedRect(QRectF(7, 16, 18, 11), 1.5, 1.5);
    p.setPen(outline(kBlueLight, 1.0));
    p.drawLine(QPointF(10, 19.5), QPointF(22, 19.5));
    p.drawLine(QPointF(10, 23), QPointF(19, 23));
}

void drawWizard(QPainter& p)
{
    // the wand
    p.save();
    // After this the wand is drawn along its own x axis around (0, 0), and rotating by -45 turns
    // +x to the upper right. The white end at x 13 lands near (22.2, 9.8), close to the large
    // sparkle at (24, 8). The restore below is needed because the sparkles use picture
    // coordinates.
    p.translate(13, 19);
    p.rotate(-45);
    p.setPen(outline(kSlateDark, 0.8));
    p.setBrush(vertical(QRectF(-13, -2.2, 26, 4.4), kSlate.lighter(130), kSlateDark));
    p.drawRoundedRect(QRectF(-13, -2.2, 26, 4.4), 2.0, 2.0);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6.5, -2.2, 6.5, 4.4), 2.0, 2.0);
    p.restore();
    // the sparkles
    sparkle(p, QPointF(24, 8), 6.5, kAmber);
    sparkle(p, QPointF(24, 8), 3.0, kAmberLight);
    sparkle(p, QPointF(12.5, 5.5), 3.6, kPurple);
    sparkle(p, QPointF(27.5, 19.5), 3.4, kTeal);
}

void drawManager(QPainter& p)
{
    tile(p, QRectF(3, 3, 12, 12), kBlue.lighter(125), kBlueDark);
    tile(p, QRectF(17, 3, 12, 12), kGreen.lighter(120), kGreenDark);
    tile(p, QRectF(3, 17, 12, 12), kAmber.lighter(110), kAmberDark);
    tile(p, QRectF(17, 17, 12, 12), kPurple.lighter(125), kPurpleDark);
}

void drawBackgroundMaker(QPainter& p)
{
    // a rounded background panel with its shadow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 23, 42, 60));
    p.drawRoundedRect(QRectF(3.5, 6.5, 23, 23), 5, 5);
    // The gradient runs from corner to corner instead of through vertical(), so the panel changes
    // colour diagonally.
    QLinearGradient g(QPointF(2, 4), QPointF(24, 27));
    g.setColorAt(0, kTeal.lighter(120));
    g.setColorAt(1, kBlueDark);
    p.setPen(outline(kBlueDark.darker(120), 0.8));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 5, 23, 23), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawRoundedRect(QRectF(4.5, 7, 18, 8), 3.5, 3.5);
    // a brush across the corner
    p.save();
    // The brush is drawn upright around (0, 0), handle above and bristles below, then turned by 45
    // degrees. The handle's end at y -10.5 lands near (29.4, 3.6) and the bristles' tip at y 10.5
    // near (14.6, 18.4), on the panel.
    p.translate(22, 11);
    p.rotate(45);
    p.setPen(outline(QColor(0x7C, 0x2D, 0x12), 0.7));
    p.setBrush(vertical(QRectF(-1.6, -10, 3.2, 12), QColor(0xC2, 0x41, 0x0C), QColor(0x9A, 0x34, 0x12)));
    p.drawRoundedRect(QRectF(-1.6, -10.5, 3.2, 11), 1.4, 1.4);
    p.setPen(outline(kSlateDark, 0.6));
    p.setBrush(vertical(QRectF(-2, 0, 4, 4), kSlateLight, kSlate));
    p.drawRect(QRectF(-2, 0.2, 4, 3.8));
    QPainterPath bristles;
    bristles.moveTo(-2, 4);
    bristles.lineTo(2, 4);
    bristles.quadTo(2.2, 8, 0, 10.5);
    bristles.quadTo(-2.2, 8, -2, 4);
    p.setPen(outline(QColor(0x92, 0x40, 0x0E), 0.6));
    p.setBrush(vertical(QRectF(-2, 4, 4, 6.5), kAmberLight, kAmber));
    p.drawPath(bristles);
    p.restore();
}

void drawPreview(QPainter& p)
{
    const QRectF r(2, 2, 28, 28);
    p.setPen(outline(kBlueDark, 1.0));
    p.setBrush(vertical(r, kBlue.lighter(125), kBlueDark));
    p.drawEllipse(r);
    const QRectF face(5, 5, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(face, Qt::white, QColor(0xE2, 0xEA, 0xF4)));
    p.drawEllipse(face);
    // ticks
    p.setPen(outline(kSlateLight.darker(120), 1.0));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        // The ticks are 45 degrees apart and end at radius 10.4. The four on the axes, with even
        // i, start at 8.0 and are 2.4 long; the diagonal ones start at 9.3 and are 1.1 long.
        const qreal inner = (i % 2 == 0) ? 8.0 : 9.3;
        p.drawLine(QPointF(16 + std::cos(a) * inner, 16 + std::sin(a) * inner),
                   QPointF(16 + std::cos(a) * 10.4, 16 + std::sin(a) * 10.4));
    }
    // the needle
    p.save();
    // Moves the origin to the centre of the dial, so that both halves of the needle turn about
    // their shared base. The red half then points to the upper right. The pivot is drawn after the
    // restore, in picture coordinates again.
    p.translate(16, 16);
    p.rotate(45);
    QPainterPath north;
    north.moveTo(0, -9.5);
    north.lineTo(2.6, 0);
    north.lineTo(-2.6, 0);
    north.closeSubpath();
    QPainterPath south;
    south.moveTo(0, 9.5);
    south.lineTo(2.6, 0);
    south.lineTo(-2.6, 0);
    south.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(north);
    p.setBrush(kSlateLight.darker(110));
    p.drawPath(south);
    p.restore();
    p.setBrush(kSlateDark);
    p.drawEllipse(QPointF(16, 16), 1.4, 1.4);
}

void drawBuild(QPainter& p)
{
    tile(p, QRectF(2, 13, 17, 17), kBlue.lighter(125), kBlueDark);
    p.save();
    // The origin is where the handle meets the head. After the turn the handle runs to the lower
    // left over the tile, ending near (8.4, 23.6). It starts at y -2 and the head reaches down to
    // -1.5, so the head, drawn later, hides the joint.
    p.translate(19, 13);
    p.rotate(45);
    // handle
    p.setPen(outline(QColor(0x78, 0x35, 0x0F), 0.7));
    p.setBrush(vertical(QRectF(-1.8, -2, 3.6, 17), QColor(0xD9, 0x77, 0x06), QColor(0x92, 0x40, 0x0E)));
    p.drawRoundedRect(QRectF(-1.8, -2, 3.6, 17), 1.6, 1.6);
    // head
    QPainterPath head;
    head.moveTo(-9, -6.5);
    head.lineTo(5.5, -6.5);
    head.quadTo(9, -6.5, 9.5, -3.5);
    head.lineTo(9.5, -1.5);
    head.lineTo(-9, -1.5);
    head.closeSubpath();
    p.setPen(outline(kSlateDark, 0.8));
    p.setBrush(vertical(QRectF(-9, -6.5, 18.5, 5), QColor(0xE2, 0xE8, 0xF0), kSlate));
    p.drawPath(head);
    p.restore();
}

// ---- file button icons (24 x 24) ----------------------------------------------------------

void drawFolderUp(QPainter& p)
{
    folder(p, QRectF(1.5, 3, 21, 18));
    p.setPen(outline(kBlueDark.darker(120), 0.8));
    p.setBrush(vertical(QRectF(7, 9, 10, 11), kBlue.lighter(120), kBlueDark));
    p.drawPath(upArrow(QPointF(12, 8.8), 10.0, 10.6));
}

void drawFolderAdd(QPainter& p)
{
    folder(p, QRectF(1, 3, 19, 16));
    // The badge's white ring has radius 6.3, so around 17.5 it reaches 23.8, just inside the 24 x
    // 24 picture. A larger radius or a centre further out would be clipped.
    badge(p, QPointF(17.5, 17.5), 5.3, kGreen.lighter(115), kGreenDark, plusGlyph);
}

void drawPageAdd(QPainter& p)
{
    page(p, QRectF(3.5, 1.5, 14, 18), false);
    badge(p, QPointF(17.5, 17.5), 5.3, kGreen.lighter(115), kGreenDark, plusGlyph);
}

void drawAddFile(QPainter& p)
{
    page(p, QRectF(6.5, 1.5, 15, 20), true);
    // an arrow bringing the file in from the left
    QPainterPath a = upArrow(QPointF(0, 0), 9.0, 10.0);
    // The path is rotated first and then moved, although the calls read the other way round: the
    // tip goes to (14.5, 16.5) and the tail to x 4.5, so the arrow points right. Turning the path
    // and not the painter keeps the gradient running from top to bottom of the picture.
    a = QTransform().translate(14.5, 16.5).rotate(90).map(a);
    p.setPen(outline(kBlueDark.darker(120), 0.8));
    p.setBrush(vertical(QRectF(4, 11, 11, 11), kBlue.lighter(120), kBlueDark));
    p.drawPath(a);
}

void drawRemove(QPainter& p)
{
    badge(p, QPointF(12, 12), 8.5, kRed.lighter(115), kRedDark, minusGlyph);
}

// ---- the assistant's pictures -------------------------------------------------------------

void drawAssistArrow(QPainter& p, bool right)
{
    const QRectF r(2, 2, 28, 28);
    p.setPen(outline(kBlueDark, 1.0));
    p.setBrush(vertical(r, kBlue.lighter(125), kBlueDark));
    p.drawEllipse(r);
    p.setPen(outline(Qt::white, 3.2));
    // The chevron is an open path, so without this it would be filled with the disc's gradient.
    p.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    if (right) {
        chevron.moveTo(13.5, 9);
        chevron.lineTo(20.5, 16);
        chevron.lineTo(13.5, 23);
    } else {
        // The right-hand chevron mirrored about x 16: 32 - 13.5 = 18.5 and 32 - 20.5 = 11.5.
        // Change both branches together to keep the two arrows a pair.
        chevron.moveTo(18.5, 9);
        chevron.lineTo(11.5, 16);
        chevron.lineTo(18.5, 23);
    }
    p.drawPath(chevron);
}

// 64 x 64 on white: a light bulb, the assistant's sign.
void drawAssistant(QPainter& p)
{
    // glow
    QRadialGradient glow(QPointF(32, 26), 28);
    glow.setColorAt(0, QColor(0xFD, 0xE6, 0x8A, 200));
    // The same colour at alpha 0, so that the glow fades into the white background without
    // shifting in hue.
    glow.setColorAt(1, QColor(0xFD, 0xE6, 0x8A, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(32, 26), 28, 28);
    // glass
    QPainterPath glass;
    // The outline is symmetrical about x 32. Its neck runs from x 24 to 40, the same as the top
    // piece of the base, so the two need to be changed together.
    glass.moveTo(24, 42);
    glass.cubicTo(24, 36, 16, 32, 16, 24);
    glass.cubicTo(16, 14, 23.5, 8, 32, 8);
    glass.cubicTo(40.5, 8, 48, 14, 48, 24);
    glass.cubicTo(48, 32, 40, 36, 40, 42);
    glass.closeSubpath();
    QRadialGradient fill(QPointF(28, 18), 24);
    fill.setColorAt(0, QColor(0xFE, 0xF9, 0xC3));
    fill.setColorAt(1, kAmber);
    p.setPen(outline(kAmberDark, 1.4));
    p.setBrush(fill);
    p.drawPath(glass);
    // filament
    p.setPen(outline(kAmberDark.darker(120), 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(28, 40);
    filament.lineTo(28, 30);
    filament.lineTo(30, 27);
    filament.lineTo(32, 30);
    filament.lineTo(34, 27);
    filament.lineTo(36, 30);
    filament.lineTo(36, 40);
    p.drawPath(filament);
    // base
    p.setPen(outline(kSlateDark, 1.0));
    p.setBrush(vertical(QRectF(24, 42, 16, 12), kSlateLight, kSlate));
    p.drawRoundedRect(QRectF(24, 42, 16, 4), 1.5, 1.5);
    p.drawRoundedRect(QRectF(24.5, 46, 15, 4), 1.5, 1.5);
    p.drawRoundedRect(QRectF(26, 50, 12, 4), 1.5, 1.5);
    p.setBrush(kSlateDark);
    p.drawRoundedRect(QRectF(29, 54, 6, 3), 1.5, 1.5);
    // highlight
    p.setPen(outline(QColor(0xFF, 0xFF, 0xF0, 200), 2.0));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The highlight
    // therefore runs from 100 to 170 degrees, along the upper left of the glass.
    p.drawArc(QRectF(20, 12, 16, 16), 100 * 16, 70 * 16);
}

// ---- the application icon: a quill over a box, 128 x 123 on white ------------------------

void drawApplicationIcon(QPainter& p)
{
    // shadow on the ground
    QRadialGradient shade(QPointF(64, 112), 52);
    shade.setColorAt(0, QColor(15, 23, 42, 70));
    shade.setColorAt(1, QColor(15, 23, 42, 0));
    p.setPen(Qt::NoPen);
    p.save();
    // Moving to the centre, scaling and moving back flattens the shadow about (64, 112) and leaves
    // it in place. The circle of radius 54 becomes 9.7 high on each side, ending at y 121.7 within
    // the 123 rows. The gradient is flattened with it and reaches alpha 0 at 52, before the edge.
    p.translate(64, 112);
    p.scale(1.0, 0.18);
    p.translate(-64, -112);
    p.setBrush(shade);
    p.drawEllipse(QPointF(64, 112), 54, 54);
    p.restore();

    // the box in three-quarter view
    const QPointF a(14, 60), b(86, 60), c(112, 44), d(40, 44);        // the opening
    const QPointF e(14, 110), f(86, 110), g(112, 92);                 // the bottom edges
    QPainterPath side;
    side.moveTo(b);
    side.lineTo(c);
    side.lineTo(g);
    side.lineTo(f);
    side.closeSubpath();
    p.setPen(outline(QColor(0x17, 0x3A, 0x8A), 1.2));
    p.setBrush(vertical(QRectF(86, 44, 26, 66), QColor(0x25, 0x5F, 0xD0), QColor(0x1A, 0x44, 0x9C)));
    p.drawPath(side);

    QPainterPath inside;
    inside.moveTo(a);
    inside.lineTo(b);
    inside.lineTo(c);
    inside.lineTo(d);
    inside.closeSubpath();
    QLinearGradient dark(d, a);
    dark.setColorAt(0, QColor(0x0F, 0x23, 0x5A));
    dark.setColorAt(1, QColor(0x1E, 0x3A, 0x8A));
    p.setBrush(dark);
    p.drawPath(inside);

    // the quill, dipped into the box: a vane on each side of a curved shaft
    const QPointF q0(50, 66), q1(64, 44), q2(88, 16), q3(123, 2);
    // The point on the curve for t from 0 to 1. It uses the same formula as the painter path's
    // cubicTo, so what is computed here lines up with the shaft drawn later.
    auto at = [&](qreal t) {
        const qreal u = 1 - t;
        return u * u * u * q0 + 3 * u * u * t * q1 + 3 * u * t * t * q2 + t * t * t * q3;
    };
    // The curve's derivative, turned by a quarter and brought to length 1. The division needs a
    // length other than zero; it holds because x grows from each control point to the next (50,
    // 64, 88, 123). Keep that when moving the points.
    auto normal = [&](qreal t) {
        const qreal u = 1 - t;
        const QPointF d = 3 * u * u * (q1 - q0) + 6 * u * t * (q2 - q1) + 3 * t * t * (q3 - q2);
        const qreal len = std::hypot(d.x(), d.y());
        return QPointF(d.y() / len, -d.x() / len); // points to the lower right
    };
    auto width = [](qreal t, qreal widest) {
        // Maps t from 0.2 to 1 onto s from 0 to 1; below 0.2 the shaft is bare. The early return
        // also keeps negative values away from pow, which would give NaN for a fractional
        // exponent.
        const qreal s = (t - 0.2) / 0.8;
        if (s <= 0)
            return 0.0;
        // The sine makes the vane thin at both ends. The exponent 0.75 moves the widest place
        // towards the foot: it is reached at s of about 0.4, t of about 0.52, not at t 0.6. The
        // outer exponent 0.7 makes the shape fuller.
        return widest * std::pow(std::sin(M_PI * std::pow(s, 0.75)), 0.7);
    };
    QPolygonF right, left;
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = 0.2 + 0.8 * i / steps;
        // Narrowing a single sample while its neighbours keep their width gives a V-shaped cut in
        // the edge. The samples 22 and 38 lie at t 0.49 and 0.71, and sample 30 on the other vane
        // at 0.6. The indices depend on steps, so another step count moves the cuts.
        const qreal notch = (i == 22 || i == 38) ? 0.55 : 1.0; // two splits in the vane
        right << at(t) + normal(t) * width(t, 11.5) * notch;
        left << at(t) - normal(t) * width(t, 15.0) * (i == 30 ? 0.6 : 1.0);
    }
    QPainterPath rightVane;
    rightVane.moveTo(at(0.2));
    for (const QPointF& pt : right)
        rightVane.lineTo(pt);
    // Closes with a straight line from the tip back to at(0.2), not along the bent shaft. At t 0.6
    // the shaft passes (86.2, 24.2), while that line is at y 31.2 there. The two vanes overlap in
    // this strip, so the one painted second decides its colour.
    rightVane.closeSubpath();
    QPainterPath leftVane;
    leftVane.moveTo(at(0.2));
    for (const QPointF& pt : left)
        leftVane.lineTo(pt);
    leftVane.closeSubpath();

    QLinearGradient lit(QPointF(64, 56), QPointF(118, 6));
    lit.setColorAt(0, QColor(0xF3, 0xE7, 0xCD));
    lit.setColorAt(0.6, QColor(0xFC, 0xF8, 0xEE));
    lit.setColorAt(1, QColor(0xEE, 0xDF, 0xBF));
    QLinearGradient shaded(QPointF(60, 50), QPointF(112, 2));
    shaded.setColorAt(0, QColor(0xD9, 0xC2, 0x93));
    shaded.setColorAt(1, QColor(0xEC, 0xDD, 0xBB));
    p.setPen(outline(QColor(0xA1, 0x7C, 0x3E), 1.0));
    p.setBrush(shaded);
    p.drawPath(leftVane);
    p.setBrush(lit);
    p.drawPath(rightVane);
    // barbs
    p.setPen(outline(QColor(0xB8, 0x97, 0x5A, 140), 0.8));
    for (int i = 0; i < 8; ++i) {
        // t runs from 0.3 to 0.86. Each barb ends beside the point 0.05 further along, so it
        // slants towards the tip, and it goes out to 0.8 of the vane's width.
        const qreal t = 0.3 + i * 0.08;
        p.drawLine(at(t), at(t + 0.05) - normal(t) * width(t, 15.0) * 0.8);
        p.drawLine(at(t), at(t + 0.05) + normal(t) * width(t, 11.5) * 0.8);
    }
    // the shaft, darker where it is bare
    QPainterPath shaft;
    shaft.moveTo(q0);
    shaft.cubicTo(q1, q2, q3);
    p.setPen(outline(QColor(0x8A, 0x65, 0x2A), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);

    // the front face, over the quill's foot
    QPainterPath front;
    front.moveTo(a);
    front.lineTo(b);
    front.lineTo(f);
    front.lineTo(e);
    front.closeSubpath();
    p.setPen(outline(QColor(0x17, 0x3A, 0x8A), 1.2));
    p.setBrush(vertical(QRectF(14, 60, 72, 50), QColor(0x4C, 0x8D, 0xF6), QColor(0x1F, 0x57, 0xC8)));
    p.drawPath(front);
    // rim highlight and a gloss on the front
    p.setPen(outline(QColor(0xBF, 0xDB, 0xFE), 1.4));
    p.drawLine(a + QPointF(1, 1.2), b + QPointF(-1, 1.2));
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(15, 61, 70, 26), QColor(0xF7, 0xFA, 0xFF, 90), QColor(0xF7, 0xFA, 0xFF, 0)));
    p.drawRect(QRectF(15, 61, 70, 26));
    // a label plate with a quill mark
    p.setBrush(QColor(0xEF, 0xF5, 0xFF));
    p.drawRoundedRect(QRectF(34, 78, 32, 18), 4, 4);
    p.setPen(outline(QColor(0x1F, 0x57, 0xC8), 1.8));
    p.drawLine(QPointF(40, 87), QPointF(60, 87));
    p.drawLine(QPointF(44, 91.5), QPointF(56, 91.5));
    p.drawLine(QPointF(44, 82.5), QPointF(56, 82.5));
}

// ---- the welcome illustration: create, manage, modify (261 x 327) -------------------------

void stageCreate(QPainter& p, const QRectF& r)
{
    tile(p, r, kBlue.lighter(125), kBlueDark);
    const QPointF c = r.center();
    p.setPen(outline(Qt::white, r.width() * 0.11));
    const qreal a = r.width() * 0.2;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
    sparkle(p, QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * 0.14), r.width() * 0.16, kAmber);
}

void stageManage(QPainter& p, const QRectF& r)
{
    const qreal gap = r.width() * 0.08;
    // Two tiles and the gap fill the width exactly: for an icon of 52 the gap is 4.16 and each
    // tile 23.92.
    const qreal s = (r.width() - gap) / 2;
    tile(p, QRectF(r.left(), r.top(), s, s), kBlue.lighter(125), kBlueDark);
    tile(p, QRectF(r.left() + s + gap, r.top(), s, s), kGreen.lighter(120), kGreenDark);
    tile(p, QRectF(r.left(), r.top() + s + gap, s, s), kAmber.lighter(110), kAmberDark);
    tile(p, QRectF(r.left() + s + gap, r.top() + s + gap, s, s), kPurple.lighter(125), kPurpleDark);
}

void stageModify(QPainter& p, const QRectF& r)
{
    tile(p, r, kTeal.lighter(125), kTealDark);
    // code marks on the tile
    p.setPen(outline(Qt::white, r.width() * 0.07));
    p.setBrush(Qt::NoBrush);
    const qreal x = r.left() + r.width() * 0.22, y = r.top() + r.height() * 0.36, h = r.height() * 0.14;
    p.drawPolyline(QPolygonF({QPointF(x + h, y - h), QPointF(x, y), QPointF(x + h, y + h)}));
    p.drawLine(QPointF(x + h * 1.6, y - h * 0.2), QPointF(x + h * 3.6, y - h * 0.2));
    p.drawLine(QPointF(x + h * 1.6, y + h * 0.9), QPointF(x + h * 2.8, y + h * 0.9));
    // a pencil across the corner
    p.save();
    p.translate(r.left() + r.width() * 0.66, r.top() + r.height() * 0.66);
    // The pencil is drawn upright around (0, 0) with its point downwards, and the turn brings the
    // point to the lower left. In fractions of len, the body runs from -0.5 to 0.3 and the wooden
    // tip from 0.3 to 0.55.
    p.rotate(45);
    const qreal w = r.width() * 0.16, len = r.width() * 0.62;
    p.setPen(outline(QColor(0x92, 0x40, 0x0E), 1.0));
    p.setBrush(vertical(QRectF(-w / 2, -len / 2, w, len), kAmberLight, kAmber));
    p.drawRect(QRectF(-w / 2, -len / 2, w, len * 0.8));
    p.setBrush(kRed.lighter(110));
    p.drawRoundedRect(QRectF(-w / 2, -len / 2 - w * 0.6, w, w * 0.8), w * 0.25, w * 0.25);
    QPainterPath tip;
    tip.moveTo(-w / 2, len * 0.3);
    tip.lineTo(w / 2, len * 0.3);
    tip.lineTo(0, len * 0.55);
    tip.closeSubpath();
    p.setBrush(QColor(0xF5, 0xDE, 0xB3));
    p.drawPath(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(kSlateDark);
    QPainterPath lead;
    lead.moveTo(-w * 0.17, len * 0.48);
    lead.lineTo(w * 0.17, len * 0.48);
    lead.lineTo(0, len * 0.55);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

void drawFlow(QPainter& p)
{
    // The half-unit offset puts the 1 wide outline exactly on whole pixels: it covers column 0 on
    // the left and column 260, the last of 261, on the right. The corners outside the rounding
    // stay transparent.
    const QRectF all(0.5, 0.5, 260, 326);
    p.setPen(outline(QColor(0xD5, 0xDE, 0xEA), 1.0));
    p.setBrush(vertical(all, QColor(0xF8, 0xFA, 0xFD), QColor(0xE7, 0xEE, 0xF7)));
    p.drawRoundedRect(all, 18, 18);

    // One card of the picture. The texts are read as Latin-1, and draw gets the painter and the
    // square it should fill, so each stage function has to size itself from that square.
    struct Stage {
        const char* title;
        const char* line;
        std::function<void(QPainter&, const QRectF&)> draw;
        QColor accent;
    };
    const Stage stages[] = {
        {"Create", "a new widget bundle", stageCreate, kBlueDark},
        {"Manage", "your widget library", stageManage, kPurpleDark},
        {"Modify", "its HTML, CSS and script", stageModify, kTealDark},
    };

    // Font sizes are set in pixels, so that the text fits the fixed card layout whatever the
    // screen resolution. Where this font is not installed Qt substitutes another, and the text
    // widths may then differ.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(17);
    title.setBold(true);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);

    // The cards start at y 20, 122 and 224 and the last ends at 304 of 327. Across, 18 + 225 = 243
    // leaves the same margin of 18 on the right. The pitch less the card height leaves 22 for each
    // connector.
    const qreal cardX = 18, cardW = 225, cardH = 80, firstY = 20, pitch = 102;
    const qreal iconX = cardX + 14, iconS = 52;
    for (int i = 0; i < 3; ++i) {
        const QRectF card(cardX, firstY + i * pitch, cardW, cardH);
        // soft shadow
        p.setPen(Qt::NoPen);
        // Three faint layers, the widest first, add up to a shadow that is darkest next to the
        // card. The layer for k = 3 reaches 1.5 beyond the sides and 3.9 below the bottom.
        for (int k = 3; k >= 1; --k) {
            p.setBrush(QColor(15, 23, 42, 10));
            p.drawRoundedRect(card.translated(0, k * 0.8).adjusted(-k * 0.5, 0, k * 0.5, k * 0.5), 14, 14);
        }
        p.setPen(outline(QColor(0xDC, 0xE3, 0xEC), 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 14, 14);

        const QRectF icon(iconX, card.top() + (cardH - iconS) / 2, iconS, iconS);
        stages[i].draw(p, icon);

        const qreal textX = icon.right() + 16;
        p.setPen(stages[i].accent);
        p.setFont(title);
        p.drawText(QRectF(textX, card.top() + 18, card.right() - textX - 8, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(stages[i].title));
        p.setPen(kSlate);
        p.setFont(small);
        p.drawText(QRectF(textX, card.top() + 43, card.right() - textX - 6, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(stages[i].line));
    }

    // the connectors: dots and an arrow head from one stage to the next
    for (int i = 0; i < 2; ++i) {
        const qreal x = iconX + iconS / 2;
        // The connector keeps 3 units clear of both cards. Between the first two, top is 103 and
        // bottom 119, which puts the dots at 106 and 111.5 and the arrow head from 112 to 119.
        // There is one connector fewer than there are cards.
        const qreal top = firstY + i * pitch + cardH + 3;
        const qreal bottom = firstY + (i + 1) * pitch - 3;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x94, 0xA3, 0xB8));
        p.drawEllipse(QPointF(x, top + 3), 1.7, 1.7);
        p.drawEllipse(QPointF(x, top + 8.5), 1.7, 1.7);
        QPainterPath head;
        head.moveTo(x - 5, bottom - 7);
        head.lineTo(x + 5, bottom - 7);
        head.lineTo(x, bottom);
        head.closeSubpath();
        p.drawPath(head);
    }
}

// ---- the cursor: a pointing hand, 32 x 32, hot spot at the finger tip ---------------------

QImage drawPointingHand(QPoint& hotSpot)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);

    auto rounded = [](qreal x, qreal y, qreal w, qreal h, qreal r) {
        QPainterPath s;
        s.addRoundedRect(QRectF(x, y, w, h), r, r);
        return s;
    };
    // index finger, three folded fingers, palm and thumb
    QPainterPath hand = rounded(9.5, 1.5, 5, 17, 2.5);
    // Each finger overlaps the one before it by 0.4 or 0.5, for example 14.0 against 9.5 + 5 =
    // 14.5, so the united shape has no gaps. The creases between the fingers are lost by this and
    // are drawn again at the end.
    hand = hand.united(rounded(14.0, 9.5, 4.6, 10, 2.3));
    hand = hand.united(rounded(18.2, 10.5, 4.4, 9, 2.2));
    hand = hand.united(rounded(22.2, 12.0, 4.2, 8, 2.1));
    QPainterPath palm;
    palm.moveTo(9.5, 16);
    palm.lineTo(26.4, 16);
    palm.lineTo(26.4, 21);
    palm.cubicTo(26.4, 25, 24.5, 27.5, 22.5, 29);
    palm.lineTo(12.5, 29);
    palm.cubicTo(10, 27, 8, 24.5, 6.5, 22.5);
    palm.closeSubpath();
    hand = hand.united(palm);
    QPainterPath thumb;
    thumb.moveTo(9.8, 17.5);
    thumb.lineTo(6.8, 14.6);
    thumb.cubicTo(5.4, 13.3, 3.4, 13.6, 2.9, 15.1);
    thumb.cubicTo(2.5, 16.3, 3.2, 17.4, 4.2, 18.6);
    thumb.lineTo(8.5, 24.5);
    thumb.closeSubpath();
    // Leaves a single outer outline, so that the black pen draws no lines where the parts meet
    // inside the hand.
    hand = hand.united(thumb).simplified();

    // a soft shadow, then the white hand with a black outline
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(hand.translated(1.0, 1.2));
    p.setPen(outline(Qt::black, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // the creases between the folded fingers and a cuff line
    p.setPen(outline(Qt::black, 1.0));
    p.drawLine(QPointF(14.5, 13.0), QPointF(14.5, 17.5));
    p.drawLine(QPointF(18.6, 13.0), QPointF(18.6, 17.5));
    p.drawLine(QPointF(22.5, 14.0), QPointF(22.5, 17.5));
    p.end();

    // In picture pixels: x is the middle of the index finger, 9.5 + 5 / 2 = 12, and y is just
    // under its top at 1.5. It has to follow if the finger is moved.
    hotSpot = QPoint(12, 2);
    return image;
}

// ---- the list ------------------------------------------------------------------------------

struct Toolbar {
    // Picture number, which becomes the file name under pictures.
    int icon;
    int mask;  // 0: the icon serves as its own mask
    void (*draw)(QPainter&);
};

} // namespace

int main(int argc, char** argv)
{
    // Must exist before text is drawn, since Qt's fonts need it. It also takes Qt's own options,
    // such as -platform, out of argc and argv, so the argument count is checked after it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <resources folder>\n");
        // Exit code 2 means wrong usage; 1 means that a folder or at least one picture failed.
        return 2;
    }
    outputRoot = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // the tool can be run again on the same folder.
    if (!QDir().mkpath(outputRoot + QStringLiteral("/pictures")) || !QDir().mkpath(outputRoot + QStringLiteral("/cursors"))) {
        std::fprintf(stderr, "cannot make the output folders\n");
        return 1;
    }
    bool ok = true;
    auto out = [&](const QImage& image, int number) {
        // writePng stands before && so that it runs even after an earlier failure: the remaining
        // pictures are still written, and ok stays false once it was false.
        ok = writePng(image, QStringLiteral("pictures/%1.png").arg(number)) && ok;
    };

    // toolbar icons with their masks
    const Toolbar toolbar[] = {
        {177, 186, drawHelp},          {200, 205, drawLoadWidget}, {203, 199, drawSaveWidget},
        {207, 208, drawWizard},        {202, 206, drawManager},    {204, 201, drawPreview},
        {210, 209, drawBuild},         {212, 0, drawBackgroundMaker},
    };
    for (const Toolbar& t : toolbar) {
        // The drawn icon is kept because its mask is derived from the same pixels, so the two
        // match.
        const QImage icon = drawIcon(32, 32, t.draw);
        out(icon, t.icon);
        if (t.mask)
            out(maskOf(icon), t.mask);
    }

    // the file buttons
    out(drawIcon(24, 24, drawFolderUp), 189);
    out(drawIcon(24, 24, drawFolderAdd), 190);
    out(drawIcon(24, 24, drawPageAdd), 191);
    out(drawIcon(24, 24, drawAddFile), 192);
    out(drawIcon(24, 24, drawRemove), 211);

    // the assistant
    out(drawIcon(32, 32, [](QPainter& p) { drawAssistArrow(p, true); }), 168);
    out(drawIcon(32, 32, [](QPainter& p) { drawAssistArrow(p, false); }), 169);
    out(drawIcon(64, 64, drawAssistant, Qt::white), 170);

    // the welcome picture and the application icon
    {
        // Drawn on its own canvas because drawIcon makes square pictures. The painter is ended
        // before the image is written.
        QImage flow = canvas(261, 327);
        QPainter p(&flow);
        begin(p);
        drawFlow(p);
        p.end();
        out(flow, 187);
    }
    {
        QImage icon = canvas(128, 123, Qt::white);
        QPainter p(&icon);
        begin(p);
        drawApplicationIcon(p);
        p.end();
        // The background must stay pure white (left out when drawn Transparent): opaque all over.
        out(icon.convertToFormat(QImage::Format_RGB32), 214);
    }

    // the cursor; its hot spot travels in the PNG's text chunks
    {
        QPoint hot;
        QImage hand = drawPointingHand(hot);
        // The texts are stored in the image, and writePng turns them into tEXt chunks, here the
        // key HotSpotX with the value 12. They are set on the very image that is handed to
        // writePng.
        hand.setText(QStringLiteral("HotSpotX"), QString::number(hot.x()));
        hand.setText(QStringLiteral("HotSpotY"), QString::number(hot.y()));
        ok = writePng(hand, QStringLiteral("cursors/168.png")) && ok;
    }
    return ok ? 0 : 1;
}
