// The editor's road with names that are not UTF-8 and with symbolic links in the working copy:
// every entry is listed, opened, saved, added and deleted under its own bytes, and nothing the
// editor writes lands outside the working copy through a link.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"
#include "TestFiles.h"

#include "kit/Controls.h"
#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileColumnDriver;

using TestFiles::get;
using TestFiles::isLink;
using TestFiles::put;
using TestFiles::RemovedAtEnd;

namespace {

bool present(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray bytes(const QString& path)
{
    return Files::toBytes(path);
}

void press(Main* main, const char* button)
{
    QTest::mouseClick(main->control<QWidget>(button), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The row text of a name given as bytes.
QString row(const QByteArray& name)
{
    return Files::shown(Files::fromBytes(name));
}

// A bundle "Odd.wdgt" in the Personal Widget Library holding a.js, caf\xE9.js (Latin-1 "é"), z.js
// and a folder Imag\xE9s with one picture; answers the bundle's path as bytes.
QByteArray oddBundle(EditorFixture& f)
{
    const QByteArray bundle = bytes(f.personalWidgets()) + "/Odd.wdgt";
    ::mkdir(bundle.constData(), 0755);
    ::mkdir((bundle + "/Imag\xE9s").constData(), 0755);
    const bool made = put(bundle + "/a.js", "a\n") && put(bundle + "/caf\xE9.js", "var caf\xE9 = 1;\n")
        && put(bundle + "/z.js", "z\n") && put(bundle + "/Imag\xE9s/pic.txt", "p\n");
    if (!made)
        QTest::qFail("the bundle could not be made", __FILE__, __LINE__);
    return bundle;
}

} // namespace

class LinksAndNamesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clearPromptAnswer(); }
    void cleanup()
    {
        clearPromptAnswer();
        Places::setTestLayout(std::nullopt);
    }

    // A name with byte 0xE9: loaded with every entry after it, shown with a stand-in, opened,
    // saved, added to and deleted under its own bytes, and installed byte for byte.
    void namesThatAreNotUtf8()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const RemovedAtEnd sweep{bytes(f.root())};
        ScopedDataHome data(f.root() + "/data");
        Main* main = f.main();
        oddBundle(f);
        main->LoadWidget(f.personalWidgets() + "/Odd.wdgt");
        QCOMPARE(f.dialogs.messages, QStringList());
        const QByteArray copy = bytes(f.sandbox()) + "/Odd.wdgt";
        QCOMPARE(get(copy + "/caf\xE9.js"), QByteArray("var caf\xE9 = 1;\n"));
        QCOMPARE(get(copy + "/z.js"), QByteArray("z\n"));
        QCOMPARE(rowNames(main), QStringList({"a.js", row("caf\xE9.js"), row("Imag\xE9s"), "z.js"}));
        QCOMPARE(popRows(main), QStringList({"Root Folder", row("Imag\xE9s")}));
        QVERIFY(row("caf\xE9.js").contains(QChar(0xFFFD)));

        // Opened and saved under its own name.
        QVERIFY(openRow(main, row("caf\xE9.js")));
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 0);
        QVERIFY(editorText(main).startsWith("var caf"));
        press(main, "SaveFileButton");
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(get(copy + "/caf\xE9.js").startsWith("var caf\xE9 = 1;"));
        QCOMPARE(rowNames(main).size(), 4);   // no second file under a changed name

        // The folder opens from its row; a blank file goes into it.
        QVERIFY(openRow(main, row("Imag\xE9s")));
        QCOMPARE(rowNames(main), QStringList({"pic.txt"}));
        answerPrompt("new.js");
        press(main, "BevelButton3");
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(get(copy + "/Imag\xE9s/new.js"), QByteArray());
        QVERIFY(choosePopRow(main, "Root Folder"));

