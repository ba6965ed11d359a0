// The recursive folder copy behind loading and saving a widget: a merge into the destination,
// in the one entry order, that never follows a link, never copies a folder into itself and
// reports what it could not make.
#include "TestFiles.h"
#include "TestRegistry.h"

#include "kit/Prefs.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs Prefs::CopyEntireFolder on small trees inside a temporary folder and checks what arrives,
// what stays as it was and what is reported. Most tests follow one path: lay() writes the trees,
// copyReturns() runs the copy, and contents() or snapshot() compares the result, while
// ScriptedDialogs collects the messages. Files are tagged with their side, so "S:a.txt" came from
// the source and "D:a.txt" is the destination's own. The dialogs object has to exist before the
// copy starts, as its list is the record of the failures.
const QString kMessage = QStringLiteral("Error in CopyEntireFolder");

// An empty relative path gives the root itself without a trailing slash, which lets a table name
// the top folder as "".
QString at(const QString& root, const QString& relative)
{
    return relative.isEmpty() ? root : root + u'/' + relative;
}

// Makes missing parent folders and replaces an existing file. A failed QVERIFY or QCOMPARE in a
// helper marks the test as failed but returns only from the helper; the calling test runs on.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker for a file that cannot be opened keeps a missing file from comparing equal to an
// empty one. Opening follows links, so tests that care about the entry itself call isLink() as
// well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lays out a tree from a list: "name/" is a folder, "name" a file holding tag + its path.
void lay(const QString& root, const QStringList& entries, const QByteArray& tag)
{
    // Made even for an empty list, so the root exists whatever the entries are.
    QDir().mkpath(root);
    for (const QString& entry : entries) {
        // The trailing slash only marks a folder and is cut off before the path is built: "Empty/"
        // makes "Empty".
        if (entry.endsWith(u'/'))
            QVERIFY(QDir().mkpath(at(root, entry.chopped(1))));
        else
            put(at(root, entry), tag + entry.toUtf8());
    }
}

fs::path native(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// The target is stored in the link exactly as given. It may be relative and need not exist, which
// the dangling row depends on.
void link(const QString& target, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0,
             qPrintable(path));
}

// Every entry of a tree without following links: "D" for a folder, "L:" + target for a link,
// "F:" + contents for a file.
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> tree;
    const fs::path base = native(root);
    // With an error code the iterator does not throw: a missing root gives an empty map, and an
    // error on the way ends the walk. An empty result is therefore no proof that the folder
    // exists.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(base, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Keys are relative to the root, so snapshots of two different folders can be compared
        // directly.
        const QString relative = QString::fromStdString(it->path().lexically_relative(base).string());
        // Looks at the entry itself, not at what a link leads to. File bytes are stored as hex,
        // "S:" as "533a", so that binary contents compare exactly. Whatever is neither link nor
        // folder gets opened and read, so trees holding a named pipe are checked with lstat
        // instead: opening a pipe waits for a writer.
        const auto status = it->symlink_status();
        if (fs::is_symlink(status))
            tree[relative] = QStringLiteral("L:") + QString::fromStdString(fs::read_symlink(it->path()).string());
        else if (fs::is_directory(status))
            tree[relative] = QStringLiteral("D");
        else
            tree[relative] = QStringLiteral("F:") + QString::fromUtf8(contents(QString::fromStdString(it->path().string())).toHex());
    }
    return tree;
}

// Answers false for a missing path as well, so a check that something is not a link needs another
// one that it is there.
bool isLink(const QString& path)
{
    return fs::is_symlink(fs::symlink_status(native(path)));
}

