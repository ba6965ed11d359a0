// Where things are, and the move into the Trash.
#include "support/TestRegistry.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the folder lookups, the writeability test and the Trash of Places on the real file
// system. The answers hang on process-wide state: XDG_DATA_HOME, HOME, the working folder and the
// layout given to setTestLayout. A test sets what it needs first and calls Places afterwards; the
// Trash tests point XDG_DATA_HOME into their own QTemporaryDir, so the user's Trash stays out of
// play. Qt Test runs init and cleanup around each test function and data row, and these restore
// everything but HOME, which the one test that changes it restores itself.
class PlacesTest : public QObject {
    Q_OBJECT

private:
    // Taken in init and put back in cleanup, so a test may change the variable and return early on
    // a failed check without harm to the next one.
    QByteArray savedDataHome_;
    QString savedWorkingFolder_;

    // QVERIFY returns from the function it stands in, so a failed open is reported but ends just
    // this helper; the calling test runs on. Folders on the way to the path must exist already.
    static void make(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void init()
    {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        savedWorkingFolder_ = QDir::currentPath();
    }

    // Runs after the test's QTemporaryDir is gone, and with it perhaps the folder the process
    // stood in. The step back to the saved folder gives later tests a working folder that exists.
    void cleanup()
    {
        qputenv("XDG_DATA_HOME", savedDataHome_);
        QDir::setCurrent(savedWorkingFolder_);
        Places::setTestLayout(std::nullopt);
    }

    void realAnswers()
    {
        QCOMPARE(Places::applicationFolder(), QCoreApplication::applicationDirPath());
        QCOMPARE(Places::home(), QDir::cleanPath(qEnvironmentVariable("HOME")));
        QCOMPARE(Places::desktop(), Places::home() + "/Desktop");
        // The root comes first in the list. Further volumes may be missing altogether, and the
        // loop then checks nothing; those present must be mounted below /media or /run/media.
        const QStringList volumes = Places::volumes();
        QVERIFY(!volumes.isEmpty());
        QCOMPARE(volumes.first(), QStringLiteral("/"));
        for (int i = 1; i < volumes.size(); ++i)
            QVERIFY(volumes[i].startsWith("/media/") || volumes[i].startsWith("/run/media/"));
    }

    void testLayoutOverrides()
    {
        QTemporaryDir dir;
        // The fields in order: application folder, home, volumes and the answer for whether the
        // application folder can be written.
        Places::setTestLayout(Places::TestLayout{dir.filePath("app"), dir.filePath("home"),
                                                 {dir.filePath("vol0"), dir.filePath("vol1")}, false});
        QCOMPARE(Places::applicationFolder(), dir.filePath("app"));
        QCOMPARE(Places::home(), dir.filePath("home"));
        QCOMPARE(Places::desktop(), dir.filePath("home/Desktop"));
        QCOMPARE(Places::volumes(), (QStringList{dir.filePath("vol0"), dir.filePath("vol1")}));
        // The folder is really made, and the user could write to it. The "no" that follows can
        // therefore come from the layout alone, not from a missing folder.
        QVERIFY(QDir(dir.path()).mkdir("app"));
        QVERIFY(!Places::isWriteable(dir.filePath("app")));   // the layout's answer
        QVERIFY(Places::isWriteable(dir.path()));              // other folders: really tried

        // Fields left empty fall back one by one: the home is still given here, while the
        // application folder and the volumes are the real ones again.
        Places::setTestLayout(Places::TestLayout{{}, dir.filePath("home"), {}, std::nullopt});
        QCOMPARE(Places::applicationFolder(), QCoreApplication::applicationDirPath());   // empty field: real
        QCOMPARE(Places::volumes().first(), QStringLiteral("/"));
    }

    void writeableIsTried()
    {
        QTemporaryDir dir;
        QVERIFY(Places::isWriteable(dir.path()));
        QVERIFY(!Places::isWriteable(dir.filePath("missing")));
        make(dir.filePath("file"));
        QVERIFY(!Places::isWriteable(dir.filePath("file")));
        // The trial must clean up after itself: after the calls above, hidden entries included,
        // the folder holds nothing but the file made here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"file"});
        // The proc file system takes no new files, not even from root, so this "no" holds
        // whichever user runs the test.
        QVERIFY(!Places::isWriteable("/proc/self"));
    }

    void moveToTrash_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::newRow("data folder exists") << true;
        QTest::newRow("data folder missing") << false;
    }

