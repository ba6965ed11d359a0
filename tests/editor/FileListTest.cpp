// The file column: the folder pop-up, the file list's rows, the up button and the row icons.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/Main.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace FileColumnDriver;

namespace {
}

class FileListTest : public QObject {
    Q_OBJECT
private slots:
    // Every entry of the folder, files and folders alike, in entry order, with its path and icon.
    void listsEveryEntryInOrder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle(QStringLiteral("List.wdgt"),
            {{"b.min.js", "x"}, {"README", "r"}, {".hidden", "h"}, {"A.css", "c"}, {"Images/", {}},
             {"Images/deep/", {}}, {"zeta.png", "p"}});
        QCOMPARE(rowNames(f.main()), QStringList({".hidden", "A.css", "b.min.js", "Images", "README", "zeta.png"}));
        Listbox* box = fileBox(f.main());
        for (int row = 0; row < box->topLevelItemCount(); ++row) {
            QCOMPARE(box->cell(row, 1), copy + QLatin1Char('/') + box->cell(row, 0));
            QVERIFY2(!box->topLevelItem(row)->icon(0).isNull(), qPrintable(box->cell(row, 0)));
        }
        // Only first-level folders get a pop-up row.
        QCOMPARE(popRows(f.main()), QStringList({"Root Folder", "Images"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Choosing a pop-up row lists its folder; choosing the root row lists the root again.
    void popUpChoosesFolder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Pop.wdgt"), {{"main.js", "x"}, {"Images/a.png", "p"}, {"Images/b.gif", "g"},
                                                    {"Empty/", {}}});
        QVERIFY(choosePopRow(f.main(), "Images"));
        QCOMPARE(rowNames(f.main()), QStringList({"a.png", "b.gif"}));
        QVERIFY(choosePopRow(f.main(), "Empty"));
        QCOMPARE(rowNames(f.main()), QStringList());
        QVERIFY(choosePopRow(f.main(), "Root Folder"));
        QCOMPARE(rowNames(f.main()), QStringList({"Empty", "Images", "main.js"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // The up button always lists the root and selects the root row; from the root it changes nothing.
    void upButtonGoesToRoot_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("from a first-level folder") << "Images";
        QTest::newRow("from the root") << "Root Folder";
    }
    void upButtonGoesToRoot()
    {
        QFETCH(QString, from);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Up.wdgt"), {{"main.js", "x"}, {"Images/a.png", "p"}});
        QVERIFY(choosePopRow(f.main(), from));
        QTest::mouseClick(f.main()->control<QWidget>("UpBevel"), Qt::LeftButton);
        QCOMPARE(f.main()->control<QComboBox>("FolderPop")->currentIndex(), 0);
        QCOMPARE(rowNames(f.main()), QStringList({"Images", "main.js"}));
        QCOMPARE(popRows(f.main()), QStringList({"Root Folder", "Images"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A first-level folder named like the root row reads like it, and choosing it lists the root.
    void folderNamedRootFolder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle(QStringLiteral("Odd.wdgt"), {{"Root Folder/inner.txt", "i"}, {"top.txt", "t"}});
        QCOMPARE(popRows(f.main()), QStringList({"Root Folder", "Root Folder"}));
        f.main()->control<QComboBox>("FolderPop")->setCurrentIndex(1);
        QCOMPARE(rowNames(f.main()), QStringList({"Root Folder", "top.txt"}));
    }

    // Icons: 16 pixels with transparency; composed once per kind of entry.
    void iconsByKind()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle(QStringLiteral("Icons.wdgt"),
            {{"one.js", "x"}, {"two.js", "y"}, {"style.css", "c"}, {"Folder/", {}}, {"Other/", {}}});
        Main* main = f.main();
        const QImage js1 = main->addIconToFile(copy + "/one.js");
        const QImage js2 = main->addIconToFile(copy + "/two.js");
        const QImage folder1 = main->addIconToFile(copy + "/Folder");
        const QImage folder2 = main->addIconToFile(copy + "/Other");
        for (const QImage& icon : {js1, folder1}) {
            QCOMPARE(icon.size(), QSize(16, 16));
            QCOMPARE(icon.format(), QImage::Format_ARGB32);
            bool transparent = false;
            for (int y = 0; y < 16 && !transparent; ++y)
                for (int x = 0; x < 16 && !transparent; ++x)
                    transparent = qAlpha(icon.pixel(x, y)) == 0;
            QVERIFY(transparent);
        }
        QCOMPARE(js1.cacheKey(), js2.cacheKey());
        QCOMPARE(folder1.cacheKey(), folder2.cacheKey());
        QVERIFY(js1 != folder1);
    }
};

QB_REGISTER_TEST(FileListTest)
#include "FileListTest.moc"
