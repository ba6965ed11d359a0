// The background picture drawn from its seven settings, without a window: the box, the shadow
// band, the border, the white pass, the corners, odd and impossible sizes, and the previews.
#include "TestRegistry.h"

#include "platform/Failure.h"
#include "wizard/BackgroundDrawing.h"

#include <QTest>

#include <cmath>

namespace {

// Has to be compared with colour(), which strips the alpha byte. A raw pixel() of an opaque image
// carries 0xFF there and would not match.
const QRgb kFill = 0x996633;   // without alpha, as colour() reads

// The mask works the opposite way to alpha: 0 is opaque, 255 transparent. It has one byte per
// pixel, so the column is the index into the row. Nothing checks the bounds; callers must stay
// inside the picture.
int maskLevel(const PicturePtr& p, int x, int y) { return p->mask.constScanLine(y)[x]; }
// Reads the drawn colour whatever the mask says, so it also gives a value where the picture is
// transparent.
QRgb colour(const PicturePtr& p, int x, int y) { return p->image.pixel(x, y) & 0x00FFFFFFu; }
// Expects the result of composed(), where the mask has become alpha: a mask level of 45 reads as
// 210 here.
int alpha(const QImage& composed, int x, int y) { return qAlpha(composed.pixel(x, y)); }
QRgb grey(int g) { return qRgb(g, g, g) & 0x00FFFFFFu; }

// Starts from the default settings and lets the caller change what the test is about. The check is
// needed because calling an empty std::function throws.
BackgroundSettings settings(std::function<void(BackgroundSettings&)> change = {})
{
    BackgroundSettings s;
    if (change)
        change(s);
    return s;
}

} // namespace