// The copy reports its own failures; the caller always goes on.
bool copyReturns(const QString& source, const QString& destination)
{
    // Turns an exception of any type into false, so that a QVERIFY in the test reports it at the
    // place of the copy.
    try {
        Prefs::CopyEntireFolder(source, destination);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

// Every test creates its own temporary folder, so none depends on files left by another and they
// can run in any order. Where a slot has a partner ending in _data, it runs once for each row.
class FolderCopyTest : public QObject {
    Q_OBJECT

private slots:
    void copiesTreeIntoMissingDestination();
    void emptySourceMakesEmptyDestination();
    void doesNothingWithoutSourceOrDestination_data();
    void doesNothingWithoutSourceOrDestination();
    void mergesIntoExistingDestination();
    void refusesDestinationInsideSource_data();
    void refusesDestinationInsideSource();
    void copiesLinksAsLinks_data();
    void copiesLinksAsLinks();
    void replacesLinkWithoutWritingThroughIt();
    void neverCopiesOntoItselfThroughLinkedFolder();
    void reportsWhatItCouldNotMake_data();
    void reportsWhatItCouldNotMake();
    void reportsUnusableRoots_data();
    void reportsUnusableRoots();
    void carriesTypeAndCreator();
    void keepsNamesThatAreNotUtf8();
    void keepsModesAndTimes_data();
    void keepsModesAndTimes();
    void newFoldersAreNoMoreOpenThanTheirSource_data();
    void newFoldersAreNoMoreOpenThanTheirSource();
    void copiesTheFolderABundleLinkLeadsTo();
    void neverStopsAtASpecialFile_data();
    void neverStopsAtASpecialFile();
    void copiesTreesPastThePathLimit();
    void keepsTheDataWhereAttributesCannotBeKept_data();
    void keepsTheDataWhereAttributesCannotBeKept();
};

void FolderCopyTest::copiesTreeIntoMissingDestination()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    lay(source,
        {QStringLiteral("Info.plist"), QStringLiteral(".hidden"), QStringLiteral("Clock.html"),
         QStringLiteral("Images/Icon.png"), QStringLiteral("Images/Deep/Deeper/leaf.txt"),
         QStringLiteral("Images/Deep/b.txt"), QStringLiteral("Empty/")},
        "S:");
    // The size is 17 bytes over 3 MiB, so a copy working in blocks has to handle a short last one.
    // The buffer starts uninitialized and the loop fills every byte.
    QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The i / 4096 term shifts the pattern from block to block: byte 0 is 0 and byte 4096 is 1.
    // Blocks swapped or written twice would therefore show in the comparison.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 31 + i / 4096);
    put(at(source, QStringLiteral("Images/Default.png")), large);
    QVERIFY(QFile::setPermissions(at(source, QStringLiteral("Clock.html")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString destination = at(temp.path(), QStringLiteral("Sandbox/Clock.wdgt"));
    // Only the parent is made. The copy creates the destination folder itself but does not create
    // missing folders above it.
    QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox")));
    QVERIFY(copyReturns(source, destination));

    QCOMPARE(dialogs.messages, QStringList());
    QCOMPARE(snapshot(destination), snapshot(source));
    // snapshot() records no modes, so the owner's execute permission needs a check of its own.
    QVERIFY(QFileInfo(at(destination, QStringLiteral("Clock.html"))).permissions() & QFile::ExeOwner);
}

void FolderCopyTest::emptySourceMakesEmptyDestination()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Empty.wdgt"));
    QVERIFY(QDir().mkpath(source));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));

    QVERIFY(copyReturns(source, destination));
    // Checked on its own because snapshot() gives an empty map for a missing folder too.
    QVERIFY(QFileInfo(destination).isDir());
    QCOMPARE(snapshot(destination), (QMap<QString, QString>()));
    QCOMPARE(dialogs.messages, QStringList());
}

void FolderCopyTest::doesNothingWithoutSourceOrDestination_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("nil source") << QString() << QStringLiteral("Copy");
    QTest::newRow("missing source") << QStringLiteral("Missing.wdgt") << QStringLiteral("Copy");
    QTest::newRow("nil destination") << QStringLiteral("Clock.wdgt") << QString();
}

void FolderCopyTest::doesNothingWithoutSourceOrDestination()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    lay(at(temp.path(), QStringLiteral("Clock.wdgt")), {QStringLiteral("Info.plist")}, "S:");
    // Taken of the whole temporary folder, so a "Copy" folder made by mistake would show, as would
    // a change to the source.
    const auto before = snapshot(temp.path());

    // An empty cell is passed on as a null string. Going through at() would turn it into the
    // temporary folder itself, which exists.
    QVERIFY(copyReturns(source.isEmpty() ? QString() : at(temp.path(), source),
                        destination.isEmpty() ? QString() : at(temp.path(), destination)));
    QCOMPARE(snapshot(temp.path()), before);
    QCOMPARE(dialogs.messages, QStringList());
}

void FolderCopyTest::mergesIntoExistingDestination()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Sandbox/Clock.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Widgets/Clock.wdgt"));
    lay(source,
        {QStringLiteral("Info.plist"), QStringLiteral("Images/Icon.png"), QStringLiteral("main.css"),
         QStringLiteral("New/new.txt")},
        "S:");
    // Three of these paths also exist in the source and must end up with "S:" contents. The other
    // three exist only here and must survive, as the copy merges and deletes nothing.
    lay(destination,
        {QStringLiteral("Info.plist"), QStringLiteral("Images/Icon.png"), QStringLiteral("Images/Old.png"),
         QStringLiteral("main.css"), QStringLiteral("Deleted.js"), QStringLiteral("OldFolder/keep.txt")},
        "D:");
    // A read-only file of an earlier copy is replaced all the same.
    QVERIFY(QFile::setPermissions(at(destination, QStringLiteral("main.css")), QFile::ReadOwner | QFile::ReadOther));

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    for (const char* replaced : {"Info.plist", "Images/Icon.png", "main.css", "New/new.txt"})
        QCOMPARE(contents(at(destination, QString::fromUtf8(replaced))), QByteArray("S:") + replaced);
    for (const char* kept : {"Images/Old.png", "Deleted.js", "OldFolder/keep.txt"})
        QCOMPARE(contents(at(destination, QString::fromUtf8(kept))), QByteArray("D:") + kept);
    // Hidden entries are listed too, so a temporary file left beside the copies would be found.
    // The order is by character code, which puts the capitals first and "main.css" last.
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"Deleted.js", "Images", "Info.plist", "New", "OldFolder", "main.css"}));
}

