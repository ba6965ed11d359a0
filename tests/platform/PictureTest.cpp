// Pictures: filled when made, composed with mask and Transparent, written and read as PNG.
#include "support/TestRegistry.h"

#include "platform/Failure.h"
#include "platform/Picture.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <sys/xattr.h>

// A Picture holds its colours in image, an optional grey mask and the Transparent flag; composed()
// joins the three into one image with alpha. The mask runs against alpha: 0 is opaque and 255 is
// transparent. The tests make small pictures, change them by drawing or through the mask, and
// compare exact pixel values, so a rounding change of a single step shows up. The PNG tests send
// pictures through a temporary folder and expect the mask to return from the alpha channel.
class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void makeFills()
    {
        const PicturePtr white = Picture::make(7, 5);
        QCOMPARE(white->width(), 7);
        QCOMPARE(white->height(), 5);
        QCOMPARE(white->image.format(), QImage::Format_ARGB32);
        // The last pixel of a 7 by 5 picture, so the fill reaches the far corner. White is the
        // colour when none is given.
        QCOMPARE(white->image.pixel(6, 4), qRgb(255, 255, 255));
        QVERIFY(white->mask.isNull());
        QCOMPARE(white->Transparent, 0);
        const PicturePtr red = Picture::make(3, 3, QColor(200, 10, 20));
        QCOMPARE(red->image.pixel(1, 1), qRgb(200, 10, 20));
    }

    void makeRefusesImpossibleSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero") << 0 << 10;
        QTest::newRow("negative") << 10 << -1;
        // 100000 by 100000 is 10,000,000,000 pixels, more than a 32-bit int can count, so the size
        // must be refused and not wrapped round.
        QTest::newRow("huge") << 100000 << 100000;
    }

    void makeRefusesImpossibleSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Picture::make(width, height));
    }

    void composed_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("maskGrey");   // -1: no mask
        QTest::addColumn<int>("transparent");
        QTest::addColumn<int>("alpha");
        QTest::newRow("plain") << qRgb(10, 20, 30) << -1 << 0 << 255;
        QTest::newRow("black mask: opaque") << qRgb(10, 20, 30) << 0 << 0 << 255;
        QTest::newRow("white mask: transparent") << qRgb(10, 20, 30) << 255 << 0 << 0;
        // Alpha is 255 minus the grey: 255 - 128 = 127.
        QTest::newRow("grey mask: half") << qRgb(10, 20, 30) << 128 << 0 << 127;
        QTest::newRow("white pixel, Transparent") << qRgb(255, 255, 255) << -1 << 1 << 0;
        // One step off white in blue is enough to stay opaque; the match is exact.
        QTest::newRow("near white stays, Transparent") << qRgb(255, 255, 254) << -1 << 1 << 255;
        QTest::newRow("white pixel without Transparent") << qRgb(255, 255, 255) << -1 << 0 << 255;
        // Either source of transparency is enough: an opaque mask does not bring back a white
        // pixel.
        QTest::newRow("Transparent and black mask") << qRgb(255, 255, 255) << 0 << 1 << 0;
    }

    void composed()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, maskGrey);
        QFETCH(int, transparent);
        QFETCH(int, alpha);
        const PicturePtr picture = Picture::make(4, 4, QColor::fromRgb(colour));
        if (maskGrey >= 0) {
            // The mask is set directly and has to match the picture's 4 by 4 size.
            picture->mask = QImage(4, 4, QImage::Format_Grayscale8);
            picture->mask.fill(QColor(maskGrey, maskGrey, maskGrey));
        }
        picture->Transparent = transparent;
        const QImage image = picture->composed();
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(qAlpha(image.pixel(2, 2)), alpha);
        // The colour counts only where something is visible; the & 0xFFFFFF strips the alpha from
        // both sides.
        if (alpha > 0)
            QCOMPARE(image.pixel(2, 2) & 0xFFFFFF, colour & 0xFFFFFF);
    }

    void roundRectRules_data()
    {
        QTest::addColumn<double>("borderWidth");
        QTest::addColumn<double>("corner");
        QTest::addColumn<QString>("rows");   // F fill, B border, . untouched; a 10 by 8 shape at (5, 4)
        QTest::newRow("square, no border") << 0.0 << 0.0
            << "FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF|FFFFFFFFFF";
        // The border grows inwards and the outer size stays 10 by 8: two pixels go on each side,
        // which leaves a fill of 6 by 4.
        QTest::newRow("border inside the outline") << 2.0 << 0.0
            << "BBBBBBBBBB|BBBBBBBBBB|BBFFFFFFBB|BBFFFFFFBB|BBFFFFFFBB|BBFFFFFFBB|BBBBBBBBBB|BBBBBBBBBB";
        // CornerWidth and CornerHeight are diameters, so 6 means a radius of 3. At this size that
        // takes one pixel off each corner, and the border turns the corner with a second pixel in
        // the next row.
        QTest::newRow("corner diameter 6") << 1.0 << 6.0
            << ".BBBBBBBB.|BBFFFFFFBB|BFFFFFFFFB|BFFFFFFFFB|BFFFFFFFFB|BFFFFFFFFB|BBFFFFFFBB|.BBBBBBBB.";
        // 4 from the top and 4 from the bottom use up the height of 8, so no row is left for the
        // fill.
        QTest::newRow("border of half the height: no fill") << 4.0 << 0.0
            << "BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB|BBBBBBBBBB";
    }

    // Draws the shape, then reads it back as letters in the layout of the rows column. Pixels
    // outside the shape's box must still be white.
    void roundRectRules()
    {
        QFETCH(double, borderWidth);
        QFETCH(double, corner);
        QFETCH(QString, rows);
        const PicturePtr picture = Picture::make(14, 12, Qt::white);
        RoundRectShape shape;
        shape.Width = 10;
        shape.Height = 8;
        shape.FillColor = QColor(0, 0, 255);
        shape.BorderColor = QColor(255, 0, 0);
        shape.BorderWidth = borderWidth;
        shape.CornerWidth = corner;
        shape.CornerHeight = corner;
        picture->draw(shape, 7, 7);   // left column 7 - 5 = 2, top row 7 - 4 = 3
        QString drawn;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 14; ++x) {
                const QRgb c = picture->pixel(x, y);
                // The 10 by 8 box from (2, 3): columns 2 to 11 and rows 3 to 10.
                const bool inside = x >= 2 && x < 12 && y >= 3 && y < 11;
                const QChar mark = c == qRgb(0, 0, 255) ? QChar('F') : c == qRgb(255, 0, 0) ? QChar('B') : QChar('.');
                // Blended edges would give a fourth colour, so the three plain ones prove that
                // edges are hard.
                QVERIFY2(c == qRgb(0, 0, 255) || c == qRgb(255, 0, 0) || c == qRgb(255, 255, 255), "antialiased");
                if (inside)
                    drawn += mark;
                else
                    QCOMPARE(mark, QChar('.'));
            }
            // Seven separators for eight rows: after rows 3 to 9, none after the last, as in the
            // expected text.
            if (y >= 3 && y < 10)
                drawn += '|';
        }
        QCOMPARE(drawn, rows);
    }

    void roundRectBlendsItsBorderAndDrawsIntoMasks()
    {
        const PicturePtr picture = Picture::make(20, 20, QColor(100, 100, 100));
        // The mask starts at one grey throughout, so a later change can be told from the start
        // value.
        picture->makeMask(200);
        QCOMPARE(picture->mask.format(), QImage::Format_Grayscale8);
        RoundRectShape shape;
        shape.Width = 20;
        shape.Height = 20;
        shape.FillColor = QColor(0, 0, 0);
        shape.BorderColor = QColor(200, 200, 200);
        shape.BorderWidth = 1;
        // Border is the opacity of the border in percent, not its width.
        shape.Border = 25;
        // 20 by 20 around (10, 10) covers the picture exactly, so column 0 is border and the
        // middle is fill.
        picture->draw(shape, 10, 10);
        QCOMPARE(picture->pixel(0, 10), qRgb(125, 125, 125));   // 100 * 0.75 + 200 * 0.25
        QCOMPARE(picture->pixel(10, 10), qRgb(0, 0, 0));
        shape.Border = 0;
        shape.BorderColor = QColor(0, 0, 0);
        // The same shape now goes into the mask: the border row keeps its 200, while the black
        // fill writes 0 and so makes the middle opaque.
        picture->drawIntoMask(shape, 10, 10);
        QCOMPARE(int(picture->mask.constScanLine(0)[10]), 200);   // an opacity of 0 leaves the mask
        QCOMPARE(int(picture->mask.constScanLine(10)[10]), 0);
        // A shape reaching past the picture's edges is cut off there.
        shape.Width = shape.Height = 100;
        shape.FillColor = QColor(7, 7, 7);
        // Centred on (0, 0), the shape runs from about -50 to 50 both ways, so (19, 19) lies well
        // inside the fill.
        picture->draw(shape, 0, 0);
        QCOMPARE(picture->pixel(19, 19), qRgb(7, 7, 7));
        // Nothing to draw.
        shape.Width = 0;
        picture->draw(shape, 5, 5);
        QCOMPARE(picture->pixel(5, 5), qRgb(7, 7, 7));
    }

    void pixelAccessAndScaledDrawing()
    {
        const PicturePtr picture = Picture::make(4, 4, QColor(10, 20, 30));
        // The mask has to be made first; setMaskPixel does not create one by itself.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, picture->setMaskPixel(0, 0, 255));   // no mask yet
        picture->makeMask(0);
        picture->setMaskPixel(3, 3, 255);
        // The mask leaves the stored colour alone; the pixel vanishes only in composed().
        QCOMPARE(picture->pixel(3, 3), qRgb(10, 20, 30));
        QCOMPARE(qAlpha(picture->composed().pixel(3, 3)), 0);
        // Valid columns are 0 to 3, so 4 is the first one outside.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, picture->pixel(4, 0));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, picture->setMaskPixel(-1, 0, 0));
        // An empty picture has no size from which a mask could be made.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Picture{}.makeMask());

        // Scaled drawing: the source composed with its mask, its transparency replacing what
        // the destination held; what falls outside is cut off.
        const PicturePtr target = Picture::make(6, 6, QColor(0, 255, 0));
        // 4 pixels spread over 8, so each source pixel covers 2 by 2. The target ends at column 5,
        // which shows source pixel (5 - 2) / 2 = 1, an opaque one. The transparent source pixel
        // (3, 3) would land at 8 and 9 and is cut off.
        target->drawScaled(*picture, QRect(2, 2, 8, 8));
        QCOMPARE(target->pixel(0, 0), qRgb(0, 255, 0));
        QCOMPARE(target->pixel(2, 2), qRgb(10, 20, 30));
        QCOMPARE(qAlpha(target->pixel(5, 5)), 255);
        const PicturePtr big = Picture::make(1000, 1000, QColor(200, 0, 0));
        big->makeMask(255);
        // Shrinks a wholly transparent source onto columns and rows 0 to 2. Plain blending would
        // leave the old opaque pixels there; alpha 0 at (1, 1) shows that they were replaced, and
        // (4, 4) lies outside and stays.
        target->drawScaled(*big, QRect(0, 0, 3, 3));
        QCOMPARE(qAlpha(target->pixel(1, 1)), 0);
        QCOMPARE(qAlpha(target->pixel(4, 4)), 255);
    }

    void pngRoundTripKeepsTheMask()
    {
        QTemporaryDir dir;
        const PicturePtr picture = Picture::make(300, 200, QColor(40, 80, 160));
        picture->mask = QImage(300, 200, QImage::Format_Grayscale8);
        picture->mask.fill(255);   // transparent margins
        // Opens the mask from 20 to 279 across and 20 to 179 down, leaving a transparent margin of
        // 20 pixels all round.
        for (int y = 20; y < 180; ++y)
            for (int x = 20; x < 280; ++x)
                picture->mask.setPixel(x, y, 0);
        const QString path = dir.filePath("Default.png");
        Png::save(path, *picture);
        QCOMPARE(QImageReader(path).format(), QByteArray("png"));

        const PicturePtr read = Png::open(path);
        QCOMPARE(read->width(), 300);
        QCOMPARE(read->height(), 200);
        QVERIFY(!read->mask.isNull());
        // One point in the margin and one in the middle, so a mask read back the wrong way round
        // would fail both.
        QCOMPARE(qGray(read->mask.pixel(0, 0)), 255);
        QCOMPARE(qGray(read->mask.pixel(150, 100)), 0);
        QCOMPARE(read->image.pixel(150, 100), qRgb(40, 80, 160));
        // Compares all pixels as they would appear, with mask and colours joined.
        QCOMPARE(read->composed(), picture->composed());
    }

    void pngWithoutAlphaHasNoMask()
    {
        QTemporaryDir dir;
        // RGB32 has no alpha, and the file is written by Qt directly, so what is tested here is
        // the reading alone. The mask must then be null, not an all-black one.
        QImage opaque(5, 5, QImage::Format_RGB32);
        opaque.fill(Qt::green);
        QVERIFY(opaque.save(dir.filePath("opaque.png"), "PNG"));
        const PicturePtr read = Png::open(dir.filePath("opaque.png"));
        QVERIFY(read->mask.isNull());
        QCOMPARE(read->image.pixel(0, 0), qRgb(0, 255, 0));
    }

    void saveWritesPngWhateverTheName()
    {
        QTemporaryDir dir;
        const PicturePtr picture = Picture::make(3, 3, Qt::black);
        Png::save(dir.filePath("Image"), *picture);
        Png::save(dir.filePath("Image.jpg"), *picture);
        QCOMPARE(QImageReader(dir.filePath("Image")).format(), QByteArray("png"));
        QImageReader byContent(dir.filePath("Image.jpg"));
        // Without this the reader would go by the ending .jpg first; the test is about what is in
        // the file.
        byContent.setDecideFormatFromContent(true);
        QCOMPARE(byContent.format(), QByteArray("png"));
    }

    void saveReplacesAndKeepsCodes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Default_back.png");
        Png::save(path, *Picture::make(2, 2, Qt::red));
        // Some file systems refuse user attributes; the check of the type code is then left out.
        // The length 4 leaves off the closing zero of the string.
        const bool codes = ::setxattr(QFile::encodeName(path).constData(), "user.mac.type", "PNGf", 4, 0) == 0;
        // Other size and other colour, so the picture read back below can only be the second one.
        Png::save(path, *Picture::make(4, 4, Qt::blue));
        const PicturePtr read = Png::open(path);
        QCOMPARE(read->width(), 4);
        QCOMPARE(read->image.pixel(0, 0), qRgb(0, 0, 255));
        if (codes)
            QCOMPARE(TypeCreator::type(path), QByteArray("PNGf"));
        // One file in the folder, hidden ones counted too: saving leaves no helper file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void failures()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is text, not a picture");
        // Closing writes out the buffered text, so the open below meets a file with the right name
        // and the wrong content, not an empty one.
        text.close();
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::open(dir.filePath("notes.png")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::open(dir.filePath("missing.png")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("missing/x.png"), *Picture::make(2, 2)));
        QVERIFY(QDir(dir.path()).mkdir("folder.png"));
        // A folder already has this name, so the picture cannot take its place.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("folder.png"), *Picture::make(2, 2)));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("empty.png"), Picture{}));
        // The refusal of an empty picture must not leave a file behind.
        QVERIFY(!QFile::exists(dir.filePath("empty.png")));
    }
};

QB_REGISTER_TEST(PictureTest)
#include "PictureTest.moc"