// Draws pictures with DrawBackground and checks single pixels, reading the colour from the image
// and the opacity from the mask, since a wrong value in one does not show in the other. Most
// expected numbers come from the default 300 by 300 picture: box in columns 5 to 294 and rows 5 to
// 284, shadow band down to row 291. sameAsEveryPassDrawnWhole spells out the passes behind these
// numbers, and is the place to look when one of them changes.
class BackgroundDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void defaultPicture()
    {
        const PicturePtr p = DrawBackground(BackgroundSettings{});
        QCOMPARE(p->width(), 300);
        QCOMPARE(p->height(), 300);
        QCOMPARE(p->Transparent, 1);
        QCOMPARE(p->mask.format(), QImage::Format_Grayscale8);
        const QImage shown = p->composed();
        // The margins and the area outside the rounded corners are fully transparent.
        for (const QPoint at : {QPoint(0, 0), QPoint(4, 150), QPoint(150, 4), QPoint(295, 150), QPoint(6, 6),
                                QPoint(293, 6), QPoint(150, 292), QPoint(299, 299)})
            QVERIFY2(alpha(shown, at.x(), at.y()) == 0, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        // The centre: the fill colour, opaque.
        QCOMPARE(colour(p, 150, 145), kFill);
        QCOMPARE(shown.pixel(150, 145), qRgba(0x99, 0x66, 0x33, 255));
        // The box spans columns 5 to 294 and rows 5 to 284 (the border, inside the outline).
        for (const QPoint at : {QPoint(5, 150), QPoint(294, 150), QPoint(150, 5), QPoint(150, 284)})
            QVERIFY(maskLevel(p, at.x(), at.y()) < 255);
        // Drawing is the same every time: no pixel is left as the memory happened to be.
        QCOMPARE(DrawBackground(BackgroundSettings{})->composed(), shown);
        // The parts nobody paints are white under a transparent mask, not undefined memory.
        QCOMPARE(p->image.pixel(0, 0), qRgb(255, 255, 255));
    }

    void shadowBand_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("level");
        // Rows below the box (its last row is 284), darkest and most opaque next to it.
        QTest::newRow("row 1") << 285 << 25 << 45;
        // The last and shortest shadow pass (17) is 282 rows high and ends at row 286, two rows
        // below the box. That is why the first two rows share its grey, 280 - 15 * 17 = 25, and
        // its level, 300 - 15 * 17 = 45.
        QTest::newRow("row 2") << 286 << 25 << 45;
        QTest::newRow("row 3") << 287 << 40 << 60;
        QTest::newRow("row 4") << 288 << 55 << 75;
        QTest::newRow("row 5") << 289 << 70 << 90;
        QTest::newRow("row 6") << 290 << 85 << 105;
        // The first and tallest pass (12) reaches one row further than the others and shows only
        // here: grey 280 - 180 = 100, level 300 - 180 = 120.
        QTest::newRow("row 7") << 291 << 100 << 120;
        // The grey in this row is not compared, as the test skips the colour where the mask is
        // fully transparent.
        QTest::newRow("below the band") << 292 << 255 << 255;
    }

    void shadowBand()
    {
        QFETCH(int, row);
        // This local hides the helper function of the same name, hence the "::" in the comparison
        // below.
        QFETCH(int, grey);
        QFETCH(int, level);
        const PicturePtr p = DrawBackground(BackgroundSettings{});
        const QImage shown = p->composed();
        QCOMPARE(maskLevel(p, 150, row), level);
        QCOMPARE(alpha(shown, 150, row), 255 - level);
        if (level < 255)
            QCOMPARE(colour(p, 150, row), ::grey(grey));
        // The same band under a narrower, taller picture.
        const PicturePtr narrow = DrawBackground(settings([](BackgroundSettings& s) { s.width = 200; }));
        // Column 100 is the middle of the 200 wide picture. The height is unchanged, so the band
        // has to lie in the same rows.
        QCOMPARE(maskLevel(narrow, 100, row), level);
    }

    // Opacity blends the ring's colour and its mask level separately. Black at 50 over the shadow
    // gives grey 12.5, rounded to 13, and level 22.5, rounded to 23.
    void border_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QColor>("borderColour");
        QTest::addColumn<QRgb>("ringColour");
        QTest::addColumn<int>("ringLevel");
        // The ring lies over the shadow (grey 25 at mask level 45) and is blended with it.
        QTest::newRow("default: black at 50") << 50 << QColor(0, 0, 0) << grey(13) << 23;
        QTest::newRow("opaque") << 100 << QColor(0, 0, 255) << qRgb(0, 0, 255) << 0;
        QTest::newRow("opacity 0 leaves nothing") << 0 << QColor(0, 0, 255) << grey(25) << 45;
        // The ring is first drawn opaque, at level 0. The white pass then finds pure white in the
        // image and sets the level to 255.
        QTest::newRow("white at 100 becomes transparent") << 100 << QColor(255, 255, 255) << grey(255) << 255;
    }

    void border()
    {
        QFETCH(int, opacity);
        QFETCH(QColor, borderColour);
        QFETCH(QRgb, ringColour);
        QFETCH(int, ringLevel);
        const PicturePtr p = DrawBackground(settings([&](BackgroundSettings& s) {
            s.borderOpacity = opacity;
            s.borderColor = borderColour;
        }));
        // Three columns of ring inside the outline on the left, then the fill.
        for (int x : {5, 6, 7, 292, 293, 294}) {
            // qRgb() sets the alpha byte and grey() does not, so the expected colour is cut to its
            // lower three bytes before it is compared.
            QCOMPARE(colour(p, x, 150), ringColour & 0x00FFFFFFu);
            QCOMPARE(maskLevel(p, x, 150), ringLevel);
        }
        // Column 8 is the first one past the three border columns 5 to 7, and column 4 the last
        // one of the margin.
        QCOMPARE(colour(p, 8, 150), kFill);
        QCOMPARE(maskLevel(p, 8, 150), 0);
        QCOMPARE(maskLevel(p, 4, 150), 255);
    }

    void borderWidth()
    {
        const PicturePtr none = DrawBackground(settings([](BackgroundSettings& s) { s.borderWidth = 0; }));
        QCOMPARE(colour(none, 5, 150), kFill);
        QCOMPARE(maskLevel(none, 5, 150), 0);
        // A border wider than half the box leaves no fill.
        const PicturePtr wide = DrawBackground(settings([](BackgroundSettings& s) {
            // Far more than the box can hold: the two sides meet and cover everything. Opacity 100
            // makes the result plain black at level 0, with nothing blended in.
            s.borderWidth = 999;
            s.borderOpacity = 100;
        }));
        QCOMPARE(colour(wide, 150, 145), grey(0));
        QCOMPARE(maskLevel(wide, 150, 145), 0);
    }

    // Only exact white counts. A single channel one step lower, as in #FFFFFE, keeps the fill
    // opaque.
    void whitePass_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("centreAlpha");
        QTest::newRow("#FFFFFF becomes transparent") << QColor(0xFF, 0xFF, 0xFF) << 0;
        QTest::newRow("#FEFEFE stays opaque") << QColor(0xFE, 0xFE, 0xFE) << 255;
        QTest::newRow("#FFFFFE stays opaque") << QColor(0xFF, 0xFF, 0xFE) << 255;
    }

    void whitePass()
    {
        QFETCH(QColor, fill);
        QFETCH(int, centreAlpha);
        const PicturePtr p = DrawBackground(settings([&](BackgroundSettings& s) { s.fillColor = fill; }));
        const QImage shown = p->composed();
        QCOMPARE(alpha(shown, 150, 145), centreAlpha);
        QCOMPARE(maskLevel(p, 150, 145), 255 - centreAlpha);
        // The border and the shadow band stay.
        QCOMPARE(maskLevel(p, 5, 150), 23);
        // Row 288 is the fourth row of the shadow band. Grey 55 is not white, so its level 75
        // survives the white pass.
        QCOMPARE(maskLevel(p, 150, 288), 75);
    }

    void roundness()
    {
        const PicturePtr square = DrawBackground(settings([](BackgroundSettings& s) { s.roundness = 0; }));
        const PicturePtr round = DrawBackground(BackgroundSettings{});
        // Top-left corner of the box: covered when square, outside the corner when round.
        QCOMPARE(maskLevel(square, 5, 5), 23);
        QCOMPARE(maskLevel(round, 5, 5), 255);
        QCOMPARE(maskLevel(round, 30, 5), 23);   // the straight edge begins after the corner
        // The shadow's lower corners follow the box's.
        QCOMPARE(maskLevel(square, 5, 291), 120);
        QCOMPARE(maskLevel(round, 5, 291), 255);
        QCOMPARE(maskLevel(round, 5, 150), 23);
    }

    // The drawing leaves out what a later shadow pass covers: the result is the same as every
    // pass drawn whole, in order.
    void sameAsEveryPassDrawnWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("roundness");
        QTest::newRow("default") << 300 << 300 << 50;
        QTest::newRow("square corners") << 300 << 300 << 0;
        QTest::newRow("round, odd") << 301 << 151 << 100;
        // The last shadow pass is 40 - 1 - 17 = 22 rows high, less than the corner size of 100.
        QTest::newRow("corners taller than the last pass") << 120 << 40 << 100;
        // 18 - 1 - 17 = 0, so the last shadow pass has no rows at all.
        QTest::newRow("last pass empty") << 60 << 18 << 30;
        // The box is 10 wide and 1 high here: 20 - 10 and 21 - 20.
        QTest::newRow("barely a box") << 20 << 21 << 100;
    }

    // Builds a reference picture in the plainest way, each pass in full, and compares it with
    // DrawBackground. A shortcut in the drawing code is allowed as long as this still matches.
    void sameAsEveryPassDrawnWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, roundness);
        const BackgroundSettings s = settings([&](BackgroundSettings& b) {
            b.width = width;
            b.height = height;
            b.roundness = roundness;
        });
        const PicturePtr drawn = DrawBackground(s);

        const PicturePtr whole = Picture::make(width, height);
        // All transparent to begin with; the passes below make the covered parts more opaque.
        whole->makeMask(255);
        RoundRectShape shadow;
        shadow.Width = width - 10;
        shadow.CornerWidth = shadow.CornerHeight = roundness;
        // The order matters. Each pass is one row shorter, darker and more opaque than the one
        // before and paints over it, so a strip of the earlier pass stays visible at the bottom.
        // In the reverse order the tallest pass would cover all the others.
        for (int i = 12; i <= 17; ++i) {
            shadow.Height = height - 1 - i;
            // Shapes are placed by their centre. Half the height plus 5 keeps the top edge at row
            // 5 while the height changes: a height of 282 has its centre at 146 and covers rows 5
            // to 286.
            const int y = int(std::floor(shadow.Height / 2 + 5));
            shadow.FillColor = shadow.BorderColor = QColor(280 - 15 * i, 280 - 15 * i, 280 - 15 * i);
            whole->draw(shadow, int(std::floor(shadow.Width / 2 + 5)), y);
            shadow.FillColor = shadow.BorderColor = QColor(300 - 15 * i, 300 - 15 * i, 300 - 15 * i);
            // The same shape goes into the mask, with a grey that stands for the level: 120 in the
            // first pass down to 45 in the last.
            whole->drawIntoMask(shadow, int(std::floor(shadow.Width / 2 + 5)), y);
        }
        RoundRectShape box;
        box.Width = width - 10;
        // Leaves 5 rows above the box and 15 below it, where the shadow band shows.
        box.Height = height - 20;
        box.Border = s.borderOpacity;
        box.BorderWidth = s.borderWidth;
        box.BorderColor = s.borderColor;
        box.FillColor = s.fillColor;
        box.CornerWidth = box.CornerHeight = roundness;
        const int x = int(std::floor(box.Width / 2 + 5));
        const int y = int(std::floor(box.Height / 2 + 5));
        whole->draw(box, x, y);
        // In the mask black means opaque. The border opacity set above still applies, so the ring
        // is blended with the shadow's level and the fill goes to 0.
        box.FillColor = box.BorderColor = Qt::black;
        whole->drawIntoMask(box, x, y);
        // Has to come after both the image and the mask are finished: it looks for pure white in
        // the image and overrides whatever level the passes left there.
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                if ((whole->image.pixel(col, row) & 0xFFFFFFu) == 0xFFFFFFu)
                    whole->setMaskPixel(col, row, 255);
        // Compares all pixels, also those that the mask hides.
        QCOMPARE(drawn->image, whole->image);
        QCOMPARE(drawn->mask, whole->mask);
    }

    void oddAndSmallSizes()
    {
        const PicturePtr odd = DrawBackground(settings([](BackgroundSettings& s) {
            s.width = 301;
            s.height = 151;
        }));
        // At 301 by 151 the box is 291 by 131 and covers columns 5 to 295 and rows 5 to 135. The
        // checks on both sides of each edge would catch a half pixel rounded the wrong way.
        QCOMPARE(odd->width(), 301);
        QCOMPARE(odd->height(), 151);
        QCOMPARE(maskLevel(odd, 4, 70), 255);
        QCOMPARE(maskLevel(odd, 5, 70), 23);
        QCOMPARE(maskLevel(odd, 295, 70), 23);
        QCOMPARE(maskLevel(odd, 296, 70), 255);
        QCOMPARE(maskLevel(odd, 150, 4), 255);
        QCOMPARE(maskLevel(odd, 150, 5), 23);
        QCOMPARE(maskLevel(odd, 150, 142), 120);   // the band's last row: 151 - 9
        QCOMPARE(maskLevel(odd, 150, 143), 255);

        // Too small for a box: a picture all transparent.
        const PicturePtr tiny = DrawBackground(settings([](BackgroundSettings& s) { s.width = s.height = 5; }));
        QCOMPARE(tiny->width(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(alpha(tiny->composed(), x, y), 0);
    }

    // The sizes are double, so even 1e12 reaches the drawing code unchanged. Converting a double
    // that an int cannot hold is undefined in C++, so such a value has to be refused before any
    // conversion.
    void impossibleSizes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("width 0") << 0.0 << 300.0;
        QTest::newRow("height 0") << 300.0 << 0.0;
        QTest::newRow("negative") << -5.0 << 300.0;
        QTest::newRow("too large to allocate") << 9999999.0 << 9999999.0;
        QTest::newRow("beyond any int") << 1e12 << 10.0;
    }

    void impossibleSizes()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        // PlatformFailure is the expected type; another exception, or a normal return, fails the
        // test.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, DrawBackground(settings([&](BackgroundSettings& s) {
            s.width = width;
            s.height = height;
        })));
    }

    // The number at the start of the text counts, blanks before it are skipped and the rest is
    // ignored. Text without a number gives 0, which as a width or height is one of the impossible
    // sizes.
    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "300" << 300.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks around") << " 12  " << 12.0;
        QTest::newRow("sign") << "-5" << -5.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("trailing text") << "3-4" << 3.0;
        QTest::newRow("fraction") << "1.5x" << 1.5;
        QTest::newRow("no number") << "abc" << 0.0;
    }

    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(leadingNumber(text), value);
    }

    // In these rows each side of the preview is the smaller of the saved side and 150: 2000 by 1
    // gives 150 by 1, and 100 by 3000 gives 100 by 150.
    void previews_data()
    {
        QTest::addColumn<QSize>("saved");
        QTest::addColumn<QSize>("preview");
        QTest::newRow("square: scaled to 150 by 150") << QSize(300, 300) << QSize(150, 150);
        QTest::newRow("small: top-left of the scaled copy") << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("wide: cut at the canvas") << QSize(2000, 500) << QSize(150, 150);
        QTest::newRow("tall and narrow") << QSize(100, 3000) << QSize(100, 150);
        QTest::newRow("one row") << QSize(2000, 1) << QSize(150, 1);
    }

    void previews()
    {
        QFETCH(QSize, saved);
        QFETCH(QSize, preview);
        const PicturePtr picture = DrawBackground(settings([&](BackgroundSettings& s) {
            s.width = saved.width();
            s.height = saved.height();
        }));
        const PicturePtr shown = DrawPreview(*picture);
        QCOMPARE(shown->image.size(), preview);
        QCOMPARE(shown->Transparent, 1);
    }

    void previewShowsTheScaledPicture()
    {
        const PicturePtr shown = DrawPreview(*DrawBackground(BackgroundSettings{}));
        const QImage image = shown->composed();
        QCOMPARE(alpha(image, 0, 0), 0);              // the transparent margin
        // The box's centre (150, 145) lands near (75, 72) in the half-size copy.
        QCOMPARE(alpha(image, 75, 72), 255);          // the box's centre, halved
        QCOMPARE(image.pixel(75, 72) & 0xFFFFFFu, kFill);
        // A 100 by 100 picture: the top-left 100 by 100 of its 150 by 150 copy, so the box
        // still fills the last column and its right edge (column 94, scaled 1.5 times) is cut off.
        const PicturePtr small = DrawPreview(*DrawBackground(settings([](BackgroundSettings& s) {
            s.width = s.height = 100;
        })));
        // Preview pixel (99, 50) shows about column 66 and row 33 of the original (99 / 1.5 and 50
        // / 1.5). Both lie inside the box, which covers columns 5 to 94 and rows 5 to 84.
        QCOMPARE(alpha(small->composed(), 99, 50), 255);
    }

    void previewTexts()
    {
        // The text gives the size of the saved picture, not of its preview, which is at most 150
        // by 150 in the rows above.
        QCOMPARE(previewText("Default.png", 300, 300), QString("name: Default.png\nsize: 300 by 300"));
        QCOMPARE(previewText("Image.png", 200, 9999), QString("name: Image.png\nsize: 200 by 9999"));
    }
};

// The class is defined in a .cpp file with Q_OBJECT, so its moc output has to be included here,
// after the class definition.
QB_REGISTER_TEST(BackgroundDrawingTest)
#include "BackgroundDrawingTest.moc"