void FolderCopyTest::refusesDestinationInsideSource_data()
{
    QTest::addColumn<QString>("destination");
    QTest::newRow("the source itself") << QStringLiteral("Clock.wdgt");
    QTest::newRow("the source through a link") << QStringLiteral("Alias");
    QTest::newRow("an existing sub-folder") << QStringLiteral("Clock.wdgt/Images");
    // Neither "Copy" nor "Deeper" exists yet, so the refusal has to work from the part of the path
    // that does exist.
    QTest::newRow("a missing sub-folder") << QStringLiteral("Clock.wdgt/Copy/Deeper");
    // Comparing the texts of the two paths would not find this one: it starts with "Other" and
    // only reaches the source once ".." is resolved.
    QTest::newRow("a path climbing back in") << QStringLiteral("Other/../Clock.wdgt/Copy");
    QTest::newRow("a sub-folder through a link") << QStringLiteral("Alias/Copy");
}

void FolderCopyTest::refusesDestinationInsideSource()
{
    QFETCH(QString, destination);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    lay(source, {QStringLiteral("Info.plist"), QStringLiteral("Images/Icon.png"), QStringLiteral("Images/Sub/x.txt")},
        "S:");
    // The folder has to be there for the system to resolve "Other/..".
    QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Other"))));
    link(source, at(temp.path(), QStringLiteral("Alias")));
    // A refused copy must leave no trace inside the source; a new "Copy" folder there would appear
    // as an extra entry.
    const auto before = snapshot(source);

    QVERIFY(copyReturns(source, at(temp.path(), destination)));
    QCOMPARE(dialogs.messages, QStringList{kMessage});
    QCOMPARE(snapshot(source), before);
}

void FolderCopyTest::copiesLinksAsLinks_data()
{
    QTest::addColumn<QString>("target");   // "@" stands for a folder outside the source
    QTest::newRow("to a file of the bundle") << QStringLiteral("Info.plist");
    QTest::newRow("to a folder outside") << QStringLiteral("@");
    QTest::newRow("dangling") << QStringLiteral("nowhere/missing.js");
    // The link sits in "Parts", so ".." leads back up to the bundle's root. A copy that followed
    // it would meet "Parts" again and again without end.
    QTest::newRow("to its own folder") << QStringLiteral("..");
}

void FolderCopyTest::copiesLinksAsLinks()
{
    QFETCH(QString, target);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString outside = at(temp.path(), QStringLiteral("Outside"));
    lay(outside, {QStringLiteral("big.bin"), QStringLiteral("sub/more.bin")}, "O:");
    // The data function cannot know the temporary folder's path, so the placeholder is replaced
    // here.
    if (target == u'@')
        target = outside;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    lay(source, {QStringLiteral("Info.plist"), QStringLiteral("Parts/a.js")}, "S:");
    link(target, at(source, QStringLiteral("Parts/Linked")));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    const QString copied = at(destination, QStringLiteral("Parts/Linked"));
    // Checked before the target is read, because read_symlink throws on anything that is not a
    // link.
    QVERIFY(isLink(copied));
    // The target text has to arrive unchanged: a relative one stays relative, and one that leads
    // nowhere is kept as well.
    QCOMPARE(QString::fromStdString(fs::read_symlink(native(copied)).string()), target);
    QCOMPARE(snapshot(destination), snapshot(source));
}

void FolderCopyTest::replacesLinkWithoutWritingThroughIt()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString victim = at(temp.path(), QStringLiteral("Elsewhere/victim.txt"));
    put(victim, "precious");
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    lay(source, {QStringLiteral("Info.plist")}, "S:");
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    // link() makes the "Copy" folder on its way, so the copy finds an existing destination whose
    // "Info.plist" leads to a file elsewhere.
    link(victim, at(destination, QStringLiteral("Info.plist")));

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    // Writing through the link would have put "S:Info.plist" in here. The link itself has to be
    // replaced by a regular file.
    QCOMPARE(contents(victim), QByteArray("precious"));
    QVERIFY(!isLink(at(destination, QStringLiteral("Info.plist"))));
    QCOMPARE(contents(at(destination, QStringLiteral("Info.plist"))), QByteArray("S:Info.plist"));
}

