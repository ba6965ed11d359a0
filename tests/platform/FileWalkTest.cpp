// The walks over a whole tree (the merge copy, the copy of an item, the removal): a folder that
// can be listed but not entered ends only its own part of the walk, no depth crashes a walk, a
// folder that goes during a walk ends only its own part, a read-only bundle copies whole with its
// codes and every folder's mode, a failed copy is removed whatever its modes (also without /proc)
// and never changes what a link put among its folders leads to, and what a copy sets on a new
// pipe never lands on whatever took the pipe's name.
#include "support/TestRegistry.h"
#include "support/TestFiles.h"

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/FilesInternal.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

using TestFiles::modeOf;
using TestFiles::PermissionsHeld;
using TestFiles::setMode;

namespace {

QString at(const QString& root, const QString& relative)
{
    return root + u'/' + relative;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lays out a tree: "name/" is a folder, "name" a file holding tag + its path.
void lay(const QString& root, const QStringList& entries, const QByteArray& tag)
{
    QVERIFY(QDir().mkpath(root));
    for (const QString& entry : entries) {
        QVERIFY(QDir().mkpath(QFileInfo(at(root, entry)).absolutePath()));
        if (entry.endsWith(u'/'))
            continue;
        QFile file(at(root, entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(tag + entry.toUtf8()), qint64(tag.size() + entry.toUtf8().size()));
    }
}

bool attributesSupported(const QString& folder)
{
    const QString probe = at(folder, QStringLiteral(".xattr-probe"));
    QFile(probe).open(QIODevice::WriteOnly);
    const bool ok = ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return ok;
}

// A chain of depth nested folders of one name, made and read by open folders (no path reaches
// its depths). With filesAround, each level also holds "a" before its folder and "z" after it
// (in the one entry order), holding the level's number; the deepest folder holds "end".
struct Chain {
    int depth;
    bool filesAround;
    QByteArray name;
};

bool makeChain(const QString& root, const Chain& chain, const QByteArray& bottom)
{
    if (!QDir().mkpath(root))
        return false;
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool made = folder >= 0;
    for (int level = 1; made && level <= chain.depth; ++level) {
        const QByteArray number = QByteArray::number(level);
        made = (!chain.filesAround || (TestFiles::putAt(folder, "a", number) && TestFiles::putAt(folder, "z", number)))
               && ::mkdirat(folder, chain.name.constData(), 0755) == 0;
        const int below = made ? ::openat(folder, chain.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(folder);
        folder = below;
        made = folder >= 0;
    }
    made = made && TestFiles::putAt(folder, "end", bottom);
    if (folder >= 0)
        ::close(folder);
    return made;
}

// The deepest folder of the chain below root, open; -1 with the level where the chain ends.
int bottomOf(const QString& root, const Chain& chain, int& level)
{
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (level = 1; folder >= 0 && level <= chain.depth; ++level) {
        const int below = ::openat(folder, chain.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = below;
    }
    return folder;
}

// What the chain below root holds, checked level by level in a loop: "" when it is the chain
// makeChain made, else the first difference.
QString chainFault(const QString& root, const Chain& chain, const QByteArray& bottom)
{
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return QStringLiteral("no folder at the top");
    QString fault;
    for (int level = 1; level <= chain.depth && fault.isEmpty(); ++level) {
        const QByteArray number = QByteArray::number(level);
        if (chain.filesAround && (TestFiles::getAt(folder, "a") != number || TestFiles::getAt(folder, "z") != number))
            fault = QStringLiteral("files of level %1: %2, %3")
                        .arg(level)
                        .arg(QString::fromLatin1(TestFiles::getAt(folder, "a")), QString::fromLatin1(TestFiles::getAt(folder, "z")));
        const int below = ::openat(folder, chain.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = below;
        if (folder < 0)
            return QStringLiteral("the chain ends at level %1 of %2").arg(level).arg(chain.depth);
    }
    if (fault.isEmpty() && TestFiles::getAt(folder, "end") != bottom)
        fault = QStringLiteral("at the bottom: ") + QString::fromLatin1(TestFiles::getAt(folder, "end"));
    if (fault.isEmpty() && ::faccessat(folder, chain.name.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        fault = QStringLiteral("the chain goes on past level %1").arg(chain.depth);
    ::close(folder);
    return fault;
}

// Writes bytes over "end" at the bottom of the chain.
bool changeBottom(const QString& root, const Chain& chain, const QByteArray& bytes)
{
    int level = 0;
    const int folder = bottomOf(root, chain, level);
    if (folder < 0)
        return false;
    const bool written = TestFiles::putAt(folder, "end", bytes);
    ::close(folder);
    return written;
}

// Removes the folders by the walk under test when it goes, whatever the test came to: a tree
// past the system's path limit is more than QTemporaryDir can remove.
struct RemovedByWalk {
    QStringList folders;
    ~RemovedByWalk()
    {
        for (const QString& folder : folders) {
            try {
                Files::removeTree(folder);
            } catch (const PlatformFailure&) {
                // what the test checks is said there
            }
        }
    }
};

// Takes this process into a mount namespace of its own without /proc, as in a container or a
// chroot that has none; answers "" when it is there, else what the system refused.
QByteArray leaveProc()
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QByteArray("no mount namespace of its own: ") + std::strerror(errno);
    if (::umount2("/proc", MNT_DETACH) != 0 && ::access("/proc/self/fd", F_OK) == 0)
        return QByteArray("/proc could not be unmounted: ") + std::strerror(errno);
    if (::access("/proc/self/fd", F_OK) == 0)
        return "/proc is still there";
    return {};
}

// Runs work in a child process; answers "" when it ran to its end, else what it said (what it
// threw, or what the system refused it).
QString inChild(const std::function<QByteArray()>& work)
{
    int out[2];
    if (::pipe(out) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const QByteArray said = work();
        const ssize_t written = ::write(out[1], said.constData(), size_t(said.size()));
        ::_exit(written == said.size() ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process did not end well: ") + QString::fromUtf8(said);
    return QString::fromUtf8(said);
}

// Why this process cannot take a child into a mount namespace without /proc (a container
// engine's default, or a user namespace that leaves no way to unmount it): "" when it can.
QString whyProcCannotGo()
{
    return inChild(leaveProc);
}

// Runs work in a child process that has a mount namespace of its own without /proc, held to
// permissions as a user is; answers "" when work ran to its end, else what it threw. Needs root
// and a system that lets it make the namespace: whyProcCannotGo() first.
QString withoutProc(const std::function<void()>& work)
{
    return inChild([&]() -> QByteArray {
        const QByteArray refused = leaveProc();
        if (!refused.isEmpty())
            return refused;
        try {
            const PermissionsHeld held;
            work();
        } catch (const PlatformFailure& failure) {
            return "thrown: " + failure.text().toUtf8();
        } catch (...) {
            return "an unknown failure";
        }
        return {};
    });
}

// A failed copy as the manager's copy of a read-only bundle leaves it: below a folder of the
// user's own, folders of many modes (read-only, no permission for their owner at all, one that
// may be entered but not listed or listed but not entered), and links to "Outside" (0500) and
// its file "private" (0600) beside it. Answers the copy's path.
QString layFailedCopy(const QString& root)
{
    const QString copy = at(root, QStringLiteral(".Copy.wdgt.qbcopy-1"));
    lay(copy, {"A/B/f", "C/g", "D/E/h", "F/i", "G/", "Info.plist"}, "C:");
    lay(root, {"Outside/private"}, "P:");
    if (!QFile::link(at(root, QStringLiteral("Outside/private")), at(copy, QStringLiteral("A/B/file-link")))
        || !QFile::link(at(root, QStringLiteral("Outside")), at(copy, QStringLiteral("D/folder-link")))
        || !setMode(at(root, QStringLiteral("Outside/private")), 0600) || !setMode(at(root, QStringLiteral("Outside")), 0500))
        return {};
    for (const auto& [folder, mode] : QList<std::pair<QString, int>>{
             {"A/B", 0000}, {"A", 0111}, {"C", 0500}, {"D/E", 0300}, {"D", 0055}, {"F", 0400}, {"G", 0}, {"", 0555}})
        if (!setMode(at(copy, folder), mode))
            return {};
    return copy;
}

} // namespace

class FileWalkTest : public QObject {
    Q_OBJECT

private slots:
    // A folder that can be listed but not entered (as after `chmod -R 644`), in the source or in
    // the earlier copy that the merge goes into: its own copy fails and says so; every other
    // entry, before it and after it, at its level and above, is copied.
    void aFolderThatCannotBeEnteredEndsOnlyItsOwnCopy_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("inEarlierCopy");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("messages");
        QTest::newRow("source, top level, 0644") << "B" << false << 0644 << 1;
        QTest::newRow("source, deeper, 0644") << "Images/B" << false << 0644 << 1;
        QTest::newRow("source, deeper, 0444") << "Images/B" << false << 0444 << 1;
        // Its sub-folder "Inner" cannot be made, then its file: each says so.
        QTest::newRow("earlier copy, deeper, 0644") << "Images/B" << true << 0644 << 2;
    }

    void aFolderThatCannotBeEnteredEndsOnlyItsOwnCopy()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, inEarlierCopy);
        QFETCH(int, mode);
        QFETCH(int, messages);
        QTemporaryDir temp;
        const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
        const QString destination = at(temp.path(), QStringLiteral("Sandbox/Clock.wdgt"));
        const QStringList files{"a.txt",           "B/x.txt",        "B/Inner/y.txt",        "c.txt",
                                "Images/a.png",    "Images/B/x.png", "Images/B/Inner/y.png", "Images/z.png",
                                "Images/Zed/1.js", "z.txt"};
        lay(source, files, "S:");
        QVERIFY(QDir().mkpath(Files::parent(destination)));
        if (inEarlierCopy)
            lay(destination, files, "D:");
        const QString blockedFolder = at(inEarlierCopy ? destination : source, blocked);
        QVERIFY(setMode(blockedFolder, mode));

        QStringList failures;
        bool thrown = false;
        {
            const PermissionsHeld held;
            try {
                Files::copyFolder(source, destination,
                                  [&](const PlatformFailure& failure) { failures << failure.text(); });
            } catch (const PlatformFailure& failure) {
                thrown = true;
                failures << failure.text();
            }
        }
        QVERIFY(setMode(blockedFolder, 0755));
        QVERIFY2(!thrown, qPrintable(failures.join(u'\n')));
        QCOMPARE(failures.size(), messages);
        for (const QString& failure : failures)
            QVERIFY2(failure.contains(blockedFolder), qPrintable(failure));
        for (const QString& file : files) {
            const bool inside = file.startsWith(blocked + u'/');
            const QByteArray expected = !inside ? "S:" + file.toUtf8()
                                        : inEarlierCopy ? "D:" + file.toUtf8()
                                                        : QByteArray("<missing>");
            QCOMPARE(contents(at(destination, file)), expected);
        }

        if (inEarlierCopy)
            return;
        // The copy of an item is whole or failed: it fails, naming the folder, and what it made
        // can be removed.
        const QString item = at(temp.path(), QStringLiteral("Copy.wdgt"));
        QVERIFY(setMode(blockedFolder, mode));
        {
            const PermissionsHeld held;
            try {
                Files::copyItem(source, item);
                QFAIL("the copy of an item went past a folder it could not read");
            } catch (const PlatformFailure& failure) {
                QVERIFY2(failure.text().contains(blockedFolder), qPrintable(failure.text()));
            }
            Files::removeTree(item);
            QVERIFY(!Files::exists(item));
            // A removal that cannot empty the folder fails, naming it, and leaves it.
            try {
                Files::removeTree(source);
                QFAIL("the removal went past a folder it could not empty");
            } catch (const PlatformFailure& failure) {
                QVERIFY2(failure.text().contains(blockedFolder), qPrintable(failure.text()));
            }
        }
        QVERIFY(setMode(blockedFolder, 0755));
        for (const QString& file : files)
            if (file.startsWith(blocked + u'/'))
                QCOMPARE(contents(at(source, file)), "S:" + file.toUtf8());
    }

    // Walks keep their own stack: a chain of folders far deeper than the program's stack takes
    // calls is copied, merged over its earlier copy and removed. A chain with files around each
    // folder checks that every level the walk let go of on the way down is taken up again where
    // it was, by each walk.
    void noDepthCrashesAWalk_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("filesAround");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("asItem");           // copied by copyItem too
        QTest::addColumn<bool>("oneNameAtATime");   // as where the system has no openat2
        const QByteArray longest(255, 'n');
        QTest::newRow("30,000 levels") << 30000 << false << QByteArray("d") << false << false;
        QTest::newRow("1,000 levels, files around each folder") << 1000 << true << QByteArray("d") << true << false;
        // Past the path limit between two levels held open: a folder is opened again in steps.
        QTest::newRow("300 levels named with 255 bytes, files around each folder")
            << 300 << true << longest << true << false;
        QTest::newRow("300 levels named with 255 bytes, a name at a time") << 300 << true << longest << true << true;
    }

    void noDepthCrashesAWalk()
    {
        QFETCH(int, depth);
        QFETCH(bool, filesAround);
        QFETCH(QByteArray, name);
        QFETCH(bool, asItem);
        QFETCH(bool, oneNameAtATime);
        const Chain chain{depth, filesAround, name};
        QTemporaryDir temp;
        const QString source = at(temp.path(), QStringLiteral("Deep.wdgt"));
        const QString destination = at(temp.path(), QStringLiteral("Sandbox/Deep.wdgt"));
        const QString item = at(temp.path(), QStringLiteral("Copy.wdgt"));
        const RemovedByWalk removed{{destination, item, source}};   // QTemporaryDir cannot reach such depths
        QVERIFY(makeChain(source, chain, "first"));
        QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox"))));
        Files::setTestOneNameAtATime(oneNameAtATime);
        const auto reset = qScopeGuard([] { Files::setTestOneNameAtATime(false); });
        QStringList failures;
        const auto levelFailed = [&](const PlatformFailure& failure) { failures << failure.text(); };

        Files::copyFolder(source, destination, levelFailed);
        QCOMPARE(chainFault(destination, chain, "first"), QString());
        QVERIFY(changeBottom(source, chain, "second"));
        Files::copyFolder(source, destination, levelFailed);
        QCOMPARE(chainFault(destination, chain, "second"), QString());
        QCOMPARE(failures, QStringList());
        if (asItem) {
            Files::copyItem(source, item);
            QCOMPARE(chainFault(item, chain, "second"), QString());
        }

        for (const QString& folder : {destination, item, source}) {
            Files::removeTree(folder);
            QVERIFY(!Files::exists(folder));
        }
    }

    // A folder that goes while a merge copy works far below it, past the levels the walk holds
    // open (the copy's making of a pipe at depth 50 of 60 moves the folder at depth 5): renamed
    // away, with nothing, an empty folder or a folder holding a copy of what lay below it put in
    // its place, or removed with everything in it and made again, as a move to another volume and
    // back does (the folders the walk holds below it are gone then). The walk cannot take that
    // folder up again, and ends its copy (and what lies below it) only. Every level above it goes
    // on with its remaining entries, and the one message names that folder.
    void aFolderMovedDuringTheWalkEndsOnlyItsOwnCopy_data()
    {
        QTest::addColumn<bool>("removedAll");       // else renamed away
        QTest::addColumn<QString>("replacement");   // "", "empty" or "holding a copy"
        QTest::addColumn<bool>("oneNameAtATime");
        QTest::newRow("renamed away") << false << "" << false;
        QTest::newRow("an empty folder put in its place") << false << "empty" << false;
        QTest::newRow("an empty folder put in its place, a name at a time") << false << "empty" << true;
        // What the walk opens again across the new folder is there, but is not the folder it was.
        QTest::newRow("a folder holding what lay below it put in its place") << false << "holding a copy" << false;
        QTest::newRow("removed and made again, as by a move to another volume and back")
            << true << "holding a copy" << false;
        QTest::newRow("removed and made again empty") << true << "empty" << false;
    }

    void aFolderMovedDuringTheWalkEndsOnlyItsOwnCopy()
    {
        QFETCH(bool, removedAll);
        QFETCH(QString, replacement);
        QFETCH(bool, oneNameAtATime);
        const Chain chain{60, true, "d"};
        QTemporaryDir temp;
        const QString source = at(temp.path(), QStringLiteral("Deep.wdgt"));
        const QString destination = at(temp.path(), QStringLiteral("Copy"));
        const QString movedTo = at(temp.path(), QStringLiteral("Moved"));
        const RemovedByWalk removed{{destination, source, movedTo}};
        QVERIFY(makeChain(source, chain, "end"));
        const QString moved = source + QStringLiteral("/d").repeated(5);
        int level = 0;
        {
            const Chain upper{50, true, chain.name};
            const int folder = bottomOf(source, upper, level);
            QVERIFY(folder >= 0);
            const bool made = ::mkfifoat(folder, "p", 0644) == 0;
            ::close(folder);
            QVERIFY(made);
        }
        Files::setTestOneNameAtATime(oneNameAtATime);
        Files::setTestPipeMade([&](int, const QByteArray&) {
            const QByteArray from = QFile::encodeName(moved);
            if (removedAll)
                QDir(moved).removeRecursively();
            else
                ::rename(from.constData(), QFile::encodeName(movedTo).constData());
            if (!replacement.isEmpty())
                ::mkdir(from.constData(), 0755);
            if (replacement == QLatin1String("holding a copy"))   // the same names, other folders
                makeChain(moved, {chain.depth - 5, true, chain.name}, "end");
        });
        const auto reset = qScopeGuard([] {
            Files::setTestPipeMade({});
            Files::setTestOneNameAtATime(false);
        });
        QStringList failures;
        try {
            Files::copyFolder(source, destination, [&](const PlatformFailure& failure) { failures << failure.text(); });
        } catch (const PlatformFailure& failure) {
            failures << QStringLiteral("thrown: ") + failure.text();
        }

        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(u'"' + moved + u'"'), qPrintable(failures.first()));
        // Each level of the copy, from the top: "w" whole (both its files), "a" its first file
        // only (the level's copy ended in it); then the bottom's file.
        QString levels;
        int folder = ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int depth = 0; folder >= 0 && depth < chain.depth; ++depth) {
            const QByteArray number = QByteArray::number(depth + 1);
            const bool first = TestFiles::getAt(folder, "a") == number;
            const bool last = TestFiles::getAt(folder, "z") == number;
            levels += first && last ? u'w' : first ? u'a' : u'?';
            const int below = ::openat(folder, chain.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(folder);
            folder = below;
        }
        QVERIFY(folder >= 0);
        levels += QString::fromLatin1(TestFiles::getAt(folder, "end"));
        ::close(folder);
        // Above the folder every level is whole; the levels the walk let go of below it are cut
        // short; the levels it held to the bottom were done before the folder moved.
        QVERIFY2(QRegularExpression(QStringLiteral("^w{5}a+w+end$")).match(levels).hasMatch(), qPrintable(levels));
        QCOMPARE(levels.size(), chain.depth + 3);
    }

    // A bundle from read-only media (folders 0555, files 0444) with codes on its files: the copy
    // of the item is whole, with codes and modes, its folder read-only once it is filled; the
    // merge copy keeps the codes of the read-only files, new or replacing earlier copies.
    void aReadOnlyBundleCopiesWholeWithItsCodes()
    {
        QTemporaryDir temp;
        if (!attributesSupported(temp.path()))
            QSKIP("no extended attributes here");
        const QString source = at(temp.path(), QStringLiteral("Media/Clock.wdgt"));
        lay(source, {"Info.plist", "Images/Icon.png", "Clock.js"}, "S:");
        TypeCreator::set(at(source, QStringLiteral("Info.plist")), "TEXT", "pled");
        TypeCreator::set(at(source, QStringLiteral("Images/Icon.png")), "PNGf", "prvw");
        for (const char* file : {"Info.plist", "Images/Icon.png", "Clock.js"})
            QVERIFY(setMode(at(source, QString::fromUtf8(file)), 0444));
        for (const char* folder : {"Images", ""})
            QVERIFY(setMode(at(source, QString::fromUtf8(folder)), 0555));
        const QString item = at(temp.path(), QStringLiteral("Library/Clock.wdgt"));
        const auto reopen = qScopeGuard([&] {   // for the temporary folder's removal, by a user too
            for (const QString& bundle : {source, item})
                for (const char* folder : {"", "Images"})
                    setMode(at(bundle, QString::fromUtf8(folder)), 0755);
        });
        const QString sandbox = at(temp.path(), QStringLiteral("Sandbox/Clock.wdgt"));
        QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Library"))));
        QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox"))));
        QStringList failures;
        const auto levelFailed = [&](const PlatformFailure& failure) { failures << failure.text(); };
        {
            const PermissionsHeld held;
            try {
                Files::copyItem(source, item);
            } catch (const PlatformFailure& failure) {
                failures << failure.text();
            }
            Files::copyFolder(source, sandbox, levelFailed);
            Files::copyFolder(source, sandbox, levelFailed);   // over its earlier copy
        }
        QCOMPARE(failures, QStringList());
        for (const QString& copy : {item, sandbox}) {
            for (const char* file : {"Info.plist", "Images/Icon.png", "Clock.js"}) {
                QCOMPARE(contents(at(copy, QString::fromUtf8(file))), QByteArray("S:") + file);
                QCOMPARE(modeOf(at(copy, QString::fromUtf8(file))), 0444);
            }
            QCOMPARE(TypeCreator::type(at(copy, QStringLiteral("Info.plist"))), QByteArray("TEXT"));
            QCOMPARE(TypeCreator::creator(at(copy, QStringLiteral("Info.plist"))), QByteArray("pled"));
            QCOMPARE(TypeCreator::type(at(copy, QStringLiteral("Images/Icon.png"))), QByteArray("PNGf"));
            QCOMPARE(TypeCreator::creator(at(copy, QStringLiteral("Images/Icon.png"))), QByteArray("prvw"));
        }
        const mode_t umask = ::umask(0);
        ::umask(umask);
        QCOMPARE(modeOf(item), int(0555 & ~umask));   // the item's folder takes its source's mode
        QCOMPARE(modeOf(sandbox) & 0200, 0200);   // the working copy stays writable
    }

    // The copy of an item keeps every folder's mode, as a read-only bundle with folders of
    // several modes shows: each folder takes its source's (cut by the umask, as a new folder is)
    // once it is filled, the top one once the copy is whole. The copy can be removed again.
    void everyFolderOfACopiedItemKeepsItsMode()
    {
        QTemporaryDir temp;
        const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
        lay(source, {"Info.plist", "Images/Icon.png", "Images/Small/Icon.png", "en.lproj/Strings",
                     "Scripts/Lib/a.js", "Scripts/b.js", "Empty/"},
            "S:");
        const QList<std::pair<QString, int>> folders{{"Images/Small", 0700}, {"Images", 0750}, {"en.lproj", 0555},
                                                    {"Scripts/Lib", 0751},   {"Scripts", 0500}, {"Empty", 0570},
                                                    {"", 0555}};
        for (const auto& [folder, mode] : folders)
            QVERIFY(setMode(at(source, folder), mode));
        const QString item = at(temp.path(), QStringLiteral("Copy.wdgt"));
        const mode_t umask = ::umask(0);
        ::umask(umask);
        {
            const PermissionsHeld held;
            Files::copyItem(source, item);
        }
        for (const auto& [folder, mode] : folders)
            QVERIFY2(modeOf(at(item, folder)) == int(mode & ~umask),
                     qPrintable(QStringLiteral("%1: %2").arg(folder).arg(modeOf(at(item, folder)), 0, 8)));
        QCOMPARE(contents(at(item, QStringLiteral("Scripts/Lib/a.js"))), QByteArray("S:Scripts/Lib/a.js"));
        {
            const PermissionsHeld held;
            Files::removeCopy(item);
            Files::removeCopy(source);
        }
        QVERIFY(!Files::exists(item));
        QVERIFY(!Files::exists(source));
    }

    // What a failed copy left, whatever modes its folders took, is removed by a user held to
    // permissions, whichever way the system has to give a folder its owner may not read its
    // mode back by name (the others refused, as where the system lacks them), also where /proc
    // is not mounted; what its links lead to is never changed.
    void aFailedCopyIsRemovedWhateverItsModes_data()
    {
        QTest::addColumn<bool>("procMounted");
        QTest::addColumn<unsigned>("refused");   // Files::ModeCall
        QTest::newRow("/proc mounted") << true << 0u;
        QTest::newRow("/proc mounted, no fchmodat2") << true << unsigned(Files::ModeCallFchmodat2);
        QTest::newRow("/proc mounted, the C library's no-follow call alone")
            << true << unsigned(Files::ModeCallFchmodat2 | Files::ModeCallChecked);
        QTest::newRow("/proc mounted, the checked call by name alone")
            << true << unsigned(Files::ModeCallFchmodat2 | Files::ModeCallNoFollow);
        QTest::newRow("no /proc") << false << 0u;
        // The C library's call is refused by the system itself then.
        QTest::newRow("no /proc, no fchmodat2") << false << unsigned(Files::ModeCallFchmodat2);
    }

    void aFailedCopyIsRemovedWhateverItsModes()
    {
        QFETCH(bool, procMounted);
        QFETCH(unsigned, refused);
        if (!procMounted) {
            QB_NEEDS_ROOT("unmount /proc in a mount namespace of its own");
            const QString why = whyProcCannotGo();
            if (!why.isEmpty())
                QSKIP(qPrintable(QStringLiteral("the system refuses a mount namespace without /proc (%1)").arg(why)));
        }
        QTemporaryDir temp;
        const QString copy = layFailedCopy(temp.path());
        QVERIFY(!copy.isEmpty());
        Files::setTestModeCallsRefused(refused);
        const auto reset = qScopeGuard([] { Files::setTestModeCallsRefused(0); });

        QString failure;
        const auto remove = [&] { Files::removeCopy(copy); };
        if (procMounted) {
            const PermissionsHeld held;
            try {
                remove();
            } catch (const PlatformFailure& thrown) {
                failure = thrown.text();
            }
        } else {
            failure = withoutProc(remove);
        }
        QCOMPARE(failure, QString());
        QVERIFY(!Files::exists(copy));
        QCOMPARE(modeOf(at(temp.path(), QStringLiteral("Outside"))), 0500);
        QCOMPARE(modeOf(at(temp.path(), QStringLiteral("Outside/private"))), 0600);
        QCOMPARE(contents(at(temp.path(), QStringLiteral("Outside/private"))), QByteArray("P:Outside/private"));
        QVERIFY(setMode(at(temp.path(), QStringLiteral("Outside")), 0755));
    }

    // A folder of a failed copy that its owner may not read is given its mode back by name:
    // a link put in its place just before (by the user's own program) is never followed where
    // the system has a call that follows none, fchmodat2 or, where the kernel has none, the C
    // library's no-follow call. The folder it leads to keeps its mode, and the removal stops
    // there, naming the link's place.
    void aModeGivenByNameNeverFollowsALink_data()
    {
        QTest::addColumn<unsigned>("refused");   // Files::ModeCall
        QTest::newRow("fchmodat2") << 0u;
        QTest::newRow("no fchmodat2: the C library's no-follow call") << unsigned(Files::ModeCallFchmodat2);
    }

    void aModeGivenByNameNeverFollowsALink()
    {
        QFETCH(unsigned, refused);
        QTemporaryDir temp;
        const QString copy = layFailedCopy(temp.path());
        QVERIFY(!copy.isEmpty());
        // Moved aside within its folder: a folder taken to another needs write permission on it.
        const QString swapped = at(copy, QStringLiteral("A"));   // the first folder given its mode by name
        const QString moved = at(copy, QStringLiteral("A.moved"));
        Files::setTestModeCallsRefused(refused);
        Files::setTestBeforeModeByName([&](int, const QByteArray&) {
            if (Files::isSymLink(swapped))
                return;
            ::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(moved).constData());
            QFile::link(at(temp.path(), QStringLiteral("Outside")), swapped);
        });
        const auto reset = qScopeGuard([] {
            Files::setTestModeCallsRefused(0);
            Files::setTestBeforeModeByName({});
        });

        QString failure;
        {
            const PermissionsHeld held;
            try {
                Files::removeCopy(copy);
            } catch (const PlatformFailure& thrown) {
                failure = thrown.text();
            }
        }
        const int outsideMode = modeOf(at(temp.path(), QStringLiteral("Outside")));
        // Open again for the temporary folder's removal, by an ordinary user too.
        for (const char* folder : {"", "A.moved", "A.moved/B", "C", "D", "D/E", "F", "G"})
            setMode(at(copy, folder), 0755);
        setMode(at(temp.path(), QStringLiteral("Outside")), 0755);
        QVERIFY(Files::isSymLink(swapped));
        QCOMPARE(outsideMode, 0500);
        QCOMPARE(modeOf(at(temp.path(), QStringLiteral("Outside/private"))), 0600);
        QVERIFY2(failure.contains(u'"' + swapped + u'"'), qPrintable(failure));
    }

    // A pipe keeps its whole mode (which the umask cuts when it is made), set on the pipe itself:
    // a link put in the new pipe's place before its mode is set is refused, and the file it leads
    // to keeps its mode.
    void aNewPipeIsNeverReachedThroughALink_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("the pipe as made") << false;
        QTest::newRow("a link put in its place") << true;
    }

    void aNewPipeIsNeverReachedThroughALink()
    {
        QFETCH(bool, swapped);
        QTemporaryDir temp;
        const QString source = at(temp.path(), QStringLiteral("Tool.wdgt"));
        const QString destination = at(temp.path(), QStringLiteral("Copy"));
        const QString victim = at(temp.path(), QStringLiteral("private.txt"));
        lay(source, {"Parts/a.txt"}, "S:");
        lay(temp.path(), {"private.txt"}, "P:");
        QVERIFY(setMode(victim, 0600));
        QVERIFY(::mkfifo(QFile::encodeName(at(source, QStringLiteral("Parts/fifo"))).constData(), 0600) == 0);
        QVERIFY(setMode(at(source, QStringLiteral("Parts/fifo")), 0666));
        if (swapped)
            Files::setTestPipeMade([&](int folder, const QByteArray& name) {
                ::unlinkat(folder, name.constData(), 0);
                ::symlinkat(QFile::encodeName(victim).constData(), folder, name.constData());
            });
        QStringList failures;
        try {
            Files::copyFolder(source, destination, [&](const PlatformFailure& failure) { failures << failure.text(); });
        } catch (const PlatformFailure& failure) {
            failures << QStringLiteral("thrown: ") + failure.text();
        }
        Files::setTestPipeMade({});

        QCOMPARE(modeOf(victim), 0600);
        QCOMPARE(contents(victim), QByteArray("P:private.txt"));
        QCOMPARE(contents(at(destination, QStringLiteral("Parts/a.txt"))), QByteArray("S:Parts/a.txt"));
        const QString pipe = at(destination, QStringLiteral("Parts/fifo"));
        if (swapped) {
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures.first().startsWith(QStringLiteral("Could not make the pipe")), qPrintable(failures.first()));
        } else {
            QCOMPARE(failures, QStringList());
            struct stat st;
            QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
            QCOMPARE(modeOf(pipe), 0666);
        }
    }
};

QB_REGISTER_TEST(FileWalkTest)
#include "FileWalkTest.moc"
