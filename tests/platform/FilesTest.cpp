// File operations: atomic writes that keep type/creator, copies that never follow links or copy
// onto themselves, renames that never replace, the name validator and the text equality.
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/FilesInternal.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using TestFiles::FileSizeLimit;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void make(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool attributesSupported(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + "/.xattr-probe");
    QFile(folder + "/.xattr-probe").open(QIODevice::WriteOnly);
    const bool ok = ::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(folder + "/.xattr-probe");
    return ok;
}

// Whether this process is held to the permissions of files (TestFiles::PermissionsHeld): a
// read-only file in folder cannot be opened for writing.
bool heldToPermissions(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + "/.held-probe");
    const int made = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (made < 0)
        return false;
    ::close(made);
    const int fd = ::open(probe.constData(), O_WRONLY);
    if (fd >= 0)
        ::close(fd);
    ::unlink(probe.constData());
    return fd < 0;
}

// Access lists in getfacl's short form, entries in the order the system keeps them
// ("u::rw-,u:64106:r--,g::---,m::r--,o::---"), as the system stores them (little-endian: a
// version, then a tag, permissions and id per entry), and back; "" for none.
QByteArray listValue(const QString& text)
{
    QByteArray value;
    const auto add = [&](quint32 number, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value.append(char(number >> (8 * i)));
    };
    add(2, 4);
    for (const QString& entry : text.split(QLatin1Char(','))) {
        const QStringList part = entry.split(QLatin1Char(':'));   // kind, id, permissions
        const bool named = !part[1].isEmpty();
        const QChar kind = part[0][0];
        add(kind == 'u' ? (named ? ACL_USER : ACL_USER_OBJ)
            : kind == 'g' ? (named ? ACL_GROUP : ACL_GROUP_OBJ)
            : kind == 'm' ? ACL_MASK : ACL_OTHER, 2);
        add((part[2][0] == 'r' ? 4 : 0) | (part[2][1] == 'w' ? 2 : 0) | (part[2][2] == 'x' ? 1 : 0), 2);
        add(named ? part[1].toUInt() : quint32(-1), 4);
    }
    return value;
}

QString listText(const QByteArray& value)
{
    QStringList entries;
    const auto number = [&](qsizetype at, int bytes) {
        quint32 n = 0;
        for (int i = bytes - 1; i >= 0; --i)
            n = (n << 8) | uchar(value[at + i]);
        return n;
    };
    for (qsizetype at = 4; at + 8 <= value.size(); at += 8) {
        const quint32 tag = number(at, 2), perm = number(at + 2, 2);
        const QString kind = tag & (ACL_USER_OBJ | ACL_USER) ? "u" : tag & (ACL_GROUP_OBJ | ACL_GROUP) ? "g"
                           : tag == ACL_MASK                    ? "m"
                                                                : "o";
        const QString id = tag == ACL_USER || tag == ACL_GROUP ? QString::number(number(at + 4, 4)) : QString();
        entries << kind + ':' + id + ':' + (perm & 4 ? 'r' : '-') + (perm & 2 ? 'w' : '-') + (perm & 1 ? 'x' : '-');
    }
    return entries.join(',');
}

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";

// Gives path the list (attribute kAccessList, or kDefaultList for a folder's); false where the
// file system keeps no lists.
bool setList(const QString& path, const char* attribute, const QString& text)
{
    const QByteArray value = listValue(text);
    return ::setxattr(QFile::encodeName(path).constData(), attribute, value.constData(), size_t(value.size()), 0) == 0;
}

QString accessListOf(const QString& path)
{
    char buffer[1024];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kAccessList, buffer, sizeof buffer);
    return size < 0 ? QString() : listText(QByteArray(buffer, qsizetype(size)));
}

// The users the save tests ask whether they may read a file (numbers no account of this system
// has: the kernel needs no names). The saving user is 64101, whose own group is 64102; the
// saved file's group is 64103.
struct Reader {
    const char* name;
    TestFiles::User user;
};
const Reader kReaders[] = {
    {"named", {64106, 64107, {}}},       // a user the lists name
    {"groupMate", {64105, 64103, {}}},   // in the file's group
    {"saverMate", {64108, 64102, {}}},   // in the saving user's own group
    {"stranger", {64109, 64109, {}}},    // in none of them
};