    void moveToTrash()
    {
        QFETCH(bool, dataFolderExists);
        QTemporaryDir dir;
        const QString dataHome = dir.filePath("share");
        // Without this step the move has to make the data folder as well as the Trash folders
        // below it.
        if (dataFolderExists)
            QVERIFY(QDir().mkpath(dataHome));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QVERIFY(QDir(dir.path()).mkdir("work"));
        QDir::setCurrent(dir.filePath("work"));   // where a failed move would leave "files"

        QVERIFY(QDir(dir.path()).mkpath("widget/Images"));
        make(dir.filePath("widget/page.html"), "page");
        make(dir.filePath("widget/Images/a.png"), "png");

        const QString trashedFile = Places::moveToTrash(dir.filePath("widget/page.html"));
        const QString trashedFolder = Places::moveToTrash(dir.filePath("widget/Images"));

        // canonicalFilePath is empty for a path that does not exist, so the next check proves that
        // the move made the folder. Canonical paths are compared because the temporary folder may
        // itself be reached through a link.
        const QString files = QFileInfo(dataHome + "/Trash/files").canonicalFilePath();
        QVERIFY(!files.isEmpty());
        QCOMPARE(QFileInfo(trashedFile).canonicalPath(), files);
        QCOMPARE(QFileInfo(trashedFolder).canonicalPath(), files);
        QCOMPARE(Files::read(trashedFile), QByteArray("page"));
        // The folder went over whole: its content is found below the new path.
        QCOMPARE(Files::read(trashedFolder + "/a.png"), QByteArray("png"));
        QVERIFY(!Files::exists(dir.filePath("widget/page.html")));
        QVERIFY(!Files::exists(dir.filePath("widget/Images")));
        QVERIFY(!QFileInfo::exists(dir.filePath("work/files")));
        QVERIFY(QFileInfo(dataHome + "/Trash/info").isDir());
    }

    // Two files of one name from one place must both survive in the Trash. The contents tell them
    // apart: had the second move replaced the first entry, reading the first path could not give
    // "first".
    void sameNameTwice()
    {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        make(dir.filePath("a.txt"), "first");
        const QString first = Places::moveToTrash(dir.filePath("a.txt"));
        make(dir.filePath("a.txt"), "second");
        const QString second = Places::moveToTrash(dir.filePath("a.txt"));
        QVERIFY(first != second);
        QCOMPARE(Files::read(first), QByteArray("first"));
        QCOMPARE(Files::read(second), QByteArray("second"));
    }

