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

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void makeFills()
    {
        const PicturePtr white = Picture::make(7, 5);
        QCOMPARE(white->width(), 7);
        QCOMPARE(white->height(), 5);
        QCOMPARE(white->image.format(), QImage::Format_ARGB32);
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
        QTest::newRow("grey mask: half") << qRgb(10, 20, 30) << 128 << 0 << 127;
        QTest::newRow("white pixel, Transparent") << qRgb(255, 255, 255) << -1 << 1 << 0;
        QTest::newRow("near white stays, Transparent") << qRgb(255, 255, 254) << -1 << 1 << 255;
        QTest::newRow("white pixel without Transparent") << qRgb(255, 255, 255) << -1 << 0 << 255;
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
            picture->mask = QImage(4, 4, QImage::Format_Grayscale8);
            picture->mask.fill(QColor(maskGrey, maskGrey, maskGrey));
        }
        picture->Transparent = transparent;
        const QImage image = picture->composed();
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(qAlpha(image.pixel(2, 2)), alpha);
        if (alpha > 0)
            QCOMPARE(image.pixel(2, 2) & 0xFFFFFF, colour & 0xFFFFFF);
    }

    void pngRoundTripKeepsTheMask()
    {
        QTemporaryDir dir;
        const PicturePtr picture = Picture::make(300, 200, QColor(40, 80, 160));
        picture->mask = QImage(300, 200, QImage::Format_Grayscale8);
        picture->mask.fill(255);   // transparent margins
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
        QCOMPARE(qGray(read->mask.pixel(0, 0)), 255);
        QCOMPARE(qGray(read->mask.pixel(150, 100)), 0);
        QCOMPARE(read->image.pixel(150, 100), qRgb(40, 80, 160));
        QCOMPARE(read->composed(), picture->composed());
    }

    void pngWithoutAlphaHasNoMask()
    {
        QTemporaryDir dir;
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
        byContent.setDecideFormatFromContent(true);
        QCOMPARE(byContent.format(), QByteArray("png"));
    }

    void saveReplacesAndKeepsCodes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Default_back.png");
        Png::save(path, *Picture::make(2, 2, Qt::red));
        const bool codes = ::setxattr(QFile::encodeName(path).constData(), "user.mac.type", "PNGf", 4, 0) == 0;
        Png::save(path, *Picture::make(4, 4, Qt::blue));
        const PicturePtr read = Png::open(path);
        QCOMPARE(read->width(), 4);
        QCOMPARE(read->image.pixel(0, 0), qRgb(0, 0, 255));
        if (codes)
            QCOMPARE(TypeCreator::type(path), QByteArray("PNGf"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void failures()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is text, not a picture");
        text.close();
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::open(dir.filePath("notes.png")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::open(dir.filePath("missing.png")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("missing/x.png"), *Picture::make(2, 2)));
        QVERIFY(QDir(dir.path()).mkdir("folder.png"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("folder.png"), *Picture::make(2, 2)));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Png::save(dir.filePath("empty.png"), Picture{}));
        QVERIFY(!QFile::exists(dir.filePath("empty.png")));
    }
};

QB_REGISTER_TEST(PictureTest)
#include "PictureTest.moc"
