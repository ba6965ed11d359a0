// Folder entries "by index from 1": one order everywhere.
#include "support/TestFiles.h"
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Fills temporary folders with files, sub-folders and links, then checks that the listing by
// names, count, paths and index agrees on one order. Tests with a _data partner run once for each
// of its rows and fetch the columns by name, so a column's name and type must match in both. A
// path that is missing or is a file gives an empty result, while a listing that breaks down or an
// index out of range must throw PlatformFailure.
class EntriesTest : public QObject {
    Q_OBJECT

private:
    // QVERIFY returns from the enclosing function on failure, so this helper has to be void; that
    // return leaves only touch, with the test already marked as failed.
    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case is ignored")
            << QStringList{"beta", "Alpha", "gamma", "Delta"} << QStringList{"Alpha", "beta", "Delta", "gamma"};
        // All three are equal without case, so bytes decide: 'R' (0x52) comes before 'r' (0x72),
        // then 'E' (0x45) before 'e' (0x65). Needs a file system that tells case apart.
        QTest::newRow("ties by bytes")
            << QStringList{"readme", "README", "ReadMe"} << QStringList{"README", "ReadMe", "readme"};
        QTest::newRow("dot-files included")
            << QStringList{"b.js", ".hidden", "a.css", ".DS_Store"} << QStringList{".DS_Store", ".hidden", "a.css", "b.js"};
        QTest::newRow("folders and files alike")
            << QStringList{"Images/", "main.html", "Info.plist", "css/"} << QStringList{"css", "Images", "Info.plist", "main.html"};
        // Digits compare as characters, so "10" precedes "9". '_' (0x5F) lies between 'A' (0x41)
        // and 'a' (0x61); "_a" before "A" therefore shows that letters compare as lower case.
        QTest::newRow("digits, underscore and blanks")
            << QStringList{"b", "_a", "10", "9", "a b", "A"} << QStringList{"10", "9", "_a", "A", "a b", "b"};
        QTest::newRow("names outside ASCII")
            << QStringList{"\xc3\xa9t\xc3\xa9", "Zeta", "\xc3\x89T\xc3\x89"} << QStringList{"Zeta", "\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"};
    }

    void order()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString& name : made) {
            // A trailing slash in "made" asks for a folder; it is cut off here and is absent from
            // "expected".
            if (name.endsWith('/'))
                QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
            else
                touch(dir.filePath(name));
        }
        QCOMPARE(Entries::names(dir.path()), expected);
        QCOMPARE(Entries::count(dir.path()), expected.size());
        QStringList paths;
        for (const QString& name : expected)
            paths << dir.path() + '/' + name;
        QCOMPARE(Entries::paths(dir.path()), paths);
        // Indexes start at 1 and the list at 0, hence i - 1.
        for (int i = 1; i <= expected.size(); ++i)
            QCOMPARE(Entries::at(dir.path(), i), paths[i - 1]);
    }

    void linksAreEntries()
    {
        QTemporaryDir dir;
        touch(dir.filePath("target"));
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("alink")));
        // "nowhere" is never made, so this entry is found only if links are listed without being
        // followed.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
        QCOMPARE(Entries::names(dir.path()), (QStringList{"alink", "dangling", "target"}));
    }

    void missingOrEmptyFolder()
    {
        QTemporaryDir dir;
        QVERIFY(Entries::names(dir.path()).isEmpty());
        QCOMPARE(Entries::count(dir.filePath("missing")), 0);
        QVERIFY(Entries::paths(dir.filePath("missing")).isEmpty());
        touch(dir.filePath("file"));
        QVERIFY(Entries::names(dir.filePath("file")).isEmpty());   // a file is no folder
    }

    // A listing that fails is a failure, never an empty folder: here a folder whose path passes
    // the system's limit (4096 bytes); the folder above it still lists.
    void failedListingThrows()
    {
        QTemporaryDir dir;
        const QByteArray level = "a-folder-nested-very-deep";
        QVERIFY(TestFiles::deepChain(QFile::encodeName(dir.path()), 170, level));
        QString deep = dir.path();
        for (int i = 0; i < 170; ++i)
            deep += '/' + QString::fromLatin1(level);
        // Each level adds 26 bytes with its slash, so 170 levels make 4420 on top of the temporary
        // path.
        QVERIFY(Files::toBytes(deep).size() > 4096);
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Entries::names(deep));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Entries::paths(deep));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Entries::count(deep));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Entries::at(deep, 1));
        QCOMPARE(Entries::names(dir.path()), QStringList{QString::fromLatin1(level)});
        // Removed here because the tree is too deep for QTemporaryDir to clear by path.
        Files::removeTree(dir.filePath(QString::fromLatin1(level)));
    }

    void indexOutsideThrows_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("zero") << 0;
        // The folder holds two files, so 3 is the first index beyond them.
        QTest::newRow("past the end") << 3;
        QTest::newRow("negative") << -1;
    }

    void indexOutsideThrows()
    {
        QFETCH(int, index);
        QTemporaryDir dir;
        touch(dir.filePath("a"));
        touch(dir.filePath("b"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Entries::at(dir.path(), index));
    }

    void tenThousandEntriesInOrder()
    {
        QTemporaryDir dir;
        // Numbers fall as i rises, so creation order is the reverse of the expected one: i = 0
        // makes "ffile09999.txt" and i = 9999 makes "Ffile00000.txt".
        for (int i = 0; i < 10000; ++i)
            touch(dir.filePath(QStringLiteral("%1file%2.txt").arg(i % 2 ? "F" : "f").arg(9999 - i, 5, 10, QLatin1Char('0'))));
        const QStringList names = Entries::names(dir.path());
        QCOMPARE(names.size(), 10000);
        QCOMPARE(names.first(), QStringLiteral("Ffile00000.txt"));
        QCOMPARE(names.last(), QStringLiteral("ffile09999.txt"));
    }
};

QB_REGISTER_TEST(EntriesTest)
#include "EntriesTest.moc"
