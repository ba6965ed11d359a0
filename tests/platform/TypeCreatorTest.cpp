// Type and creator codes in extended attributes.
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Checks that type and creator codes survive being set, read and copied, and what happens where
// they cannot be stored or read. initTestCase first finds out whether the temporary folder's file
// system takes user attributes at all. The tests then share one folder for the whole run, so each
// uses file names of its own. Reading is expected to answer an empty code on trouble, while
// setting a code on a missing file throws.
class TypeCreatorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // Opening an existing file this way empties it but leaves its extended attributes, so a name
    // used twice would bring its old codes along.
    QString file(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    // A skip in initTestCase skips the tests of the whole class. The attribute is really written,
    // since support depends on the file system below the folder.
    void initTestCase()
    {
        const QString probe = file("probe");
        if (::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) != 0)
            QSKIP("no extended attributes here");
    }

    void setReadAndCopy()
    {
        const QString a = file("a.png");
        const QString b = file("b.png");
        // A fresh file has no codes, and that reads as an empty array, not as a failure.
        QCOMPARE(TypeCreator::type(a), QByteArray());
        QCOMPARE(TypeCreator::creator(a), QByteArray());
        TypeCreator::set(a, "PNGf", "prvw");
        QCOMPARE(TypeCreator::type(a), QByteArray("PNGf"));
        QCOMPARE(TypeCreator::creator(a), QByteArray("prvw"));
        TypeCreator::copy(a, b);
        QCOMPARE(TypeCreator::type(b), QByteArray("PNGf"));
        QCOMPARE(TypeCreator::creator(b), QByteArray("prvw"));
    }

    // An empty argument means "leave this code alone". The type stays TEXT while the creator
    // changes from ttxt to R*ch.
    void emptyCodeLeavesTheOldOne()
    {
        const QString a = file("c.txt");
        TypeCreator::set(a, "TEXT", "ttxt");
        TypeCreator::set(a, "", "R*ch");
        QCOMPARE(TypeCreator::type(a), QByteArray("TEXT"));
        QCOMPARE(TypeCreator::creator(a), QByteArray("R*ch"));
    }

    void linksAndMissingFilesAreQuiet()
    {
        const QString target = file("target");
        const QString link = dir_.filePath("link");
        QVERIFY(QFile::link(target, link));
        TypeCreator::set(link, "TEXT", "ttxt");   // a link keeps no codes: skipped, not followed
        // Had the call followed the link, the target would now carry TEXT.
        QCOMPARE(TypeCreator::type(target), QByteArray());
        QCOMPARE(TypeCreator::type(link), QByteArray());
        QCOMPARE(TypeCreator::type(dir_.filePath("missing")), QByteArray());
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, TypeCreator::set(dir_.filePath("missing"), "TEXT", "ttxt"));
    }

    // A code that cannot be read is no code, as a missing one is: a file of another user that the
    // user may not read, or one in another user's folder, answers none, and a copy from it
    // carries none; nothing throws.
    void unreadableCodesAreNone_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("lockFolder");   // the folder is another user's, closed to others
        QTest::newRow("file of mode 0") << "Open" << false;
        QTest::newRow("file in another user's folder") << "Private" << true;
    }
    void unreadableCodesAreNone()
    {
        QFETCH(QString, folder);
        QFETCH(bool, lockFolder);
        if (lockFolder)
            QB_NEEDS_ROOT("give a folder to another user");
        const QString place = dir_.filePath(folder);
        QVERIFY(QDir().mkpath(place));
        const QString path = place + "/photo.png";
        QFile(path).open(QIODevice::WriteOnly);
        // The codes are written and read back while the file is still open to the user. An empty
        // answer later can then mean nothing but the lost access.
        TypeCreator::set(path, "PNGf", "prvw");
        QCOMPARE(TypeCreator::type(path), QByteArray("PNGf"));
        // What gets closed differs by row: the folder with mode 0700 and a new owner, or the file
        // itself with mode 0. Changing the owner needs root, hence the earlier requirement.
        const QByteArray native = QFile::encodeName(lockFolder ? place : path);
        QCOMPARE(::chmod(native.constData(), lockFolder ? 0700 : 0), 0);
        if (lockFolder)
            QCOMPARE(::chown(native.constData(), 4242, 4242), 0);
        // Made outside the closed folder, so that copying to it can fail on the source side alone.
        const QString copy = file(folder + "-copy.png");

        const TestFiles::PermissionsHeld held;
        // Really tries to open the file instead of judging by the mode, because a privileged
        // process gets past mode 0. Without the skip the empty codes expected below would not hold
        // there.
        const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            QSKIP("this process passes every permission: no file is closed to it");
        }
        QCOMPARE(TypeCreator::type(path), QByteArray());
        QCOMPARE(TypeCreator::creator(path), QByteArray());
        TypeCreator::copy(path, copy);
        QCOMPARE(TypeCreator::type(copy), QByteArray());
        QCOMPARE(TypeCreator::creator(copy), QByteArray());
    }
};

QB_REGISTER_TEST(TypeCreatorTest)
#include "TypeCreatorTest.moc"
