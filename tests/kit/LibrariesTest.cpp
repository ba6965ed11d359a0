// The widget libraries worked out from the places, without any window: the volumes in their
// order, libraries reached through links, and nil where a library is not there.
#include "TestRegistry.h"

#include "kit/Libraries.h"
#include "platform/Failure.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kExamples = QStringLiteral("Developer/Examples/Dashboard/Sample Widgets");

// A temporary tree with a home and two volumes, installed as the places while it lives.
struct Tree {
    QTemporaryDir dir;
    Tree() { Places::setTestLayout(Places::TestLayout{path("app"), path("home"), {path("vol0"), path("vol1")}, true}); }
    ~Tree() { Places::setTestLayout(std::nullopt); }
    QString path(const QString& rel) const { return dir.path() + "/" + rel; }
    bool mkdir(const QString& rel) const { return QDir().mkpath(path(rel)); }
    bool link(const QString& target, const QString& rel) const { return QFile::link(path(target), path(rel)); }
    QString relative(const QString& absolute) const
    {
        return absolute.isEmpty() ? QString() : QDir(dir.path()).relativeFilePath(absolute);
    }
};
}

class LibrariesTest : public QObject {
    Q_OBJECT
private slots:
    // The Apple Widget Library and Developer Examples: the first volume that has them; a
    // Developer folder without the whole path to the examples is passed over.
    void onTheVolumes_data()
    {
        QTest::addColumn<QStringList>("folders");   // made below the tree
        QTest::addColumn<QString>("apple");         // expected, relative; "" for nil
        QTest::addColumn<QString>("examples");
        QTest::newRow("nothing") << QStringList() << "" << "";
        QTest::newRow("lower index wins")
            << QStringList({"vol0/Library/Widgets", "vol1/Library/Widgets"}) << "vol0/Library/Widgets" << "";
        QTest::newRow("second volume only") << QStringList({"vol1/Library/Widgets"}) << "vol1/Library/Widgets" << "";
        QTest::newRow("a file is not a library") << QStringList({"vol0/Library", "vol1/Library/Widgets"})
                                                 << "vol1/Library/Widgets" << "";
        QTest::newRow("incomplete examples passed over")
            << QStringList({"vol0/Developer/Examples", "vol1/" + kExamples}) << "" << "vol1/" + kExamples;
        QTest::newRow("examples on both") << QStringList({"vol0/" + kExamples, "vol1/" + kExamples}) << ""
                                          << "vol0/" + kExamples;
    }
    void onTheVolumes()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, apple);
        QFETCH(QString, examples);
        Tree tree;
        for (const QString& folder : folders)
            QVERIFY(tree.mkdir(folder));
        if (QTest::currentDataTag() == QByteArray("a file is not a library")) {
            QFile file(tree.path("vol0/Library/Widgets"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(tree.relative(Libraries::appleWidgets()), apple);
        QCOMPARE(tree.relative(Libraries::developerExamples()), examples);
    }

    // The two personal libraries are named in home whether or not they are there yet.
    void inHome()
    {
        Tree tree;
        QCOMPARE(Libraries::personalWidgets(), tree.path("home/Library/Widgets"));
        QCOMPARE(Libraries::personalSandbox(), tree.path("home/Library/Widgets_Sandbox"));
        QVERIFY(!QFileInfo::exists(tree.path("home")));
    }

    // Libraries reached through symbolic links are found under their own (link) names; a link
    // that leads nowhere is no library.
    void throughLinks()
    {
        Tree tree;
        QVERIFY(tree.mkdir("elsewhere/apple"));
        QVERIFY(tree.mkdir("elsewhere/" + kExamples));
        QVERIFY(tree.mkdir("vol0/Library"));
        QVERIFY(tree.mkdir("vol1/Library"));
        QVERIFY(tree.link("nowhere", "vol0/Library/Widgets"));
        QVERIFY(tree.link("elsewhere/apple", "vol1/Library/Widgets"));
        QVERIFY(tree.link("elsewhere/Developer", "vol1/Developer"));
        QCOMPARE(Libraries::appleWidgets(), tree.path("vol1/Library/Widgets"));
        QCOMPARE(Libraries::developerExamples(), tree.path("vol1/" + kExamples));
        QVERIFY(Libraries::isFolder(tree.path("vol1/Library/Widgets")));
        QVERIFY(!Libraries::isFolder(tree.path("vol0/Library/Widgets")));
    }

    // ensureFolder makes a library with its parents, leaves one that is there (also through a
    // link) alone, and fails where a file stands in the way.
    void ensureFolder()
    {
        Tree tree;
        Libraries::ensureFolder(Libraries::personalSandbox());
        QVERIFY(QFileInfo(tree.path("home/Library/Widgets_Sandbox")).isDir());

        QVERIFY(tree.mkdir("elsewhere/widgets"));
        QVERIFY(tree.link("elsewhere/widgets", "home/Library/Widgets"));
        Libraries::ensureFolder(Libraries::personalWidgets());
        QVERIFY(QFileInfo(tree.path("home/Library/Widgets")).isSymLink());

        QFile blocker(tree.path("home/Blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, Libraries::ensureFolder(tree.path("home/Blocked/Widgets")));
    }
};

QB_REGISTER_TEST(LibrariesTest)
#include "LibrariesTest.moc"