void FolderCopyTest::neverCopiesOntoItselfThroughLinkedFolder()
{
    // The destination's "Images" is a link back into the source: writing through it would copy
    // every picture onto itself. The link is not a folder the copy made, so that level fails.
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    lay(source, {QStringLiteral("Images/Icon.png"), QStringLiteral("Images/Default.png"), QStringLiteral("z.js")},
        "S:");
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    link(at(source, QStringLiteral("Images")), at(destination, QStringLiteral("Images")));
    const auto before = snapshot(source);

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList{kMessage});
    QCOMPARE(snapshot(source), before);
    QVERIFY(isLink(at(destination, QStringLiteral("Images"))));
    // "z.js" comes after "Images" in the entry order; its arrival shows that the failed level did
    // not end the copy of the folder above it.
    QCOMPARE(contents(at(destination, QStringLiteral("z.js"))), QByteArray("S:z.js"));
}

// Each row pairs a source tree with a destination tree that blocks it somewhere. A blocked
// sub-folder costs only that sub-folder, while a blocked file or link also stops the entries after
// it in the same folder.
void FolderCopyTest::reportsWhatItCouldNotMake_data()
{
    QTest::addColumn<QStringList>("sourceTree");
    QTest::addColumn<QStringList>("destinationTree");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QStringList>("copied");      // destination holds the source's file
    QTest::addColumn<QStringList>("untouched");   // destination keeps its own file
    QTest::addColumn<QStringList>("absent");

    // A failed sub-folder ends only its own copy; its folder goes on with the next entry.
    QTest::newRow("a file where a folder goes")
        << QStringList{"a.txt", "Sub/x.txt", "z.txt"} << QStringList{"Sub"} << 1 << QStringList{"a.txt", "z.txt"}
        << QStringList{"Sub"} << QStringList{};
    // Each failed sub-folder is reported on its own, so two of them give two messages; "c.txt"
    // after them still arrives.
    QTest::newRow("files where two folders go")
        << QStringList{"A/x.txt", "b/y.txt", "c.txt"} << QStringList{"A", "b"} << 2 << QStringList{"c.txt"}
        << QStringList{"A", "b"} << QStringList{};
    // The failure lies one level down: "Images" goes on with "z.png", and the top folder with
    // "main.js".
    QTest::newRow("a file where a folder goes, deeper")
        << QStringList{"Images/Icon.png", "Images/Sub/x.png", "Images/z.png", "main.js"} << QStringList{"Images/Sub"}
        << 1 << QStringList{"Images/Icon.png", "Images/z.png", "main.js"} << QStringList{"Images/Sub"}
        << QStringList{};
    // A file that cannot be made ends its folder's copy there, after the entries before it in
    // the one entry order (a, B, c without regard to case).
    QTest::newRow("a folder where a file goes")
        << QStringList{"a.txt", "B.txt", "c.txt"} << QStringList{"B.txt/keep.txt"} << 1 << QStringList{"a.txt"}
        << QStringList{"B.txt/keep.txt"} << QStringList{"c.txt"};
    // A link that cannot be made counts like a file that cannot be made: "a.txt" is there already,
    // and "c.txt" is never reached.
    QTest::newRow("a folder where a link goes")
        << QStringList{"a.txt", "Blink", "c.txt"} << QStringList{"Blink/keep.txt"} << 1 << QStringList{"a.txt"}
        << QStringList{"Blink/keep.txt"} << QStringList{"c.txt"};
}

void FolderCopyTest::reportsWhatItCouldNotMake()
{
    QFETCH(QStringList, sourceTree);
    QFETCH(QStringList, destinationTree);
    QFETCH(int, messages);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, untouched);
    QFETCH(QStringList, absent);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    QStringList files = sourceTree;
    // removeAll answers how many it removed, so a row naming "Blink" gets a link there. Taking the
    // name out of the list also keeps lay() from writing a file under it, through the link into
    // "a.txt".
    if (files.removeAll(QStringLiteral("Blink")))
        link(QStringLiteral("a.txt"), at(source, QStringLiteral("Blink")));
    lay(source, files, "S:");
    lay(destination, destinationTree, "D:");

    QVERIFY(copyReturns(source, destination));
    // Builds a list of that many equal messages: 2 gives the text twice, so both the count and the
    // wording are compared.
    QCOMPARE(dialogs.messages, QStringList(messages, kMessage));
    for (const QString& path : copied)
        QCOMPARE(contents(at(destination, path)), "S:" + path.toUtf8());
    for (const QString& path : untouched)
        QCOMPARE(contents(at(destination, path)), "D:" + path.toUtf8());
    for (const QString& path : absent)
        QVERIFY2(!QFileInfo::exists(at(destination, path)), qPrintable(path));
}

void FolderCopyTest::reportsUnusableRoots_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // The folder above the destination is not made on the caller's behalf; its absence is reported
    // as an error.
    QTest::newRow("destination's folder missing") << QStringLiteral("Clock.wdgt") << QStringLiteral("Missing/Copy");
    QTest::newRow("destination is a file") << QStringLiteral("Clock.wdgt") << QStringLiteral("file.txt");
    QTest::newRow("source is a file") << QStringLiteral("file.txt") << QStringLiteral("Copy");
}