    // Nothing lies at the path, so the move has to report a PlatformFailure instead of returning a
    // path.
    void missingItemThrows()
    {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Places::moveToTrash(dir.filePath("missing")));
    }

    // The data folder is fine here, but a plain file holds the name Trash, so no folders can be
    // made below it. The move must throw before the item is touched.
    void trashThatCannotBeMadeThrowsAndKeepsTheItem()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("share"));
        make(dir.filePath("share/Trash"), "a file where the Trash folder should be");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        QVERIFY(QDir(dir.path()).mkdir("work"));
        QDir::setCurrent(dir.filePath("work"));
        make(dir.filePath("keep.txt"), "keep");
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Places::moveToTrash(dir.filePath("keep.txt")));
        QCOMPARE(Files::read(dir.filePath("keep.txt")), QByteArray("keep"));
        // The working folder was empty before the move. Anything found in it now, hidden entries
        // included, would be the item or a Trash folder put at a relative path.
        QVERIFY(QDir(dir.filePath("work")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // One level higher than the test before: here the data folder itself cannot be made, since its
    // parent is a plain file. This fails for root as well, so the test does not depend on
    // permissions.
    void unusableDataFolderThrowsAndKeepsTheItem()
    {
        QTemporaryDir dir;
        make(dir.filePath("blocker"));   // the data folder cannot be made below a file
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("blocker/share")));
        make(dir.filePath("keep.txt"), "keep");
        QVERIFY(QDir(dir.path()).mkdir("work"));
        QDir::setCurrent(dir.filePath("work"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Places::moveToTrash(dir.filePath("keep.txt")));
        QCOMPARE(Files::read(dir.filePath("keep.txt")), QByteArray("keep"));
        QVERIFY(!QFileInfo::exists(dir.filePath("work/files")));
    }
    // A link goes into the Trash itself, whatever it leads to, and its target stays as it was.
    void linksGoToTheTrashThemselves_data()
    {
        QTest::addColumn<QString>("leadsTo");   // "folder", "file" or "" for a dangling link
        QTest::newRow("link to a folder") << "folder";
        QTest::newRow("link to a file") << "file";
        QTest::newRow("dangling link") << "";
    }
    void linksGoToTheTrashThemselves()
    {
        QFETCH(QString, leadsTo);
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        QVERIFY(QDir(dir.path()).mkpath("outside/folder"));
        make(dir.filePath("outside/folder/inner.txt"), "inner");
        make(dir.filePath("outside/file"), "target");
        QVERIFY(QDir(dir.path()).mkdir("widget"));
        // The dangling row leads to outside/none, which is not made. The other rows lead to
        // outside/folder or outside/file.
        const QString target = dir.filePath("outside/" + (leadsTo.isEmpty() ? QStringLiteral("none") : leadsTo));
        QVERIFY(QFile::link(target, dir.filePath("widget/link")));

        const QString trashed = Places::moveToTrash(dir.filePath("widget/link"));
        QVERIFY(!Files::exists(dir.filePath("widget/link")));
        QVERIFY(Files::isSymLink(trashed));
        // The link must keep the target it was made with. Reading through it would not show this
        // for the dangling row, so the stored target is compared.
        QCOMPARE(QFileInfo(trashed).symLinkTarget(), target);
        QCOMPARE(Files::parent(trashed), dir.filePath("share/Trash/files"));
        // Both possible targets are checked in each row. A move that followed the link would have
        // taken one of them away.
        QCOMPARE(Files::read(dir.filePath("outside/folder/inner.txt")), QByteArray("inner"));
        QCOMPARE(Files::read(dir.filePath("outside/file")), QByteArray("target"));
    }

    // A name that is not UTF-8 goes to the Trash under its own bytes; its record names the
    // place it came from, byte for byte (percent-encoded).
    void namesAreBytesInTheTrash()
    {
        QTemporaryDir dir;
        // Declared after dir and so destroyed before it, also when a failed check returns early.
        // The error_code overload of remove_all reports failure without throwing, which matters
        // inside a destructor.
        struct RemovedAtEnd {   // QTemporaryDir cannot remove names that are not UTF-8
            QByteArray path;
            ~RemovedAtEnd()
            {
                std::error_code ignored;
                std::filesystem::remove_all(path.toStdString(), ignored);
            }
        } sweep{QFile::encodeName(dir.path())};
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        // The record is compared with the canonical path below, so the item is named by it from
        // the start.
        const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath());
        // The byte E9 followed by a dot is no valid UTF-8. The file is made with fopen because
        // that takes the bytes as they are, with no conversion through QString.
        const QByteArray item = folder + "/caf\xE9.js";
        FILE* file = std::fopen(item.constData(), "wb");
        QVERIFY(file);
        std::fputs("js", file);
        std::fclose(file);

        const QString trashed = Places::moveToTrash(Files::fromBytes(item));
        QCOMPARE(Files::toBytes(trashed), QFile::encodeName(dir.filePath("share/Trash/files/")) + "caf\xE9.js");
        QCOMPARE(Files::read(trashed), QByteArray("js"));
        struct stat st;
        // Asks the system with the raw bytes, so the check does not lean on the conversion under
        // test.
        QVERIFY(::lstat(item.constData(), &st) != 0);
        const QByteArray record = Files::read(dir.filePath("share/Trash/info/") + Files::fromBytes("caf\xE9.js.trashinfo"));
        // The slash is exempt from the encoding, so the name ends in caf%E9.js and the folders
        // stay readable. The date changes from run to run, hence a comparison of the start alone.
        QVERIFY2(record.startsWith("[Trash Info]\nPath=" + item.toPercentEncoding("/") + "\nDeletionDate="), record.constData());
    }

    // A name at the system's length limit (255 bytes) goes to the Trash: where its record's name
    // (the name and ".trashinfo") would be too long, the Trash entry gets a shorter name of its
    // own, and the record keeps the whole original path.
    void namesAtTheLengthLimitGoToTheTrash_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("times");   // the same name trashed this many times
        QTest::addColumn<bool>("ownName");   // the first Trash entry has the item's name
        // The ending ".trashinfo" takes 10 bytes. 242 + 3 = 245 bytes leave the record at exactly
        // 255, while the next row, at 246, would need 256 and so gets a shorter entry name.
        QTest::newRow("245 bytes: its record just fits") << QByteArray(242, 'a') + ".js" << 1 << true;
        QTest::newRow("246 bytes") << QByteArray(243, 'b') + ".js" << 1 << false;
        QTest::newRow("255 bytes") << QByteArray(252, 'c') + ".js" << 1 << false;
        QTest::newRow("255 bytes, twice") << QByteArray(252, 'd') + ".js" << 2 << false;
        // 125 letters of two bytes make 250, and "ee.js" brings the name to 255. A cut at an
        // arbitrary byte could split a letter here.
        QTest::newRow("255 bytes of two-byte letters") << QByteArray("\xC3\xA9").repeated(125) + "ee.js" << 1 << false;
    }
    void namesAtTheLengthLimitGoToTheTrash()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, times);
        QFETCH(bool, ownName);
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        const QString folder = QDir(dir.path()).canonicalPath();
        const QString item = folder + '/' + Files::fromBytes(name);
        QStringList trashed;
        for (int i = 1; i <= times; ++i) {
            // The content is the round's number, so the entries can be told apart later. The item
            // must be gone after each move, or the next write would not make a new file.
            Files::write(item, QByteArray::number(i));
            trashed << Places::moveToTrash(item);
            QVERIFY(!Files::exists(item));
        }
        const QString files = dir.filePath("share/Trash/files");
        // As many entries as moves: no entry replaced another and nothing extra was left behind.
        QCOMPARE(Entries::names(files).size(), times);
        for (int i = 1; i <= times; ++i) {
            const QString entry = trashed[i - 1];
            QCOMPARE(Files::parent(entry), files);
            QCOMPARE(Files::read(entry), QByteArray::number(i));
            QVERIFY(Files::toBytes(Files::name(entry)).size() + 10 <= 255);
            // The record is found by the name of the entry, not of the item. For shortened names
            // this pairing is what leads back to the original path inside the record.
            const QByteArray record = Files::read(dir.filePath("share/Trash/info/") + Files::name(entry) + ".trashinfo");
            QVERIFY2(record.startsWith("[Trash Info]\nPath=" + Files::toBytes(item).toPercentEncoding("/") + "\nDeletionDate="),
                     record.constData());
        }
        QCOMPARE(Files::toBytes(Files::name(trashed[0])) == name, ownName);
        // Cut between letters, never inside one.
        for (const QString& entry : trashed)
            QCOMPARE(Files::shown(Files::name(entry)), Files::name(entry));
    }

    // Without $HOME the home is the user database's; without either there is none (never "/").
    void homeWithoutHOME_data()
    {
        QTest::addColumn<bool>("unset");
        QTest::addColumn<QString>("account");   // null: the real user database
        QTest::addColumn<QString>("expected");  // null: the real database's answer
        QTest::newRow("empty HOME, real database") << false << QString() << QString();
        QTest::newRow("unset HOME, real database") << true << QString() << QString();
        QTest::newRow("empty HOME, database home") << false << "/srv/people/ann" << "/srv/people/ann";
        QTest::newRow("empty HOME, no database home") << false << "" << "";
        QTest::newRow("unset HOME, no database home") << true << "" << "";
    }
    void homeWithoutHOME()
    {
        QFETCH(bool, unset);
        QFETCH(QString, account);
        QFETCH(QString, expected);
        const QByteArray savedHome = qgetenv("HOME");
        // Unset and empty are separate cases for the environment, and Places must treat both as
        // having no home.
        if (unset)
            qunsetenv("HOME");
        else
            qputenv("HOME", "");
        // Tests for null, not for empty: the rows without a database home need their empty account
        // to reach the layout.
        if (!account.isNull()) {
            Places::TestLayout layout;
            layout.accountHome = account;
            Places::setTestLayout(layout);
        }
        QString real;
        // getpwuid returns null when the user has no entry; real then stays empty, and so must the
        // home.
        if (const passwd* entry = ::getpwuid(::getuid()))
            real = QDir::cleanPath(QFile::decodeName(entry->pw_dir));
        // Both answers are taken while HOME is still changed, and HOME is restored before the
        // first check. A failing check returns at once, and cleanup does not restore this
        // variable.
        const QString home = Places::home();
        const QString desktop = Places::desktop();
        qputenv("HOME", savedHome);
        QCOMPARE(home, expected.isNull() ? real : expected);
        QVERIFY(home != QLatin1String("/") || real == QLatin1String("/"));
        // Without a home there is no desktop either; plain joining would give "/Desktop".
        QCOMPARE(desktop, home.isEmpty() ? QString() : home + "/Desktop");
    }
};

QB_REGISTER_TEST(PlacesTest)
#include "PlacesTest.moc"