        // Installed byte for byte.
        main->SaveWidget();
        const QByteArray installed = bytes(f.personalWidgets()) + "/Odd.wdgt";
        QVERIFY(get(installed + "/caf\xE9.js").startsWith("var caf\xE9 = 1;"));
        QCOMPARE(get(installed + "/Imag\xE9s/new.js"), QByteArray());

        // Deleted into the Trash under its own name.
        QVERIFY(clickRow(main, row("caf\xE9.js")));
        f.dialogs.answers.push_back(true);
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(!present(copy + "/caf\xE9.js"));
        QVERIFY(get(bytes(f.root()) + "/data/Trash/files/caf\xE9.js").startsWith("var caf\xE9"));
        QCOMPARE(rowNames(main), QStringList({"a.js", row("Imag\xE9s"), "z.js"}));
    }

    // Saving a file that is a link replaces the link in the working copy with a regular file;
    // what it led to stays byte for byte.
    void saveReplacesALink()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString library = EditorFixture::makeBundle(f.appleWidgets(), "Shared", {{"lib.js", "precious();\n"}});
        const QString copy = f.loadBundle("L.wdgt", {{"main.js", "m\n"}});
        QVERIFY(QFile::link(library + "/lib.js", copy + "/lib.js"));
        Main* main = f.main();
        main->reloadFilePop();
        QVERIFY(openRow(main, "lib.js"));
        QCOMPARE(editorText(main), QStringLiteral("precious();\n"));
        typeText(editor(main), "x");
        press(main, "SaveFileButton");
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(!isLink(bytes(copy + "/lib.js")));
        QVERIFY(get(bytes(copy + "/lib.js")).contains("precious();"));
        QVERIFY(get(bytes(copy + "/lib.js")).contains('x'));
        QCOMPARE(EditorFixture::read(library + "/lib.js"), QByteArray("precious();\n"));
    }

    // A folder of the working copy, or the working copy itself, that became a link to a folder
    // outside: adding, saving and deleting there are refused with each operation's own message;
    // nothing lands outside and nothing there is deleted.
    void nothingIsWrittenThroughALinkedFolder_data()
    {
        QTest::addColumn<QString>("linked");   // the folder replaced by a link; "" for the working copy
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("add a blank file") << "Parts" << "BevelButton3" << "Error in createfolder";
        QTest::newRow("add an existing file") << "Parts" << "BevelButton2" << "Error in addfile";
        QTest::newRow("save the file") << "Parts" << "SaveFileButton" << "unable to save file";
        QTest::newRow("delete a file") << "Parts" << "DeleteButton" << "Error in DeleteButton";
        QTest::newRow("working copy: add a folder") << "" << "BevelButton1" << "Error in createfolder";
        QTest::newRow("working copy: add a blank file") << "" << "BevelButton3" << "Error in createfolder";
        QTest::newRow("working copy: add an existing file") << "" << "BevelButton2" << "Error in addfile";
        QTest::newRow("working copy: save the file") << "" << "SaveFileButton" << "unable to save file";
        QTest::newRow("working copy: delete a file") << "" << "DeleteButton" << "Error in DeleteButton";
    }
    void nothingIsWrittenThroughALinkedFolder()
    {
        QFETCH(QString, linked);
        QFETCH(QString, button);
        QFETCH(QString, message);
        EditorFixture f;
        QVERIFY(f.ok());
        ScopedDataHome data(f.root() + "/data");
        const QString outside = EditorFixture::makeBundle(f.root(), "Outside", {{"keep.txt", "keep\n"}});
        const QString copy = f.loadBundle("Lk.wdgt", {{"main.js", "m\n"}, {"Parts/part.js", "p\n"}});
        const QString chosen = EditorFixture::makeBundle(f.root(), "Chosen", {{"new.js", "n\n"}}) + "/new.js";
        Main* main = f.main();
        QVERIFY(openRow(main, "main.js"));
        main->control<QLineEdit>("FileNameText")->setText("new.js");
        // Outside the program, the folder is replaced by a link to a folder elsewhere.
        const QString replaced = linked.isEmpty() ? copy : copy + "/" + linked;
        QVERIFY(QDir(replaced).removeRecursively());
        QVERIFY(QFile::link(outside, replaced));
        if (linked.isEmpty())
            press(main, "UpBevel");   // lists the root again
        else
            QVERIFY(choosePopRow(main, linked));
        QCOMPARE(rowNames(main), QStringList{"keep.txt"});
        QVERIFY(clickRow(main, "keep.txt"));
        answerPrompt("new.js");
        f.dialogs.answers.push_back(button == "DeleteButton" ? QVariant(true) : QVariant(chosen));

        press(main, qPrintable(button));
        QCOMPARE(f.dialogs.messages, QStringList{message});
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
        QCOMPARE(EditorFixture::read(outside + "/keep.txt"), QByteArray("keep\n"));
        QVERIFY(isLink(bytes(replaced)));
    }

    // Delete moves a link itself into the Trash, whatever it leads to; its target stays.
    void deleteMovesTheLinkItself_data()
    {
        QTest::addColumn<QString>("leadsTo");   // "" for a dangling link
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a folder") << "Folder" << "file";
        QTest::newRow("link to a file") << "Folder/inner.txt" << "file";
        QTest::newRow("dangling link") << "" << "file";
    }
    void deleteMovesTheLinkItself()
    {
        QFETCH(QString, leadsTo);
        QFETCH(QString, kind);
        EditorFixture f;
        QVERIFY(f.ok());
        ScopedDataHome data(f.root() + "/data");
        const QString outside = EditorFixture::makeBundle(f.root(), "Outside", {{"Folder/inner.txt", "inner\n"}});
        const QString copy = f.loadBundle("D.wdgt", {{"main.js", "m\n"}});
        const QString target = outside + "/" + (leadsTo.isEmpty() ? QStringLiteral("missing") : leadsTo);
        QVERIFY(QFile::link(target, copy + "/link"));
        Main* main = f.main();
        main->reloadFilePop();
        QVERIFY(clickRow(main, "link"));
        f.dialogs.answers.push_back(true);
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(f.dialogs.confirms.size(), 1);
        QCOMPARE(f.dialogs.confirms.first().message, "Are you sure that you want to delete this " + kind + " ?");
        QVERIFY(!present(bytes(copy + "/link")));
        QVERIFY(isLink(bytes(f.root() + "/data/Trash/files/link")));
        QCOMPARE(EditorFixture::read(outside + "/Folder/inner.txt"), QByteArray("inner\n"));
        QCOMPARE(rowNames(main), QStringList{"main.js"});
    }

    // "Add a file" of a link copies what it leads to; a link that leads nowhere adds nothing.
    void addingALinkCopiesItsContent_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }
    void addingALinkCopiesItsContent()
    {
        QFETCH(bool, dangling);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString elsewhere = EditorFixture::makeBundle(f.root(), "Elsewhere", {{"real.js", "real\n"}});
        const QString chosen = elsewhere + "/chosen.js";
        QVERIFY(QFile::link(elsewhere + (dangling ? "/none.js" : "/real.js"), chosen));
        const QString copy = f.loadBundle("A.wdgt", {{"main.js", "m\n"}});
        Main* main = f.main();
        f.dialogs.answers.push_back(chosen);
        press(main, "BevelButton2");
        if (dangling) {
            QCOMPARE(f.dialogs.messages, QStringList{"Error in addfile"});
            QVERIFY(!present(bytes(copy + "/chosen.js")));
            QCOMPARE(rowNames(main), QStringList{"main.js"});
        } else {
            QCOMPARE(f.dialogs.messages, QStringList());
            QVERIFY(!isLink(bytes(copy + "/chosen.js")));
            QCOMPARE(get(bytes(copy + "/chosen.js")), QByteArray("real\n"));
            QCOMPARE(rowNames(main), QStringList({"chosen.js", "main.js"}));
        }
        QCOMPARE(EditorFixture::read(elsewhere + "/real.js"), QByteArray("real\n"));
    }

    // A bundle that is a link to a folder is offered by the load dialog; loading it copies its
    // content into the Sandbox as a real folder.
    void bundleLinkIsOfferedAndCopied()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString real = EditorFixture::makeBundle(f.root() + "/work", "Dev.wdgt", {{"dev.js", "dev\n"}, {"Images/a.txt", "a\n"}});
        QVERIFY(QFile::link(real, f.personalWidgets() + "/Dev.wdgt"));
        QVERIFY(QFile::link(f.root() + "/nowhere", f.personalWidgets() + "/Broken.wdgt"));
        EditorFixture::makeBundle(f.personalWidgets(), "Plain.wdgt", {{"p.js", "p\n"}});
        Main* main = f.main();

        LoadWidgetWindow* dialog = LoadWidgetWindow::instance();
        dialog->LoadFolder(LoadWidgetWindow::ThirdParty);
        auto* list = dialog->findChild<QTreeWidget*>("ListBox1");
        QStringList names, paths;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            names << list->topLevelItem(i)->text(0);
            paths << list->topLevelItem(i)->text(1);
        }
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(names, QStringList({"Dev.wdgt", "Plain.wdgt"}));

        main->LoadWidget(paths.first());
        QCOMPARE(f.dialogs.messages, QStringList());
        const QString copy = f.sandbox() + "/Dev.wdgt";
        QVERIFY(!isLink(bytes(copy)));
        QVERIFY(Files::isFolder(copy));
        QCOMPARE(EditorFixture::read(copy + "/dev.js"), QByteArray("dev\n"));
        QCOMPARE(EditorFixture::read(copy + "/Images/a.txt"), QByteArray("a\n"));
        QCOMPARE(main->Widget, copy);
        QCOMPARE(rowNames(main), QStringList({"dev.js", "Images"}));
    }

    // The load dialog's "Sandbox" offers the working copies, real folders only: a link there to
    // a bundle kept elsewhere is left out (the other libraries offer such links, and loading
    // copies them).
    void sandboxChoiceLeavesLinksOut()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString real = EditorFixture::makeBundle(f.root() + "/work", "Dev.wdgt", {{"dev.js", "dev\n"}});
        QVERIFY(QFile::link(real, f.sandbox() + "/Dev.wdgt"));
        EditorFixture::makeBundle(f.sandbox(), "Plain.wdgt", {{"p.js", "p\n"}});
        QStringList offered;
        QVERIFY(LoadDialogDriver::openWidget([&](QWidget* dialog) {
            LoadDialogDriver::clickRadio(dialog, LoadWidgetWindow::Sandbox);
            offered = LoadDialogDriver::rows(dialog);
            LoadDialogDriver::cancel(dialog);
        }));
        QCOMPARE(offered, QStringList{"Plain.wdgt"});
    }

    // A link in the Sandbox to a bundle kept elsewhere is no working copy, however its name is
    // reached: the link itself chosen under "Other", a bundle of its name loaded from a library,
    // or Save As under its name. Each is refused with its own message; the link, the bundle it
    // leads to, the library and the working copy in use stay as they were.
    void sandboxLinkIsNoWorkingCopy_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("message");
        QTest::newRow("the link itself") << "other" << "Error in LoadWidgetButton";
        QTest::newRow("a bundle of its name") << "library" << "Error in LoadWidgetButton";
        QTest::newRow("Save As under its name") << "save as" << "Error in save as button";
    }
    void sandboxLinkIsNoWorkingCopy()
    {
        QFETCH(QString, road);
        QFETCH(QString, message);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString work = f.root() + "/work";
        const QString real = EditorFixture::makeBundle(work, "Dev.wdgt", {{"dev.js", "dev\n"}, {"Images/a.txt", "a\n"}});
        const QString link = f.sandbox() + "/Dev.wdgt";
        QVERIFY(QFile::link(real, link));
        EditorFixture::makeBundle(f.personalWidgets(), "Dev.wdgt", {{"dev.js", "library\n"}, {"new.js", "n\n"}});
        const QString plain = f.loadBundle("Plain.wdgt", {{"p.js", "p\n"}});
        const QStringList workBefore = TestFiles::tree(work);
        const QStringList libraryBefore = TestFiles::tree(f.personalWidgets());
        Main* main = f.main();

        if (road == "save as") {
            answerPrompt("Dev.wdgt");
            main->SaveWidgetAs();
        } else {
            QVERIFY(LoadDialogDriver::openWidget([&](QWidget* dialog) {
                if (road == "other") {
                    f.dialogs.answers.push_back(link);
                    LoadDialogDriver::clickRadio(dialog, LoadWidgetWindow::Other);
                } else {
                    LoadDialogDriver::clickRadio(dialog, LoadWidgetWindow::ThirdParty);
                    QVERIFY(LoadDialogDriver::clickRow(dialog, "Dev.wdgt"));
                    LoadDialogDriver::load(dialog);
                }
            }));
        }
        QCOMPARE(f.dialogs.messages, QStringList{message});
        QCOMPARE(main->Widget, plain);
        QCOMPARE(main->control<QLabel>("WidgetNameText")->text(), QStringLiteral("Plain.wdgt"));
        QCOMPARE(rowNames(main), QStringList{"p.js"});
        QVERIFY(isLink(bytes(link)));
        QCOMPARE(QFile::symLinkTarget(link), real);
        QCOMPARE(TestFiles::tree(work), workBefore);
        QCOMPARE(EditorFixture::read(real + "/dev.js"), QByteArray("dev\n"));
        QCOMPARE(TestFiles::tree(f.personalWidgets()), libraryBefore);
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/Dev.wdgt/dev.js"), QByteArray("library\n"));
    }

    // Without a home (HOME empty, no home in the user database) start-up says so and makes
    // nothing; with the database's home the libraries are made there.
    void startWithoutHome_data()
    {
        QTest::addColumn<bool>("accountHome");
        QTest::newRow("no home anywhere") << false;
        QTest::newRow("home from the user database") << true;
    }
    void startWithoutHome()
    {
        QFETCH(bool, accountHome);
        QTemporaryDir tree;
        QDir().mkpath(tree.filePath("app"));
        QDir().mkpath(tree.filePath("vol"));
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", "");
        Places::TestLayout layout;
        layout.applicationFolder = tree.filePath("app");
        layout.volumes = QStringList{tree.filePath("vol")};
        layout.writeable = true;
        layout.accountHome = accountHome ? tree.filePath("account") : QString("");
        Places::setTestLayout(layout);
        ScriptedDialogs dialogs;
        {
            Main* main = Main::instance();
            main->Event_Open();
            if (accountHome) {
                QCOMPARE(dialogs.messages, QStringList());
                QCOMPARE(main->SandBoxFolder, tree.filePath("account/Library/Widgets_Sandbox"));
                QVERIFY(Files::isFolder(main->SandBoxFolder));
                QVERIFY(Files::isFolder(main->ThirdPartyWidgets));
            } else {
                QCOMPARE(dialogs.messages, QStringList{"Error in Main.open"});
                QCOMPARE(main->SandBoxFolder, QString());
            }
            main->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        qputenv("HOME", savedHome);
        QVERIFY(!Files::exists("/Library/Widgets_Sandbox"));
        QCOMPARE(QDir(tree.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 accountHome ? QStringList({"account", "app", "vol"}) : QStringList({"app", "vol"}));
    }
};

QB_REGISTER_TEST(LinksAndNamesTest)
#include "LinksAndNamesTest.moc"