void FolderCopyTest::reportsUnusableRoots()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    lay(temp.path(), {QStringLiteral("Clock.wdgt/Info.plist"), QStringLiteral("file.txt")}, "S:");
    // Covers both roots and "file.txt" together: a refused copy may neither replace the file nor
    // leave a new folder behind.
    const auto before = snapshot(temp.path());

    QVERIFY(copyReturns(at(temp.path(), source), at(temp.path(), destination)));
    QCOMPARE(dialogs.messages, QStringList{kMessage});
    QCOMPARE(snapshot(temp.path()), before);
}

void FolderCopyTest::carriesTypeAndCreator()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    lay(source, {QStringLiteral("Info.plist"), QStringLiteral("Images/Icon.png"), QStringLiteral("plain.txt")}, "S:");
    // These files exist before the copy and get codes of their own below, so the test shows
    // whether old codes outlive the replacement.
    lay(destination, {QStringLiteral("Info.plist"), QStringLiteral("plain.txt")}, "D:");
    TypeCreator::set(at(source, QStringLiteral("Info.plist")), "TEXT", "pled");
    // Reading back the code just set tells whether the file system keeps it. If it does not, the
    // comparisons below would say nothing about the copy.
    if (TypeCreator::type(at(source, QStringLiteral("Info.plist"))) != "TEXT")
        QSKIP("this file system keeps no extended attributes");
    TypeCreator::set(at(source, QStringLiteral("Images/Icon.png")), "PNGf", "8BIM");
    TypeCreator::set(at(destination, QStringLiteral("Info.plist")), "XXXX", "YYYY");
    TypeCreator::set(at(destination, QStringLiteral("plain.txt")), "XXXX", "YYYY");

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    // "plain.txt" has no codes in the source, so its empty strings mean that the "XXXX" and "YYYY"
    // of the replaced file must be gone, not merely left alone.
    const struct {
        const char* path;
        QByteArray type, creator;
    } expected[] = {{"Info.plist", "TEXT", "pled"}, {"Images/Icon.png", "PNGf", "8BIM"}, {"plain.txt", "", ""}};
    for (const auto& file : expected) {
        const QString path = at(destination, QString::fromUtf8(file.path));
        QCOMPARE(TypeCreator::type(path), file.type);
        QCOMPARE(TypeCreator::creator(path), file.creator);
        QCOMPARE(contents(path), QByteArray("S:") + file.path);
    }
}

// Names are bytes: a name holding byte 0xE9 (a Latin-1 "é") is copied under its own bytes, and
// so is every entry after it in its folder.
void FolderCopyTest::keepsNamesThatAreNotUtf8()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const std::string base = QFile::encodeName(temp.path()).toStdString();
    // Declared after temp and so destroyed before it, which empties the folder by the time
    // QTemporaryDir removes it. This also happens when a check ends the test early.
    struct RemovedAtEnd {   // QTemporaryDir cannot remove names that are not UTF-8
        std::string path;
        ~RemovedAtEnd()
        {
            // The overload with an error code reports through it instead of throwing, as an
            // exception leaving a destructor would end the program.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } sweep{base};
    const fs::path source = base + "/Caf\xE9.wdgt";
    fs::create_directories(source / "Images\xE9");
    // Made with the C file calls, which take the name's bytes as they are. Each file holds its own
    // relative name, so contents and name can be checked together later.
    for (const char* name : {"a.js", "caf\xE9.js", "z.js", "Images\xE9/ic\xF4ne.png", "Images\xE9/zz.png"}) {
        std::FILE* file = std::fopen((source / name).c_str(), "wb");
        QVERIFY(file);
        std::fputs(name, file);
        std::fclose(file);
    }
    // Byte 0xE9 is written in the QString as the lone surrogate 0xDCE9, that is 0xDC00 plus the
    // byte. Decoding the name as ordinary UTF-8 would lose which byte it was.
    const QString from = QString::fromStdString(base) + QString::fromUtf16(u"/Caf\xDCE9.wdgt");   // the exact-bytes text
    const QString to = at(temp.path(), QStringLiteral("Copy"));
    QVERIFY(copyReturns(from, to));
    QCOMPARE(dialogs.messages, QStringList());
    QCOMPARE(snapshot(to).size(), 6);   // three files, a folder and its two files
    // Opened by exact bytes again: a copy saved under a converted name would not be found here,
    // even if the number of entries were right.
    for (const char* name : {"a.js", "caf\xE9.js", "z.js", "Images\xE9/ic\xF4ne.png", "Images\xE9/zz.png"}) {
        std::FILE* file = std::fopen((fs::path(base + "/Copy") / name).c_str(), "rb");
        QVERIFY2(file, name);
        char buffer[64] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        QCOMPARE(QByteArray(buffer, int(n)), QByteArray(name));
    }
}

// One rule for every copied file, new or replacing: its mode and its times go with it.
void FolderCopyTest::keepsModesAndTimes_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("new file") << false;
    QTest::newRow("replacing a file") << true;
}

