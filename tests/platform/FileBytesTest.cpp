// File names are bytes: a name's bytes as text and back without loss, and every file call under
// the exact bytes of its name. Writes and copies never go through a symbolic link.
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/SystemInfo.h"
#include "platform/TypeCreator.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using TestFiles::get;
using TestFiles::isLink;
using TestFiles::put;
using TestFiles::RemovedAtEnd;

namespace {

// The tests make and look at their files with system calls on bytes: Qt's own file classes
// would decode the names they are about.
QByteArray at(const QTemporaryDir& dir, const QByteArray& name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

QString text(const QByteArray& path)
{
    return Files::fromBytes(path);
}

} // namespace

class FileBytesTest : public QObject {
    Q_OBJECT

private slots:
    // Every byte sequence comes back as it was; valid UTF-8 reads as its characters.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");   // null: only the round trip is checked
        QTest::newRow("ASCII") << QByteArray("Clock.wdgt") << QStringLiteral("Clock.wdgt");
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.js") << QString::fromUtf8("caf\xC3\xA9.js");
        QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x98\x80.txt") << QString::fromUtf8("\xF0\x9F\x98\x80.txt");
        QTest::newRow("Latin-1 byte 0xE9") << QByteArray("caf\xE9.js") << QString::fromUtf16(u"caf\xDCE9.js");
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << QString::fromUtf16(u"a\xDC80z");
        QTest::newRow("cut-off sequence at the end") << QByteArray("name\xE2\x82") << QString::fromUtf16(u"name\xDCE2\xDC82");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\xDCC0\xDCAF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB3\xA9") << QString::fromUtf16(u"\xDCED\xDCB3\xDCA9");
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString();
        QTest::newRow("every high byte") << [] {
            QByteArray all;
            for (int b = 0x80; b <= 0xFF; ++b)
                all += char(b);
            return all;
        }() << QString();
        QTest::newRow("trailing carriage return") << QByteArray("notes\r") << QStringLiteral("notes\r");
    }
    void namesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString name = Files::fromBytes(bytes);
        if (!expected.isNull())
            QCOMPARE(name, expected);
        QCOMPARE(Files::toBytes(name), bytes);
        QCOMPARE(Files::toBytes(Files::fromBytes(Files::toBytes(name))), bytes);
    }

    // Shown with a visible stand-in where the name is not UTF-8; characters stay themselves.
    void shownNames()
    {
        QCOMPARE(Files::shown(Files::fromBytes("caf\xE9.js")), QString::fromUtf16(u"caf\xFFFD.js"));
        QCOMPARE(Files::shown(Files::fromBytes("\xF0\x9F\x98\x80\xE9")), QString::fromUtf16(u"\xD83D\xDE00\xFFFD"));
        QCOMPARE(Files::shown(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    // A name holding byte 0xE9: listed, read, written, copied, made, renamed and looked at under
    // its own bytes; nothing else appears beside it.
    void everyCallUsesTheExactBytes()
    {
        QTemporaryDir dir;
        const RemovedAtEnd sweep{QFile::encodeName(dir.path())};
        QVERIFY(put(at(dir, "caf\xE9.js"), "old"));
        QVERIFY(put(at(dir, "z.js"), "z"));
        const QString name = text(at(dir, "caf\xE9.js"));

        QCOMPARE(Entries::names(dir.path()), QStringList({Files::fromBytes("caf\xE9.js"), "z.js"}));
        QCOMPARE(Entries::at(dir.path(), 1), name);
        QVERIFY(Files::exists(name));
        QVERIFY(Files::leadsToFile(name));
        QVERIFY(Files::modified(name).isValid());
        QCOMPARE(Files::read(name), QByteArray("old"));

        Files::write(name, "new");
        QCOMPARE(get(at(dir, "caf\xE9.js")), QByteArray("new"));
        Files::copyFile(name, text(at(dir, "copy\xE9")));
        QCOMPARE(get(at(dir, "copy\xE9")), QByteArray("new"));
        Files::createEmptyFile(text(at(dir, "blank\xFF")));
        QCOMPARE(get(at(dir, "blank\xFF")), QByteArray());
        Files::createFolder(text(at(dir, "F\xE9")));
        Files::rename(text(at(dir, "z.js")), text(at(dir, "F\xE9/z\xE9.js")));
        QCOMPARE(get(at(dir, "F\xE9/z\xE9.js")), QByteArray("z"));
        QCOMPARE(Files::canonical(name), Files::fromBytes(QFile::encodeName(QDir(dir.path()).canonicalPath()) + "/caf\xE9.js"));
        QCOMPARE(Entries::count(dir.path()), 4);

        TypeCreator::set(name, "TEXT", "R*ch");
        if (TypeCreator::type(name) == "TEXT")
            QCOMPARE(TypeCreator::creator(name), QByteArray("R*ch"));
    }

    // A picture named with byte 0xE9 is a picture: it opens and saves under its own name.
    void picturesUnderTheExactBytes()
    {
        QTemporaryDir dir;
        const RemovedAtEnd sweep{QFile::encodeName(dir.path())};
        const QString name = text(at(dir, "Ic\xF4ne.png"));
        PicturePtr picture = Picture::make(4, 3, Qt::red);
        Png::save(name, *picture);
        QVERIFY(get(at(dir, "Ic\xF4ne.png")).startsWith("\x89PNG"));
        QVERIFY(SystemInfo::isPictureFile(name));
        PicturePtr read = Png::open(name);
        QCOMPARE(read->width(), 4);
        QCOMPARE(read->height(), 3);
    }

    // A write never lands where a link leads: the link is replaced by the file, its target
    // stays byte for byte.
    void writeReplacesALink_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file outside") << false;
        QTest::newRow("dangling link") << true;
    }
    void writeReplacesALink()
    {
        QFETCH(bool, dangling);
        QTemporaryDir outside;
        QTemporaryDir dir;
        const QByteArray target = at(outside, "library.js");
        if (!dangling)
            QVERIFY(put(target, "precious\n"));
        QVERIFY(::symlink(target.constData(), at(dir, "main.js").constData()) == 0);

        Files::write(text(at(dir, "main.js")), "edited\n");
        QVERIFY(!isLink(at(dir, "main.js")));
        QCOMPARE(get(at(dir, "main.js")), QByteArray("edited\n"));
        QCOMPARE(get(target), dangling ? QByteArray("<missing>") : QByteArray("precious\n"));
    }

    // The mode of the file a save replaces is kept.
    void writeKeepsTheMode()
    {
        QTemporaryDir dir;
        QVERIFY(put(at(dir, "run.sh"), "#!/bin/sh\n"));
        QVERIFY(::chmod(at(dir, "run.sh").constData(), 0750) == 0);
        Files::write(text(at(dir, "run.sh")), "#!/bin/sh\nexit 0\n");
        struct stat st;
        QVERIFY(::stat(at(dir, "run.sh").constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0750);
    }

    // Copying what a link leads to: the content, under the link's name; a dangling link or a
    // link to a folder copies nothing.
    void copyContentFollowsTheLink()
    {
        QTemporaryDir outside;
        QTemporaryDir dir;
        QVERIFY(put(at(outside, "real.css"), "body {}\n"));
        QVERIFY(::symlink(at(outside, "real.css").constData(), at(outside, "style.css").constData()) == 0);
        QVERIFY(::symlink(at(outside, "none").constData(), at(outside, "gone.css").constData()) == 0);
        QVERIFY(::symlink(outside.path().toUtf8().constData(), at(outside, "folder").constData()) == 0);

        Files::copyContent(text(at(outside, "style.css")), text(at(dir, "style.css")));
        QVERIFY(!isLink(at(dir, "style.css")));
        QCOMPARE(get(at(dir, "style.css")), QByteArray("body {}\n"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyContent(text(at(outside, "gone.css")), text(at(dir, "gone.css"))));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyContent(text(at(outside, "folder")), text(at(dir, "folder"))));
        QCOMPARE(Entries::names(dir.path()), QStringList{"style.css"});
    }

    // One rule for every copy: mode and times go with the file.
    void copyKeepsModeAndTimes()
    {
        QTemporaryDir dir;
        QVERIFY(put(at(dir, "tool"), "x"));
        QVERIFY(::chmod(at(dir, "tool").constData(), 0741) == 0);
        const struct timespec times[2] = {{1000000000, 0}, {1100000000, 500}};
        QVERIFY(::utimensat(AT_FDCWD, at(dir, "tool").constData(), times, 0) == 0);
        Files::copyFile(text(at(dir, "tool")), text(at(dir, "copy")));
        struct stat st;
        QVERIFY(::stat(at(dir, "copy").constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0741);
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1100000000));
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(500));
    }

    // Which paths pass through a link below the root.
    void reachedThroughLink_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("expected");
        QTest::newRow("the root itself") << "" << false;
        QTest::newRow("a real folder") << "Images" << false;
        QTest::newRow("a file in a real folder") << "Images/a.png" << false;
        QTest::newRow("a link to a folder") << "Linked" << true;
        QTest::newRow("a file beyond a link") << "Linked/new.js" << true;
        QTest::newRow("a missing entry") << "Images/none" << false;
    }
    void reachedThroughLink()
    {
        QFETCH(QString, relative);
        QFETCH(bool, expected);
        QTemporaryDir outside;
        QTemporaryDir dir;
        const QString root = dir.filePath("W.wdgt");
        QVERIFY(QDir().mkpath(root + "/Images"));
        QVERIFY(QFile::link(outside.path(), root + "/Linked"));
        const QString path = relative.isEmpty() ? root : root + "/" + relative;
        QCOMPARE(Files::reachedThroughLink(path, root), expected);
    }
};

QB_REGISTER_TEST(FileBytesTest)
#include "FileBytesTest.moc"
