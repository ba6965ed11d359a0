// The feature tests, icons of files and the picture test by content.
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/SystemInfo.h"
#include "platform/SystemState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Checks what SystemInfo and SystemState tell about the machine and about files. The file tests
// make their entries in a fresh QTemporaryDir and ask by path, for icons and masks as well as for
// whether the content is a picture. pngBytes supplies a genuine picture that needs no file in the
// source tree. The state test works on shared things such as the beep counter and the clipboard,
// so it compares with a value taken beforehand or set by itself.
class SystemInfoTest : public QObject {
    Q_OBJECT

private:
    static void make(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // QBuffer writes straight into the byte array, so the array holds the encoded picture once
    // save returns.
    static QByteArray pngBytes()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private slots:
    void featureTests()
    {
        const auto menu = SystemInfo::gestalt("menu");
        // The answer is optional; this check returns on an empty one, so the dereference below is
        // reached with a value in place.
        QVERIFY(menu.has_value());
        QVERIFY((*menu & 2) > 0);
        QVERIFY(!SystemInfo::gestalt("sysv").has_value());
        QVERIFY(SystemInfo::quickTimePresent());
        QVERIFY(SystemInfo::quickTimeCrossFadeAvailable());
    }

    void iconsAndMasks()
    {
        QTemporaryDir dir;
        make(dir.filePath("page.html"), "<html>");
        QVERIFY(QDir(dir.path()).mkdir("Images"));
        // A file, a folder and a path where nothing exists: even the last must give an icon and a
        // mask of the full size.
        for (const QString& name : {QStringLiteral("page.html"), QStringLiteral("Images"), QStringLiteral("missing.xyz")}) {
            const QImage icon = SystemInfo::iconImage(dir.filePath(name), 16);
            const QImage mask = SystemInfo::iconMask(dir.filePath(name), 16);
            QCOMPARE(icon.size(), QSize(16, 16));
            QCOMPARE(icon.format(), QImage::Format_ARGB32);
            QCOMPARE(mask.size(), QSize(16, 16));
            // In numbers: alpha 255 in the icon asks for gray 0 in the mask, alpha 0 for gray 255,
            // and alpha 100 for 155.
            QVERIFY(mask.isGrayscale());
            // The mask is the icon's transparency: black where the icon is opaque.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(qGray(mask.pixel(x, y)), 255 - qAlpha(icon.pixel(x, y)));
        }
    }

    // Every one of many files gets an icon and a mask (their speed is bench_filelist's).
    void iconsForTwoThousandFiles()
    {
        QTemporaryDir dir;
        // The endings are dealt out by i % 8, so 250 files get each one. The empty ending leaves a
        // name that closes with a dot, as in "file7.".
        const char* endings[] = {"html", "js", "css", "png", "plist", "txt", "strings", ""};
        for (int i = 0; i < 2000; ++i)
            make(dir.filePath(QStringLiteral("file%1.%2").arg(i).arg(endings[i % 8])), "x");
        const QStringList listed = Entries::paths(dir.path());
        QCOMPARE(listed.size(), 2000);
        // Counts one for an icon and one for a mask, so 2000 files must reach 4000.
        int made = 0;
        for (const QString& path : listed) {
            made += !SystemInfo::iconImage(path, 16).isNull();
            made += !SystemInfo::iconMask(path, 16).isNull();
        }
        QCOMPARE(made, 4000);
    }

    // Name and content disagree in two rows, and the content has to win both times. The XBM row
    // matters because that picture format is itself C source, so an image reader may well accept
    // an ordinary header.
    void pictureByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("picture");
        QTest::newRow("png") << "a.png" << pngBytes() << true;
        QTest::newRow("png named as text") << "a.txt" << pngBytes() << true;
        QTest::newRow("text named png") << "b.png" << QByteArray("not a picture") << false;
        QTest::newRow("empty") << "c.gif" << QByteArray() << false;
        QTest::newRow("C source that looks like XBM") << "d.h"
            << QByteArray("#define icon_width 2\n#define icon_height 2\nstatic char icon_bits[] = {0x00, 0x00};\n") << false;
        QTest::newRow("script") << "e.js" << QByteArray("function f() { return 1; }") << false;
    }

    void pictureByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, picture);
        QTemporaryDir dir;
        make(dir.filePath(name), bytes);
        QCOMPARE(SystemInfo::isPictureFile(dir.filePath(name)), picture);
    }

    // Paths without file content to look at answer false instead of failing.
    void foldersAndMissingAreNoPictures()
    {
        QTemporaryDir dir;
        QVERIFY(!SystemInfo::isPictureFile(dir.path()));
        QVERIFY(!SystemInfo::isPictureFile(dir.filePath("missing.png")));
    }

    void systemState()
    {
        // Earlier tests in the process may have beeped, so the increase is checked and not the
        // total.
        const int before = SystemState::beepCount();
        SystemState::beep();
        SystemState::beep();
        QCOMPARE(SystemState::beepCount(), before + 2);
        SystemState::setClipboardText("copied text");
        QCOMPARE(SystemState::clipboardText(), QStringLiteral("copied text"));
        QVERIFY(!SystemState::commandKey());
        QVERIFY(SystemState::mainScreenSize().isValid());
        // A fixed moment, with just parts of the text compared. The "15:30" sought below is
        // minutes and seconds of 10:15:30, so the long time must show seconds.
        const QDateTime when(QDate(2024, 3, 5), QTime(10, 15, 30));
        QVERIFY(SystemState::longDate(when).contains("2024"));
        QVERIFY(SystemState::longTime(when).contains("15:30"));
    }
};

QB_REGISTER_TEST(SystemInfoTest)
#include "SystemInfoTest.moc"