void FolderCopyTest::keepsModesAndTimes()
{
    QFETCH(bool, replacing);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Tool.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    lay(source, {QStringLiteral("run.sh"), QStringLiteral("Sub/private.txt")}, "S:");
    if (replacing)
        lay(destination, {QStringLiteral("run.sh"), QStringLiteral("Sub/private.txt")}, "D:");
    const QByteArray script = QFile::encodeName(at(source, QStringLiteral("run.sh")));
    const QByteArray secret = QFile::encodeName(at(source, QStringLiteral("Sub/private.txt")));
    // Some systems refuse the set-user-ID bit, and plain 0755 is then used. For this reason the
    // mode is later compared with what stat reads from the source, not with a fixed number.
    QVERIFY(::chmod(script.constData(), 04755) == 0 || ::chmod(script.constData(), 0755) == 0);
    QVERIFY(::chmod(secret.constData(), 0600) == 0);
    // utimensat takes the access time first and the modification time second. Only the second is
    // checked, down to its nanoseconds, so a copy that kept whole seconds alone would fail.
    const struct timespec times[2] = {{1200000000, 0}, {1234567890, 123456789}};
    QVERIFY(::utimensat(AT_FDCWD, script.constData(), times, 0) == 0);

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    struct stat original, copy;
    QVERIFY(::stat(script.constData(), &original) == 0);
    QVERIFY(::stat(QFile::encodeName(at(destination, QStringLiteral("run.sh"))).constData(), &copy) == 0);
    // The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits in the comparison along
    // with the nine permission bits.
    QCOMPARE(copy.st_mode & 07777, original.st_mode & 07777);
    QCOMPARE(qint64(copy.st_mtim.tv_sec), qint64(1234567890));
    QCOMPARE(qint64(copy.st_mtim.tv_nsec), qint64(123456789));
    QVERIFY(::stat(QFile::encodeName(at(destination, QStringLiteral("Sub/private.txt"))).constData(), &copy) == 0);
    // In the replacing row the old file was made with default permissions, so this also shows that
    // the mode comes from the source and not from the file replaced.
    QCOMPARE(int(copy.st_mode & 07777), 0600);
    QCOMPARE(contents(at(destination, QStringLiteral("run.sh"))), QByteArray("S:run.sh"));
}

// A folder the copy makes takes its source's mode with its owner's full access (the working copy
// stays editable), cut by the umask: never more open than its source, at the top and below. A
// folder that is there already keeps its mode, whatever its source's.
void FolderCopyTest::newFoldersAreNoMoreOpenThanTheirSource_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("earlierCopy");   // the destination (0777) and its "Shared" (0705) are there
    QTest::newRow("umask 022") << 022 << false;
    QTest::newRow("umask 027") << 027 << false;
    QTest::newRow("into an earlier copy") << 022 << true;
}

void FolderCopyTest::newFoldersAreNoMoreOpenThanTheirSource()
{
    QFETCH(int, umask);
    QFETCH(bool, earlierCopy);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Clock.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Sandbox/Clock.wdgt"));
    const QStringList files{"Info.plist", "Private/a.js", "Shared/b.js", "Group/c.js", "ReadOnly/d.js",
                            "Images/Small/e.png"};
    lay(source, files, "S:");
    // Deepest first: a folder is filled before it is closed.
    const QList<std::pair<QString, int>> folders{{"Images/Small", 0711}, {"Images", 0751}, {"Private", 0700},
                                                {"Shared", 0755},       {"Group", 0750},  {"ReadOnly", 0555},
                                                {"", 0700}};
    for (const auto& [folder, mode] : folders)
        QVERIFY(::chmod(QFile::encodeName(at(source, folder)).constData(), mode_t(mode)) == 0);
    // Declared after temp, so it runs before the temporary folder is removed: an ordinary user
    // could not delete "d.js" out of a folder with mode 0555.
    const auto reopen = qScopeGuard([&] {   // for the temporary folder's removal, by a user too
        for (const auto& [folder, mode] : folders)
            ::chmod(QFile::encodeName(at(source, folder)).constData(), 0755);
    });
    QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox"))));
    QMap<QString, int> there;
    if (earlierCopy)
        there = {{QString(), 0777}, {QStringLiteral("Shared"), 0705}};
    // The map is sorted by key, so the empty key, the destination itself, comes before "Shared".
    // The chmod is needed because mkpath's own mode is cut by the umask.
    for (auto it = there.cbegin(); it != there.cend(); ++it) {
        QVERIFY(QDir().mkpath(at(destination, it.key())));
        QVERIFY(::chmod(QFile::encodeName(at(destination, it.key())).constData(), mode_t(it.value())) == 0);
    }

    // The umask belongs to the whole process. It is changed only around the copy and put back
    // before the first check, since a failed check would leave the function with it still set. The
    // local variable has the same name as the function, hence the "::".
    const mode_t previous = ::umask(mode_t(umask));
    const bool returned = copyReturns(source, destination);
    ::umask(previous);
    QVERIFY(returned);
    QCOMPARE(dialogs.messages, QStringList());
    for (const auto& [folder, mode] : folders) {
        struct stat st;
        // lstat is used so that a link in place of a folder would be seen as a link and not pass
        // with its target's mode.
        QVERIFY(::lstat(QFile::encodeName(at(destination, folder)).constData(), &st) == 0);
        // For example, "ReadOnly" is 0555; with the owner's full access it becomes 0755, which
        // umask 022 leaves alone and umask 027 cuts to 0750. "Images/Small" with 0711 becomes 0710
        // under 027. In the earlier copy "Shared" keeps its 0705, although its source has 0755.
        const int expected = there.contains(folder) ? there.value(folder) : (mode | 0700) & ~umask;
        QVERIFY2(int(st.st_mode & 07777) == expected, qPrintable(QStringLiteral("\"%1\": %2 instead of %3")
                                                                      .arg(folder)
                                                                      .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                                                      .arg(expected, 4, 8, QLatin1Char('0'))));
    }
    for (const QString& file : files)
        QCOMPARE(contents(at(destination, file)), "S:" + file.toUtf8());
}

