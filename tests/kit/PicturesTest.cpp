/*
 * Checks how numbered picture resources become shared pictures, icons and a cursor. An accessor
 * such as BARsaveWidget reads its picture on the first call and hands out the same object until
 * releaseAll empties the slots, while a failed read is not remembered. The tests follow this
 * through a running count of reads, of which they compare differences. Other tests carry the
 * pictures on into icons, where a second picture acts as the mask. The slots are emptied before
 * each test, so none depends on a picture that another one loaded.
 */
#include "TestRegistry.h"

#include "kit/Pictures.h"
#include "platform/Failure.h"

#include <QPixmap>
#include <QTest>

using Accessor = PicturePtr (*)();
// Lets a function pointer travel through a test data column, which stores its values by meta type.
// The macro has to stand outside any namespace, which is why the alias is global too.
Q_DECLARE_METATYPE(Accessor)

namespace {
// A number the resources hold no picture for.
constexpr int kMissing = 999;

// Goes through the rendered pixmap, so it sees what the icon would draw and not the picture it was
// built from.
int alphaAt(const QIcon& icon, const QSize& size, const QPoint& at)
{
    return qAlpha(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32).pixel(at));
}
}

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so every one of them starts
    // with nothing cached.
    void init() { Pictures::releaseAll(); }
    void cleanupTestCase() { Pictures::releaseAll(); }

    void readOnceAndShared()
    {
        // The count runs on across tests, so only the difference from here is meaningful.
        const int before = Pictures::resourceReads();
        const PicturePtr first = BARsaveWidget();
        const PicturePtr second = BARsaveWidget();
        QVERIFY(first);
        QCOMPARE(first.get(), second.get());
        QCOMPARE(Pictures::resourceReads() - before, 1);

        // The exit path empties the slot; the next call reads a fresh picture.
        Pictures::releaseAll();
        const PicturePtr third = BARsaveWidget();
        QVERIFY(third);
        // Comparing addresses is sound because "first" still holds the old picture: its memory
        // cannot be reused for the new one. It also shows that a released slot gives up only its
        // own share.
        QVERIFY(third.get() != first.get());
        QCOMPARE(Pictures::resourceReads() - before, 2);
    }

    void missingPictureIsReadAgain()
    {
        // This direct read comes before the count is taken, so it is not among the two expected
        // below.
        QVERIFY(!pictureResource(kMissing));

        // A slot that does not ask for transparency answers a missing picture with null. Null is
        // not cached, so two calls make two reads.
        Pictures::Slot slot(kMissing, false);
        const int before = Pictures::resourceReads();
        QVERIFY(!slot.get());
        QVERIFY(!slot.get());
        QCOMPARE(Pictures::resourceReads() - before, 2);
    }

    void missingTransparentPictureFails()
    {
        // With the flag set, a missing picture is a failure and not a null result. The second call
        // must read and throw again, so the first failure leaves no half-filled slot behind.
        Pictures::Slot slot(kMissing, true);
        const int before = Pictures::resourceReads();
        QVERIFY_THROWS_EXCEPTION(NilObjectFailure, slot.get());
        QVERIFY_THROWS_EXCEPTION(NilObjectFailure, slot.get());
        QCOMPARE(Pictures::resourceReads() - before, 2);
    }

    void transparentSetOnceAtRead()
    {
        const PicturePtr icon = QBX128();
        QVERIFY(icon);
        // The slot's flag sets Transparent on the picture it reads; an accessor without the flag,
        // such as BARhelp, leaves it at 0.
        QCOMPARE(icon->Transparent, 1);
        QCOMPARE(BARhelp()->Transparent, 0);

        // A later call hands back the cached picture untouched.
        icon->Transparent = 0;
        // The change above was made on the one shared object. It is still there, so the flag is
        // applied when the picture is read and not at each call.
        QCOMPARE(QBX128()->Transparent, 0);
        icon->Transparent = 1;
    }

    // Each row ties an accessor to its resource number, so a swapped number shows up even where
    // two pictures have the same size. Only assit and QBX128 expect Transparent to be set.
    void everyAccessor_data()
    {
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<int>("number");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("transparent");

        const QSize toolbar(32, 32), button(24, 24);
        QTest::newRow("rightAssit") << Accessor(rightAssit) << 168 << QSize(32, 32) << 0;
        QTest::newRow("leftAssit") << Accessor(leftAssit) << 169 << QSize(32, 32) << 0;
        QTest::newRow("assit") << Accessor(assit) << 170 << QSize(64, 64) << 1;
        QTest::newRow("BARhelp") << Accessor(BARhelp) << 177 << toolbar << 0;
        QTest::newRow("BARhelp1") << Accessor(BARhelp1) << 186 << toolbar << 0;
        QTest::newRow("QuillboxFlow") << Accessor(QuillboxFlow) << 187 << QSize(261, 327) << 0;
        QTest::newRow("BAR32folderUp") << Accessor(BAR32folderUp) << 189 << button << 0;
        QTest::newRow("BAR32folderadd") << Accessor(BAR32folderadd) << 190 << button << 0;
        QTest::newRow("BAR32pageadd") << Accessor(BAR32pageadd) << 191 << button << 0;
        QTest::newRow("BAR32add") << Accessor(BAR32add) << 192 << button << 0;
        QTest::newRow("BARsaveWidget1") << Accessor(BARsaveWidget1) << 199 << toolbar << 0;
        QTest::newRow("BARfolderWidget") << Accessor(BARfolderWidget) << 200 << toolbar << 0;
        QTest::newRow("BARsafari1") << Accessor(BARsafari1) << 201 << toolbar << 0;
        QTest::newRow("BARfinderWidget") << Accessor(BARfinderWidget) << 202 << toolbar << 0;
        QTest::newRow("BARsaveWidget") << Accessor(BARsaveWidget) << 203 << toolbar << 0;
        QTest::newRow("BARsafari") << Accessor(BARsafari) << 204 << toolbar << 0;
        QTest::newRow("BARfolderWidget1") << Accessor(BARfolderWidget1) << 205 << toolbar << 0;
        QTest::newRow("BARfinderWidget1") << Accessor(BARfinderWidget1) << 206 << toolbar << 0;
        QTest::newRow("BARwidetwizard") << Accessor(BARwidetwizard) << 207 << toolbar << 0;
        QTest::newRow("BARwidetwizard1") << Accessor(BARwidetwizard1) << 208 << toolbar << 0;
        QTest::newRow("BARWidgetHammar1") << Accessor(BARWidgetHammar1) << 209 << toolbar << 0;
        QTest::newRow("BARWidgetHammar") << Accessor(BARWidgetHammar) << 210 << toolbar << 0;
        // The cast is needed to choose the overload without arguments, since the C library has a
        // function named remove as well.
        QTest::newRow("remove") << Accessor(remove) << 211 << button << 0;
        QTest::newRow("BARwidetBackgroundWizard") << Accessor(BARwidetBackgroundWizard) << 212 << toolbar << 0;
        QTest::newRow("QBX128") << Accessor(QBX128) << 214 << QSize(128, 123) << 1;
    }

    void everyAccessor()
    {
        QFETCH(Accessor, accessor);
        QFETCH(int, number);
        QFETCH(QSize, size);
        QFETCH(int, transparent);

        const PicturePtr picture = accessor();
        QVERIFY(picture);
        QCOMPARE(picture->image.size(), size);
        QCOMPARE(picture->image.format(), QImage::Format_ARGB32);
        QCOMPARE(picture->Transparent, transparent);
        // A second call must give the same object, so caching is checked for each accessor in the
        // table.
        QCOMPARE(accessor().get(), picture.get());
        // The accessor serves the picture of its own number.
        const PicturePtr direct = pictureResource(number);
        QVERIFY(direct);
        // Images are compared by their pixels, so a picture read separately still counts as equal.
        QCOMPARE(direct->image, picture->image);
    }

    // A toolbar mask is grey and black exactly where its icon is opaque.
    void masksFollowTheirIcons_data()
    {
        QTest::addColumn<Accessor>("icon");
        QTest::addColumn<Accessor>("mask");
        QTest::newRow("Help") << Accessor(BARhelp) << Accessor(BARhelp1);
        QTest::newRow("Load Widget") << Accessor(BARfolderWidget) << Accessor(BARfolderWidget1);
        QTest::newRow("Save Widget") << Accessor(BARsaveWidget) << Accessor(BARsaveWidget1);
        QTest::newRow("Widget Wizard") << Accessor(BARwidetwizard) << Accessor(BARwidetwizard1);
        QTest::newRow("Widget Manager") << Accessor(BARfinderWidget) << Accessor(BARfinderWidget1);
        QTest::newRow("Preview") << Accessor(BARsafari) << Accessor(BARsafari1);
        QTest::newRow("Build & Preview") << Accessor(BARWidgetHammar) << Accessor(BARWidgetHammar1);
    }

    void masksFollowTheirIcons()
    {
        QFETCH(Accessor, icon);
        QFETCH(Accessor, mask);
        const QImage image = icon()->image;
        const QImage grey = mask()->image;
        // Sizes must agree before the loop, because it uses the icon's coordinates to read the
        // mask.
        QCOMPARE(grey.size(), image.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb m = grey.pixel(x, y);
                QVERIFY(qRed(m) == qGreen(m) && qGreen(m) == qBlue(m));
                // The mask is the inverse of the icon's alpha, with 1 allowed for rounding: alpha
                // 255 wants a grey of 0 or 1, alpha 0 wants 254 or 255, and alpha 128 wants 126 to
                // 128.
                QVERIFY2(qAbs((255 - qRed(m)) - qAlpha(image.pixel(x, y))) <= 1,
                         qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void iconWithMaskComposes()
    {
        // A two-pixel picture: its mask keeps the left pixel and leaves out the right one.
        auto icon = std::make_shared<Picture>();
        icon->image = QImage(2, 1, QImage::Format_ARGB32);
        icon->image.fill(QColor(200, 30, 30));
        auto mask = std::make_shared<Picture>();
        // A new QImage has undefined contents, so both pixels are set before use.
        mask->image = QImage(2, 1, QImage::Format_ARGB32);
        mask->image.setPixel(0, 0, qRgb(0, 0, 0));
        mask->image.setPixel(1, 0, qRgb(255, 255, 255));
        QImage composed = composeWithMask(icon, mask);
        QCOMPARE(composed.pixel(0, 0), qRgba(200, 30, 30, 255));
        QCOMPARE(qAlpha(composed.pixel(1, 0)), 0);

        // Without a mask the icon stands as it is; drawn Transparent, its white is left out.
        icon->image.setPixel(1, 0, qRgb(255, 255, 255));
        // Transparent is still 0 here, so white is an ordinary colour and stays opaque.
        QCOMPARE(qAlpha(composeWithMask(icon, nullptr).pixel(1, 0)), 255);
        icon->Transparent = 1;
        composed = composeWithMask(icon, nullptr);
        QCOMPARE(qAlpha(composed.pixel(0, 0)), 255);
        // With Transparent set to 1 the white pixel becomes clear, while the red one checked above
        // stays opaque.
        QCOMPARE(qAlpha(composed.pixel(1, 0)), 0);

        // Without an icon there is nothing to draw, so the result is a null icon even though a
        // mask is given.
        QVERIFY(iconWithMask(nullptr, mask).isNull());
    }

    void toolbarIconsWithTheirMasks()
    {
        const QSize size(32, 32);
        const QIcon help = iconWithMask(BARhelp(), BARhelp1());
        QVERIFY(!help.isNull());
        // The corner lies outside the drawn shape and the middle inside it, so one check would
        // catch a mask that is ignored and the other a mask applied the wrong way round.
        QCOMPARE(alphaAt(help, size, QPoint(0, 0)), 0);
        QCOMPARE(alphaAt(help, size, QPoint(16, 16)), 255);

        // Background Maker is its own mask: its shape and colours are kept.
        const QIcon maker = iconWithMask(BARwidetBackgroundWizard(), BARwidetBackgroundWizard());
        QCOMPARE(alphaAt(maker, size, QPoint(0, 0)), 0);
        QCOMPARE(alphaAt(maker, size, QPoint(10, 20)), 255);
        // The whole colour is compared, not just the alpha, since a picture used as its own mask
        // must not be darkened or partly cut out by its own colours.
        QCOMPARE(maker.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32).pixel(10, 20),
                 BARwidetBackgroundWizard()->image.pixel(10, 20));
    }

    void webCursorIsReadAtEveryCall()
    {
        // Unlike the pictures, the cursor has no slot: two calls cost two reads.
        const int before = Pictures::resourceReads();
        const std::optional<QCursor> first = WebCursor();
        const std::optional<QCursor> second = WebCursor();
        QCOMPARE(Pictures::resourceReads() - before, 2);
        // Both must hold a cursor before the lines below look into the first.
        QVERIFY(first && second);
        QCOMPARE(first->shape(), Qt::BitmapCursor);
        QCOMPARE(first->pixmap().size(), QSize(32, 32));
        QCOMPARE(first->hotSpot(), QPoint(12, 2));   // the finger tip

        // A number without a cursor gives an empty optional, not a default cursor.
        QVERIFY(!cursorResource(kMissing));
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included after the class, as
// the next line does.
QB_REGISTER_TEST(PicturesTest)
#include "PicturesTest.moc"