// Which of kReaders may open path for reading, each asked as that user on a thread of its own.
QStringList readers(const QString& path)
{
    QStringList may;
    for (const Reader& reader : kReaders) {
        bool opened = false;
        const bool asked = TestFiles::asUser(reader.user, [&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            opened = fd >= 0;
            if (opened)
                ::close(fd);
        });
        if (!asked)
            return {QStringLiteral("<cannot ask as another user>")};
        if (opened)
            may << QString::fromLatin1(reader.name);
    }
    return may;
}

// What saveAs answers where this process cannot run a thread as another user.
const QString kNoOtherUser = QStringLiteral("<cannot run as another user>");

// A save of "new" at path, to run where a test says, that keeps its failure's text in failure.
std::function<void()> saving(const QString& path, QString& failure)
{
    return [path, &failure] {
        try {
            Files::write(path, "new");
        } catch (const PlatformFailure& f) {
            failure = f.text();
        }
    };
}

// Saves "new" at path as user (by this process where byRoot); answers the failure's text, "" for none.
QString saveAs(bool byRoot, const TestFiles::User& user, const QString& path)
{
    QString failure;
    const auto save = saving(path, failure);
    if (byRoot)
        save();
    else if (!TestFiles::asUser(user, save))
        return kNoOtherUser;
    return failure;
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void writeReplacesWholeFileAndKeepsCodes()
    {
        QTemporaryDir dir;
        if (!attributesSupported(dir.path()))
            QSKIP("no extended attributes here");
        const QString path = dir.filePath("page.html");
        make(path, "old text\r\nwith CR LF");
        TypeCreator::set(path, "TEXT", "R*ch");
        Files::write(path, "new\r\ntext");
        QCOMPARE(contents(path), QByteArray("new\r\ntext"));
        QCOMPARE(TypeCreator::type(path), QByteArray("TEXT"));
        QCOMPARE(TypeCreator::creator(path), QByteArray("R*ch"));
        QCOMPARE(entryCount(dir.path()), 1);   // no temporary file left beside it
    }

    void writeCreatesNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.js");
        Files::write(path, QByteArray());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(contents(path), QByteArray());
    }

    // A read-only file saves as any other, with its mode and its type/creator codes, also for a
    // user held to permissions: the codes reach the new file before the mode that forbids
    // writing them.
    void writeKeepsModeAndCodesOfAReadOnlyFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("codes");
        QTest::newRow("read-only, with codes") << 0444 << true;
        QTest::newRow("only its owner may read, with codes") << 0400 << true;
        QTest::newRow("read-only, no codes") << 0444 << false;
        QTest::newRow("writeable, with codes") << 0644 << true;
    }
    void writeKeepsModeAndCodesOfAReadOnlyFile()
    {
        QFETCH(int, mode);
        QFETCH(bool, codes);
        QTemporaryDir dir;
        if (!attributesSupported(dir.path()))
            QSKIP("no extended attributes here");
        const QString path = dir.filePath("Info.plist");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        if (codes)
            TypeCreator::set(path, "TEXT", "pled");
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        const TestFiles::PermissionsHeld held;
        if (!heldToPermissions(dir.path()))
            QSKIP("this process passes every permission: no file is read-only to it");

        QVERIFY_THROWS_NO_EXCEPTION(Files::write(path, "new"));
        QCOMPARE(contents(path), QByteArray("new"));
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(TypeCreator::type(path), codes ? QByteArray("TEXT") : QByteArray());
        QCOMPARE(TypeCreator::creator(path), codes ? QByteArray("pled") : QByteArray());
        QCOMPARE(entryCount(dir.path()), 1);   // no temporary file left beside it
    }

    // Where the file system keeps no modes or type/creator codes (the kernel refuses each, as a
    // FAT volume does; or the test hook the copy shares refuses them), a save still puts the new
    // data in place, leaves nothing beside it, and the saved file is never open to more users
    // than the one it replaces.
    void writeKeepsTheDataWhereModeAndCodesCannotBeKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("byTheKernel");
        for (const bool kernel : {true, false}) {
            const char* by = kernel ? "refused by the kernel" : "refused by the hook";
            QTest::addRow("private, with codes, %s", by) << 0600 << true << kernel;
            QTest::addRow("private, no codes, %s", by) << 0600 << false << kernel;
            QTest::addRow("executable, with codes, %s", by) << 0755 << true << kernel;
            QTest::addRow("read-only, with codes, %s", by) << 0444 << true << kernel;
        }
    }
    void writeKeepsTheDataWhereModeAndCodesCannotBeKept()
    {
        QFETCH(int, mode);
        QFETCH(bool, codes);
        QFETCH(bool, byTheKernel);
        QTemporaryDir dir;
        if (codes && !attributesSupported(dir.path()))
            QSKIP("no extended attributes here");
        const QString path = dir.filePath("run.sh");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        if (codes)
            TypeCreator::set(path, "TEXT", "ttxt");
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);

        if (byTheKernel) {
            QString failure;
            const bool refused = TestFiles::whileAttributesRefused([&] {
                try {
                    Files::write(path, "new");
                } catch (const PlatformFailure& f) {
                    failure = f.text();
                }
            });
            if (!refused)
                QSKIP("this system cannot refuse attribute calls to one thread (no seccomp)");
            QCOMPARE(failure, QString());
        } else {
            Files::setTestAttributesRefused(true);
            const auto restore = qScopeGuard([] { Files::setTestAttributesRefused(false); });
            QVERIFY_THROWS_NO_EXCEPTION(Files::write(path, "new"));
        }
        QCOMPARE(contents(path), QByteArray("new"));
        QCOMPARE(entryCount(dir.path()), 1);
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0077 & ~mode_t(mode)), 0);
    }

    // A save keeps the file's group, and its owner where the system lets the saving user keep it
    // (root may; another user may not, and saves the file as its own). Where the group is refused
    // (the user is not a member of it), the saved file gives its new group, the user's own, no
    // more than everyone gets: nobody reads it who could not read the old one. The data is saved.
    void writeKeepsTheGroup_data()
    {
        QTest::addColumn<bool>("byRoot");       // else by a user who owns the folder
        QTest::addColumn<bool>("member");       // the user is a member of the file's group
        QTest::addColumn<bool>("usersFile");    // else another user's file, shared with its group
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("groupKept");
        QTest::addColumn<int>("savedMode");
        QTest::newRow("a member of the group") << false << true << true << 0640 << true << 0640;
        QTest::newRow("another user's file, shared with a group the user is in")
            << false << true << false << 0660 << true << 0660;
        QTest::newRow("not a member: its reading is not handed to the user's group")
            << false << false << true << 0640 << false << 0600;
        QTest::newRow("not a member, everyone may read it") << false << false << true << 0644 << false << 0644;
        QTest::newRow("root keeps another user's owner and group") << true << false << false << 0640 << true << 0640;
    }
    void writeKeepsTheGroup()
    {
        QFETCH(bool, byRoot);
        QFETCH(bool, member);
        QFETCH(bool, usersFile);
        QFETCH(int, mode);
        QFETCH(bool, groupKept);
        QFETCH(int, savedMode);
        QB_NEEDS_ROOT("give the file to other users and groups");
        // Numbers no account of this system has: the kernel needs no names.
        const TestFiles::User user{64101, 64102, member ? std::vector<unsigned>{64103} : std::vector<unsigned>{}};
        const unsigned sharedGroup = 64103;
        const unsigned otherUser = 64104;
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.txt");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        const unsigned owner = usersFile ? user.uid : otherUser;
        QCOMPARE(::chown(native.constData(), owner, sharedGroup), 0);
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid), 0);

        const QString failure = saveAs(byRoot, user, path);
        if (failure == kNoOtherUser)
            QSKIP("this process cannot run a thread as another user");
        QCOMPARE(failure, QString());
        QCOMPARE(contents(path), QByteArray("new"));
        QCOMPARE(entryCount(dir.path()), 1);
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(unsigned(st.st_uid), byRoot ? owner : user.uid);
        QCOMPARE(unsigned(st.st_gid), groupKept ? sharedGroup : user.gid);
        QCOMPARE(int(st.st_mode & 07777), savedMode);
    }

    // A save keeps who may read the file. Its access list goes with it (on a file with one, the
    // mode's group bits are the list's mask); where the saving user cannot keep the group, the
    // list's named users and groups keep theirs, and the new group and everyone get only what
    // both the old group and everyone had; a list the file did not have (one its folder's
    // default list would give a new file) is not added. Nobody reads the saved file who could
    // not read the old one.
    void writeKeepsWhoMayRead_data()
    {
        QTest::addColumn<QString>("list");            // the old file's; "" for none
        QTest::addColumn<int>("mode");                // where it has none
        QTest::addColumn<bool>("member");             // the saving user is in the file's group
        QTest::addColumn<bool>("byRoot");             // else by the user, who owns the file
        QTest::addColumn<QString>("folderDefault");   // the folder's default list; "" for none
        QTest::addColumn<QStringList>("mayRead");
        QTest::addColumn<QString>("savedList");
        QTest::addColumn<int>("savedMode");
        const QString named = "u::rw-,u:64106:r--,g::---,m::r--,o::---";
        QTest::newRow("a list: a named user may read, the group may not")
            << named << 0 << true << false << "" << QStringList{"named"} << named << 0640;
        QTest::newRow("a list, saved by a user not in the group the list lets read")
            << "u::rw-,u:64106:r--,g::r--,m::r--,o::---" << 0 << false << false << ""
            << QStringList{"named"} << named << 0640;
        QTest::newRow("a list shutting its group out while everyone may read, saved by a user outside the group")
            << "u::rw-,u:64106:r--,g::---,m::r--,o::r--" << 0 << false << false << "" << QStringList{"named"}
            << named << 0640;
        QTest::newRow("a list shutting out the user's own group, saved by the user outside the file's group")
            << "u::rw-,g::r--,g:64102:---,m::r--,o::r--" << 0 << false << false << ""
            << QStringList{"named", "groupMate", "stranger"} << "u::rw-,g::---,g:64102:---,m::r--,o::r--" << 0644;
        QTest::newRow("a list, saved by root for its owner")
            << named << 0 << false << true << "" << QStringList{"named"} << named << 0640;
        QTest::newRow("a list that lets its owner write, not read")
            << "u::-w-,u:64106:r--,g::---,m::r--,o::---" << 0 << true << false << "" << QStringList{"named"}
            << "u::-w-,u:64106:r--,g::---,m::r--,o::---" << 0240;
        QTest::newRow("no list, its group shut out, saved by a user outside it")
            << "" << 0604 << false << false << "" << QStringList{} << "" << 0600;
        QTest::newRow("no list, in a folder whose default list names a user")
            << "" << 0640 << true << false << "u::rwx,u:64106:r--,g::r-x,m::r-x,o::r-x" << QStringList{"groupMate"}
            << "" << 0640;
    }
    void writeKeepsWhoMayRead()
    {
        QFETCH(QString, list);
        QFETCH(int, mode);
        QFETCH(bool, member);
        QFETCH(bool, byRoot);
        QFETCH(QString, folderDefault);
        QFETCH(QStringList, mayRead);
        QFETCH(QString, savedList);
        QFETCH(int, savedMode);
        QB_NEEDS_ROOT("give the file to other users and groups, and read it as them");
        const TestFiles::User user{64101, 64102, member ? std::vector<unsigned>{64103} : std::vector<unsigned>{}};
        const unsigned owner = byRoot ? 64104 : user.uid;
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        QCOMPARE(::chown(native.constData(), owner, 64103), 0);
        if (list.isEmpty())
            QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        else if (!setList(path, kAccessList, list))
            QSKIP("this file system keeps no access lists");
        if (!folderDefault.isEmpty() && !setList(dir.path(), kDefaultList, folderDefault))
            QSKIP("this file system keeps no access lists");
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);   // the readers may pass
        QCOMPARE(accessListOf(path), list);
        const QStringList before = readers(path);

        QCOMPARE(saveAs(byRoot, user, path), QString());
        QCOMPARE(contents(path), QByteArray("new"));
        QCOMPARE(entryCount(dir.path()), 1);
        const QStringList after = readers(path);
        for (const QString& reader : after)
            QVERIFY2(before.contains(reader), qPrintable(reader + " may read the saved file, not the old one"));
        QCOMPARE(after, mayRead);
        QCOMPARE(accessListOf(path), savedList);
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(unsigned(st.st_uid), owner);
        QCOMPARE(unsigned(st.st_gid), member || byRoot ? 64103u : user.gid);
        QCOMPARE(int(st.st_mode & 07777), savedMode);
    }

    // Where the saved file cannot take the old one's access list (the list alone is refused, or
    // the kernel refuses every attribute, as a volume that keeps none), the data is still saved,
    // and only its owner may read it: its named users lose their reading rather than the group
    // the list shut out, or everyone, gain one.
    void writeWhereTheAccessListCannotBeKept_data()
    {
        QTest::addColumn<bool>("byTheKernel");   // else only the list is refused, by the hook
        QTest::newRow("the list refused") << false;
        QTest::newRow("every attribute refused by the kernel") << true;
    }
    void writeWhereTheAccessListCannotBeKept()
    {
        QFETCH(bool, byTheKernel);
        QB_NEEDS_ROOT("give the file to another group, and read it as other users");
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        QCOMPARE(::chown(native.constData(), 0, 64103), 0);
        if (!setList(path, kAccessList, "u::rw-,u:64106:r--,g::---,m::r--,o::r--"))
            QSKIP("this file system keeps no access lists");
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
        QCOMPARE(readers(path), (QStringList{"named", "saverMate", "stranger"}));

        QString failure;
        const auto save = saving(path, failure);
        if (byTheKernel) {
            if (!TestFiles::whileAttributesRefused(save))
                QSKIP("this system cannot refuse attribute calls to one thread (no seccomp)");
        } else {
            Files::setTestAccessListRefused(true);
            const auto restore = qScopeGuard([] { Files::setTestAccessListRefused(false); });
            save();
        }
        QCOMPARE(failure, QString());
        QCOMPARE(contents(path), QByteArray("new"));
        QCOMPARE(entryCount(dir.path()), 1);
        QCOMPARE(readers(path), QStringList());
        QCOMPARE(accessListOf(path), QString());
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
    }

    // A save gives the file its group before its mode: changing a file's group takes its
    // set-user-ID and set-group-ID bits away (from a program), so a mode set first is lost.
    void writeSetsTheGroupBeforeTheMode_data()
    {
        QTest::addColumn<bool>("byRoot");   // else by a member of the file's group, who owns it
        QTest::addColumn<int>("mode");
        QTest::newRow("set-group-ID program saved by a member of its group") << false << 02750;
        QTest::newRow("set-user-ID program saved by root for its owner") << true << 04755;
    }
    void writeSetsTheGroupBeforeTheMode()
    {
        QFETCH(bool, byRoot);
        QFETCH(int, mode);
        QB_NEEDS_ROOT("give the file to another owner and group");
        const TestFiles::User user{64101, 64102, {64103}};
        const unsigned owner = byRoot ? 64104 : user.uid;
        QTemporaryDir dir;
        const QString path = dir.filePath("run.sh");
        const QByteArray native = QFile::encodeName(path);
        make(path, "old");
        QCOMPARE(::chown(native.constData(), owner, 64103), 0);
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid), 0);

        QCOMPARE(saveAs(byRoot, user, path), QString());
        QCOMPARE(contents(path), QByteArray("new"));
        struct stat st;
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QCOMPARE(unsigned(st.st_uid), owner);
        QCOMPARE(unsigned(st.st_gid), 64103u);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    void failedWriteLeavesOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.css");
        make(path, "body {}");
        {
            FileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::write(path, QByteArray(64 * 1024, 'x')));
        }
        QCOMPARE(contents(path), QByteArray("body {}"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"keep.css"});
    }

    // A write smaller than the file's buffer that fails when the buffer is flushed: a failure
    // too, never a file cut short.
    void failedSmallWriteIsNoShortFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void failedSmallWriteIsNoShortFile()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        if (existing)
            make(path, "old");
        {
            FileSizeLimit limit(1024);
            QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::write(path, QByteArray(3000, 'x')));
        }
        QCOMPARE(contents(path), existing ? QByteArray("old") : QByteArray("<missing>"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), existing ? 1 : 0);
    }

    void writeErrors_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "missing/file.txt";
        QTest::newRow("a folder") << "folder";
    }

    void writeErrors()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::write(dir.filePath(relative), "x"));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    }

    void readErrors()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::read(dir.filePath("missing")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::read(dir.path()));
        make(dir.filePath("bytes"), QByteArray("a\rb\r\nc\0d", 8));
        QCOMPARE(Files::read(dir.filePath("bytes")), QByteArray("a\rb\r\nc\0d", 8));
    }

    void createEmptyFileNeverEmptiesAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("blank.txt");
        Files::createEmptyFile(path);
        QVERIFY(QFileInfo(path).isFile());
        make(path, "content");
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::createEmptyFile(path));
        QCOMPARE(contents(path), QByteArray("content"));
    }

    void createFolder()
    {
        QTemporaryDir dir;
        Files::createFolder(dir.filePath("new"));
        QVERIFY(Files::isFolder(dir.filePath("new")));
        Files::createFolder(dir.filePath("new"));   // already there: fine
        make(dir.filePath("file"), "x");
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::createFolder(dir.filePath("file")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::createFolder(dir.filePath("no/parent")));
        Files::createFolders(dir.filePath("a/b/c"));
        QVERIFY(Files::isFolder(dir.filePath("a/b/c")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::createFolders(dir.filePath("file/sub")));
    }

    void copyFileReplacesTargetAndCarriesCodes()
    {
        QTemporaryDir dir;
        const bool codes = attributesSupported(dir.path());
        const QString source = dir.filePath("Default.png");
        const QString target = dir.filePath("copy.png");
        make(source, "picture bytes");
        make(target, "older and longer target content");
        if (codes)
            TypeCreator::set(source, "PNGf", "prvw");
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Files::copyFile(source, target);
        QCOMPARE(contents(target), QByteArray("picture bytes"));
        QCOMPARE(QFileInfo(target).permissions() & 0x0700, QFileInfo(source).permissions() & 0x0700);
        if (codes) {
            QCOMPARE(TypeCreator::type(target), QByteArray("PNGf"));
            QCOMPARE(TypeCreator::creator(target), QByteArray("prvw"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    }

    void copyFileNeverOntoItself_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same path") << "file.txt";
        QTest::newRow("through ..") << "sub/../file.txt";
        QTest::newRow("hard link") << "hard.txt";
    }

    void copyFileNeverOntoItself()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        make(dir.filePath("file.txt"), "precious");
        QVERIFY(::link(QFile::encodeName(dir.filePath("file.txt")).constData(),
                       QFile::encodeName(dir.filePath("hard.txt")).constData()) == 0);
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyFile(dir.filePath("file.txt"), dir.filePath(target)));
        QCOMPARE(contents(dir.filePath("file.txt")), QByteArray("precious"));
    }

    void copyFileCopiesLinksAsLinks()
    {
        QTemporaryDir dir;
        make(dir.filePath("real.txt"), "real");
        QVERIFY(QFile::link("real.txt", dir.filePath("link.txt")));
        QVERIFY(QFile::link("missing.txt", dir.filePath("dangling")));
        QVERIFY(QDir(dir.path()).mkdir("out"));
        Files::copyFile(dir.filePath("link.txt"), dir.filePath("out/link.txt"));
        Files::copyFile(dir.filePath("dangling"), dir.filePath("out/dangling"));
        QVERIFY(Files::isSymLink(dir.filePath("out/link.txt")));
        QCOMPARE(QFile::symLinkTarget(dir.filePath("out/link.txt")), dir.filePath("out/real.txt"));   // the same text
        QVERIFY(Files::isSymLink(dir.filePath("out/dangling")));
        QVERIFY(Files::exists(dir.filePath("out/dangling")));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/dangling")));
    }

    void copyFileOntoALinkReplacesTheLink()
    {
        QTemporaryDir dir;
        make(dir.filePath("elsewhere.txt"), "must stay");
        make(dir.filePath("source.txt"), "new");
        QVERIFY(QFile::link(dir.filePath("elsewhere.txt"), dir.filePath("target.txt")));
        Files::copyFile(dir.filePath("source.txt"), dir.filePath("target.txt"));
        QVERIFY(!Files::isSymLink(dir.filePath("target.txt")));
        QCOMPARE(contents(dir.filePath("target.txt")), QByteArray("new"));
        QCOMPARE(contents(dir.filePath("elsewhere.txt")), QByteArray("must stay"));
    }

    void copyFileErrors()
    {
        QTemporaryDir dir;
        make(dir.filePath("file"), "x");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyFile(dir.filePath("missing"), dir.filePath("t")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyFile(dir.filePath("folder"), dir.filePath("t")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyFile(dir.filePath("file"), dir.filePath("folder")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyFile(dir.filePath("file"), dir.filePath("none/t")));
        QVERIFY(Files::isFolder(dir.filePath("folder")));
    }

    void copyItemCopiesAWholeFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Clock.wdgt/Images"));
        make(dir.filePath("Clock.wdgt/Info.plist"), "plist");
        make(dir.filePath("Clock.wdgt/Images/back.png"), "png");
        QVERIFY(QFile::link("Info.plist", dir.filePath("Clock.wdgt/link")));
        Files::copyItem(dir.filePath("Clock.wdgt"), dir.filePath("1Clock.wdgt"));
        QCOMPARE(contents(dir.filePath("1Clock.wdgt/Info.plist")), QByteArray("plist"));
        QCOMPARE(contents(dir.filePath("1Clock.wdgt/Images/back.png")), QByteArray("png"));
        QVERIFY(Files::isSymLink(dir.filePath("1Clock.wdgt/link")));
        QVERIFY(Files::isFolder(dir.filePath("Clock.wdgt/Images")));   // the source stays
    }

    void copyItemRefusals()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("A.wdgt/inner"));
        make(dir.filePath("A.wdgt/file"), "x");
        QVERIFY(QDir(dir.path()).mkdir("B.wdgt"));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyItem(dir.filePath("A.wdgt"), dir.filePath("A.wdgt/inner/copy")));
        QVERIFY(!QFileInfo::exists(dir.filePath("A.wdgt/inner/copy")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::copyItem(dir.filePath("A.wdgt"), dir.filePath("B.wdgt")));
        QVERIFY(QDir(dir.filePath("B.wdgt")).isEmpty());
    }

    void renameNeverReplaces()
    {
        QTemporaryDir dir;
        make(dir.filePath("Clock.wdgt"), "clock");
        make(dir.filePath("Clock.wdgt1"), "other");
        try {
            Files::rename(dir.filePath("Clock.wdgt"), dir.filePath("Clock.wdgt1"));
            QFAIL("the rename replaced an existing entry");
        } catch (const PlatformFailure& failure) {
            QVERIFY(failure.code() != 0);
            QVERIFY(!failure.text().isEmpty());
        }
        QCOMPARE(contents(dir.filePath("Clock.wdgt")), QByteArray("clock"));
        QCOMPARE(contents(dir.filePath("Clock.wdgt1")), QByteArray("other"));
    }

    void renameMovesFoldersAndFiles()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Notes.wdgt/Images"));
        QVERIFY(QDir(dir.path()).mkdir("Library"));
        Files::rename(dir.filePath("Notes.wdgt"), dir.filePath("Notes.wdgt1"));
        QVERIFY(Files::isFolder(dir.filePath("Notes.wdgt1/Images")));
        Files::rename(dir.filePath("Notes.wdgt1"), dir.filePath("Library/Notes.wdgt"));
        QVERIFY(Files::isFolder(dir.filePath("Library/Notes.wdgt/Images")));
        QVERIFY(!Files::exists(dir.filePath("Notes.wdgt1")));
    }

    void renameErrors()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        try {
            Files::rename(dir.filePath("missing"), dir.filePath("other"));
            QFAIL("renamed nothing");
        } catch (const PlatformFailure& failure) {
            QVERIFY(failure.code() != 0);
        }
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Files::rename(dir.filePath("folder"), dir.filePath("folder/inside")));
        QVERIFY(Files::isFolder(dir.filePath("folder")));
    }

    void renameNeverTakesThePlaceOfAnEmptyFolder()
    {
        // A plain rename lets a folder replace an empty one; ours refuses.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Clock.wdgt/Images"));
        QVERIFY(QDir(dir.path()).mkdir("Clock.wdgt1"));
        try {
            Files::rename(dir.filePath("Clock.wdgt"), dir.filePath("Clock.wdgt1"));
            QFAIL("the rename replaced an empty folder");
        } catch (const PlatformFailure& failure) {
            QCOMPARE(failure.code(), EEXIST);
            QCOMPARE(Files::errorText(failure.code()), QString::fromLocal8Bit(std::strerror(EEXIST)));
        }
        QVERIFY(Files::isFolder(dir.filePath("Clock.wdgt/Images")));
        QVERIFY(QDir(dir.filePath("Clock.wdgt1")).isEmpty());
    }

    void removeTreeNeverFollowsLinks()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("outside/kept"));
        make(dir.filePath("outside/file"), "kept");
        QVERIFY(QDir(dir.path()).mkpath("tree/sub/.hidden"));
        make(dir.filePath("tree/sub/file"), "gone");
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("tree/sub/folder link")));
        QVERIFY(QFile::link(dir.filePath("outside/file"), dir.filePath("tree/file link")));
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("tree/dangling")));
        Files::removeTree(dir.filePath("tree"));
        QVERIFY(!Files::exists(dir.filePath("tree")));
        QCOMPARE(contents(dir.filePath("outside/file")), QByteArray("kept"));
        QVERIFY(Files::isFolder(dir.filePath("outside/kept")));
        Files::removeTree(dir.filePath("tree"));   // nothing there: no failure
        make(dir.filePath("single"), "x");
        Files::removeTree(dir.filePath("single"));
        QVERIFY(!Files::exists(dir.filePath("single")));
    }

    void validNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "Clock" << true;
        QTest::newRow("bundle") << "My Clock.wdgt" << true;
        QTest::newRow("dot-file") << ".hidden" << true;
        QTest::newRow("three dots") << "..." << true;
        QTest::newRow("colon") << "a:b" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("only slash") << "/" << false;
        QTest::newRow("climbing") << "../x" << false;
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << false;
    }

    void validNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Files::isValidName(name), valid);
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("one dot") << "main.js" << "js";
        QTest::newRow("several dots") << "jquery.min.JS" << "JS";
        QTest::newRow("no dot: the name itself") << "Makefile" << "Makefile";
        QTest::newRow("trailing dot") << "name." << "";
        QTest::newRow("dot-file") << ".htaccess" << "htaccess";
        QTest::newRow("disabled bundle") << "Clock.wdgt1" << "wdgt1";
    }

    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(Files::extension(name), extension);
    }

    void textEquality()
    {
        QVERIFY(sameText("Root Folder", "root folder"));
        QVERIFY(sameText("HTML", "html"));
        QVERIFY(sameText("\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89"));
        QVERIFY(!sameText("js", "jss"));
        QVERIFY(sameText("", ""));
    }

    void pathsAndPlaces()
    {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(QDir(root).mkpath("a/b"));
        QVERIFY(QFile::link(root + "/a", root + "/alias"));
        QCOMPARE(Files::name(root + "/a/b/"), QStringLiteral("b"));
        QCOMPARE(Files::parent(root + "/a/b"), root + "/a");
        QCOMPARE(Files::parent("/"), QString());
        QCOMPARE(Files::parent("/top"), QStringLiteral("/"));
        QCOMPARE(Files::child(root + "/a/", "x"), root + "/a/x");
        QCOMPARE(Files::canonical(root + "/alias/b"), root + "/a/b");
        QCOMPARE(Files::canonical(root + "/alias/missing/deeper"), root + "/a/missing/deeper");
        QVERIFY(Files::samePlace(root + "/alias/b", root + "/a/b"));
        QVERIFY(!Files::samePlace(root + "/a", root + "/a/b"));
        QVERIFY(Files::isInside(root + "/alias/b", root + "/a"));
        QVERIFY(!Files::isInside(root + "/a", root + "/a"));
        QVERIFY(!Files::isInside(root + "/ab", root + "/a"));
        QVERIFY(Files::isFolder(root + "/a"));
        QVERIFY(!Files::isFolder(root + "/alias"));   // a link to a folder is no folder
        QVERIFY(Files::isSymLink(root + "/alias"));
        QVERIFY(Files::modified(root + "/a").isValid());
        QVERIFY(!Files::modified(root + "/missing").isValid());
    }

private:
    static int entryCount(const QString& folder)
    {
        return int(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size());
    }
};

QB_REGISTER_TEST(FilesTest)
#include "FilesTest.moc"