// A bundle that is a link to a folder (a widget under development) is copied as that folder:
// the destination is a real folder holding the content.
void FolderCopyTest::copiesTheFolderABundleLinkLeadsTo()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString real = at(temp.path(), QStringLiteral("work/Dev.wdgt"));
    lay(real, {QStringLiteral("Info.plist"), QStringLiteral("Images/a.png")}, "S:");
    const QString source = at(temp.path(), QStringLiteral("Library/Dev.wdgt"));
    link(real, source);
    const QString destination = at(temp.path(), QStringLiteral("Sandbox/Dev.wdgt"));
    QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox")));

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    // Needed besides the snapshot: walking a root that is itself a link lists the folder it leads
    // to, so a destination copied as a link would give an equal snapshot.
    QVERIFY(!isLink(destination));
    QCOMPARE(snapshot(destination), snapshot(real));
}

namespace {
// Makes a named pipe, a device or a socket at path; answers false when the system refuses.
bool makeSpecial(const QString& kind, const QString& path)
{
    // The name is given as encoded bytes to all three ways of making a file. This local hides the
    // helper function native() inside the method.
    const QByteArray native = QFile::encodeName(path);
    // mkfifo's mode is cut by the umask, under which 027 would leave 0600, so chmod sets exactly
    // 0604 for the later comparison.
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(native.constData(), 0604) == 0 && ::chmod(native.constData(), 0604) == 0;
    // Making a device usually needs special rights; without them mknod fails, and the false answer
    // lets the test skip the row.
    if (kind == QLatin1String("device"))
        return ::mknod(native.constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    return TestFiles::socketAt(native);
}
} // namespace

// A special file in a bundle never ends the copy: a named pipe is copied as a pipe (never
// opened); a device or a socket is left out, the message names it, and every other entry is
// copied, before it in the entry order and after it, at the top and in a sub-folder.
void FolderCopyTest::neverStopsAtASpecialFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");   // how the message names it; "" when it is copied
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QString();
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("a device");
    QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("a socket");
}

void FolderCopyTest::neverStopsAtASpecialFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("S.wdgt"));
    lay(source, {QStringLiteral("a.txt"), QStringLiteral("Parts/a.js"), QStringLiteral("Parts/z.js"), QStringLiteral("z.txt")},
        "S:");
    // Without regard to case "m-special" sorts after "a.txt" and before "Parts" and "z.txt", and
    // inside "Parts" between "a.js" and "z.js". Ordinary files therefore stand on both sides of it
    // at each level.
    for (const char* special : {"m-special", "Parts/m-special"})
        if (!makeSpecial(kind, at(source, QString::fromUtf8(special))))
            QSKIP("this system makes no such file here");
    const QString destination = at(temp.path(), QStringLiteral("Copy"));

    // If the copy opened the pipe for reading, it would wait for a writer that never comes, and
    // the test would hang here instead of failing.
    QVERIFY(copyReturns(source, destination));
    for (const char* file : {"a.txt", "Parts/a.js", "Parts/z.js", "z.txt"})
        QCOMPARE(contents(at(destination, QString::fromUtf8(file))), QByteArray("S:") + file);
    for (const char* special : {"m-special", "Parts/m-special"}) {
        struct stat st;
        // lstat reports on the entry itself without opening it, and st is filled only when the
        // call succeeds; the check below therefore tests there before it looks at the mode.
        const bool there = ::lstat(QFile::encodeName(at(destination, QString::fromUtf8(special))).constData(), &st) == 0;
        if (said.isEmpty()) {
            QVERIFY2(there && S_ISFIFO(st.st_mode), special);
            QCOMPARE(int(st.st_mode & 07777), 0604);
        } else {
            QVERIFY2(!there, special);
        }
    }
    if (said.isEmpty()) {
        QCOMPARE(dialogs.messages, QStringList());
        return;
    }
    // Entries left out are gathered in a single message for the whole copy, although one lies at
    // the top and one in a sub-folder. The paths are in its details.
    QCOMPARE(dialogs.messages, QStringList{kMessage});
    // value(0) gives an empty string if no details were recorded, so the checks below fail with a
    // message instead of reading past the list.
    const QString detail = dialogs.details.value(0);
    // The leading line break pins the path to the start of its line. Without it the line for
    // "Parts/m-special" would satisfy the search for "m-special" too.
    QVERIFY2(detail.contains(QStringLiteral("\nm-special (") + said + u')'), qPrintable(detail));
    QVERIFY2(detail.contains(QStringLiteral("\nParts/m-special (") + said + u')'), qPrintable(detail));
}

