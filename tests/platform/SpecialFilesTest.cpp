// Reading takes regular files only and never without end: a named pipe or a device is refused
// without being waited on, and a whole-file read stops at its limit. A read that waited or ran
// on would hang this test: ctest's timeout for it (tests/CMakeLists.txt) is the watchdog.
#include "support/TestRegistry.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

class SpecialFilesTest : public QObject {
    Q_OBJECT

private:
    static void make(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static int failureCode(const std::function<void()>& read)
    {
        try {
            read();
        } catch (const PlatformFailure& failure) {
            return failure.code();
        }
        return 0;
    }

private slots:
    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("made");   // what the path "it" is
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link:pipe";
        QTest::newRow("link to /dev/zero") << "link:/dev/zero";
        QTest::newRow("link to /dev/urandom") << "link:/dev/urandom";
        QTest::newRow("folder") << "folder";
    }

    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, made);
        QTemporaryDir dir;
        const QString it = dir.filePath("it");
        const QString pipe = dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        if (made == "folder")
            QVERIFY(QDir(dir.path()).mkdir("it"));
        else if (made == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(it).constData(), 0600) == 0);
        else
            QVERIFY(QFile::link(made.mid(5) == "pipe" ? pipe : made.mid(5), it));

        QVERIFY(failureCode([&] { Files::read(it); }) != 0);
        QVERIFY(failureCode([&] { Files::readStart(it, 64); }) != 0);
    }

    // A whole read is refused past its limit, never cut short; the start of a file is read up
    // to the size asked.
    void wholeReadsHaveALimit()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("hundred");
        make(file, QByteArray(100, 'x'));
        QCOMPARE(Files::read(file, 100), QByteArray(100, 'x'));
        QCOMPARE(failureCode([&] { Files::read(file, 99); }), EFBIG);
        QCOMPARE(Files::readStart(file, 10), QByteArray(10, 'x'));

        // A sparse file one byte past the program's limit: refused before anything is read.
        const QString huge = dir.filePath("huge");
        make(huge, QByteArray());
        QVERIFY(::truncate(QFile::encodeName(huge).constData(), Files::ReadLimit + 1) == 0);
        QCOMPARE(failureCode([&] { Files::read(huge); }), EFBIG);
        QCOMPARE(Files::readStart(huge, 4), QByteArray(4, '\0'));
    }

    // A regular file may hold more than its size says (/proc's files say 0): the limit holds all
    // the same.
    void theLimitHoldsWhereTheSizeSaysNothing()
    {
        const QString status = QStringLiteral("/proc/self/status");
        struct stat st;
        if (::stat(QFile::encodeName(status).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
            QSKIP("no /proc here");
        QVERIFY(Files::read(status).size() > 16);
        QCOMPARE(failureCode([&] { Files::read(status, 16); }), EFBIG);
    }
};

QB_REGISTER_TEST(SpecialFilesTest)
#include "SpecialFilesTest.moc"