// A bundle whose folders nest past the system's path limit (4096 bytes) is copied whole, every
// level of it, and removed whole.
void FolderCopyTest::copiesTreesPastThePathLimit()
{
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Deep.wdgt"));
    lay(source, {QStringLiteral("Info.plist")}, "S:");
    // The name has 25 characters, 26 with its slash, so 200 levels come to 5200 bytes below the
    // bundle.
    const QByteArray level = "a-folder-nested-very-deep";   // 200 of them: over 5000 bytes
    QVERIFY(TestFiles::deepChain(QFile::encodeName(source), 200, level));
    const QStringList tree = TestFiles::deepTree(QFile::encodeName(source));
    // Info.plist and two entries for each of the 200 levels, a folder and a page, make 401. This
    // and the next check prove the source is as deep as meant before the copy is compared with it.
    QCOMPARE(tree.size(), 401);
    QVERIFY(tree.contains(QString::fromLatin1(level + '/').repeated(200) + QStringLiteral("page.html F:200")));
    const QString destination = at(temp.path(), QStringLiteral("Sandbox/Deep.wdgt"));
    QVERIFY(QDir().mkpath(at(temp.path(), QStringLiteral("Sandbox"))));

    QVERIFY(copyReturns(source, destination));
    QCOMPARE(dialogs.messages, QStringList());
    // deepTree() is used in place of snapshot(), which opens files by their whole path and so
    // cannot read below the path limit.
    QCOMPARE(TestFiles::deepTree(QFile::encodeName(destination)), tree);

    for (const QString& folder : {destination, source}) {
        Files::removeTree(folder);
        QVERIFY(!Files::exists(folder));
    }
}

// Where the file system keeps no modes, times or type/creator codes (the test hook refuses each),
// the copied file keeps its data, new or replacing one, and the copy goes on.
void FolderCopyTest::keepsTheDataWhereAttributesCannotBeKept_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("new file") << false;
    QTest::newRow("replacing a file") << true;
}

void FolderCopyTest::keepsTheDataWhereAttributesCannotBeKept()
{
    QFETCH(bool, replacing);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    const QString source = at(temp.path(), QStringLiteral("Tool.wdgt"));
    const QString destination = at(temp.path(), QStringLiteral("Copy"));
    lay(source, {QStringLiteral("Info.plist"), QStringLiteral("Sub/run.sh"), QStringLiteral("z.js")}, "S:");
    // The mode and the codes are set before the hook is switched on, so the source has attributes
    // for the copy to try to carry over.
    QVERIFY(::chmod(QFile::encodeName(at(source, QStringLiteral("Sub/run.sh"))).constData(), 0755) == 0);
    TypeCreator::set(at(source, QStringLiteral("Info.plist")), "TEXT", "pled");
    if (replacing)
        lay(destination, {QStringLiteral("Info.plist"), QStringLiteral("Sub/run.sh"), QStringLiteral("z.js")}, "D:");

    // The setting reaches beyond this test, so it is switched off right after the copy and before
    // the first check; a failing QVERIFY would otherwise leave it on for the tests that follow.
    Files::setTestAttributesRefused(true);
    const bool returned = copyReturns(source, destination);
    Files::setTestAttributesRefused(false);
    QVERIFY(returned);
    QCOMPARE(dialogs.messages, QStringList());
    // Only the data is compared. Modes, times and codes are refused here, and their loss must
    // neither stop the copy nor raise a message.
    for (const char* file : {"Info.plist", "Sub/run.sh", "z.js"})
        QCOMPARE(contents(at(destination, QString::fromUtf8(file))), QByteArray("S:") + file);
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"Info.plist", "Sub", "z.js"}));   // no temporary copy left beside them
}

QB_REGISTER_TEST(FolderCopyTest)
#include "FolderCopyTest.moc"
