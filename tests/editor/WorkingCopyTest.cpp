// The working copy: loading into the Personal Sandbox, the folder pop-up and the file list,
// saving into the Personal Widget Library (also under a new name), preview and build.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "editor/WidgetSaveAsWin.h"
#include "platform/ESToolbarButton.h"
#include "platform/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file and folder below root, as relative paths, sorted.
QStringList tree(const QString& root)
{
    QStringList all;
    QDir dir(root);
    if (!dir.exists())
        return all;
    const auto walk = [&](const auto& self, const QString& folder, const QString& prefix) -> void {
        const QFileInfoList infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& info : infos) {
            all << prefix + info.fileName() + (info.isDir() && !info.isSymLink() ? "/" : "");
            if (info.isDir() && !info.isSymLink())
                self(self, info.absoluteFilePath(), prefix + info.fileName() + "/");
        }
    };
    walk(walk, root, QString());
    all.sort();
    return all;
}

QStringList popRows(Main* main, const char* name, bool tags = false)
{
    auto* pop = main->control<QComboBox>(name);
    QStringList rows;
    for (int i = 0; i < pop->count(); ++i)
        rows << (tags ? pop->itemData(i).toString() : pop->itemText(i));
    return rows;
}

QStringList listRows(Main* main, int column = 0)
{
    auto* box = main->control<Listbox>("FileBox");
    QStringList rows;
    for (int i = 0; i < box->topLevelItemCount(); ++i)
        rows << box->cell(i, column);
    return rows;
}

QString label(Main* main) { return main->control<QLabel>("WidgetNameText")->text(); }

// Answers the name prompt: "save:NAME", "cancel", "close" (the window's close button) or
// "escape" (then the close button). The field's text as shown is kept in shownName.
struct PromptAnswer {
    PromptAnswer(const QString& how_, const QString& name_ = {}) : how(how_), name(name_) {}
    QString how;
    QString name;
    QString shownName;
    QString shownTitle;
    QString shownLabel;
    int shown = 0;
};

void installPromptHook(PromptAnswer& answer)
{
    Modal::setHook([&answer](QWidget* window) {
        ++answer.shown;
        auto* field = window->findChild<QLineEdit*>("EditField1");
        answer.shownName = field->text();
        answer.shownTitle = window->windowTitle();
        answer.shownLabel = window->findChild<QLabel*>("StaticText1")->text();
        if (answer.how == "save") {
            field->setText(answer.name);
            QTest::mouseClick(window->findChild<QPushButton*>("SaveButton"), Qt::LeftButton);
        } else if (answer.how == "cancel") {
            QTest::mouseClick(window->findChild<QPushButton*>("PushButton2"), Qt::LeftButton);
        } else if (answer.how == "escape") {
            QTest::keyClick(field, Qt::Key_Escape);
        }
        if (window->isVisible())   // "close", or a key that did nothing
            window->close();
    });
}
}

class WorkingCopyTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    // A bundle from a library is copied into the Sandbox and shown: name, folders, root listing,
    // welcome page, empty file name, file controls enabled.
    void loadCopiesIntoSandboxAndShowsIt()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString bundle = EditorFixture::copyFixture("bundles/Clock.wdgt", f.personalWidgets());
        Main* main = f.main();
        main->control<QLineEdit>("FileNameText")->setText("old.js");
        main->control<QStackedWidget>("PagePanel1")->setCurrentIndex(0);

        main->LoadWidget(bundle);

        const QString copy = f.sandbox() + "/Clock.wdgt";
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        QCOMPARE(tree(copy), tree(bundle));
        QCOMPARE(EditorFixture::read(copy + "/Clock.js"), EditorFixture::read(bundle + "/Clock.js"));
        QCOMPARE(main->Widget, copy);
        QCOMPARE(label(main), QString("Clock.wdgt"));
        QCOMPARE(popRows(main, "FolderPop"), QStringList({"Root Folder", "Images"}));
        QCOMPARE(popRows(main, "FolderPop", true), QStringList({"Root Folder", "Images"}));
        QCOMPARE(main->control<QComboBox>("FolderPop")->currentIndex(), 0);
        QCOMPARE(listRows(main), QStringList({"Clock.css", "Clock.html", "Clock.js", "Default.png", "Icon.png", "Images", "Info.plist"}));
        QCOMPARE(listRows(main, 1).first(), copy + "/Clock.css");
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 3);
        QCOMPARE(main->control<QLineEdit>("FileNameText")->text(), QString());
        for (const char* name : {"FileNameText", "FilePop", "FolderPop", "WidgetNameText", "SaveFileButton", "UpBevel"})
            QVERIFY2(main->control(name)->isEnabled(), name);
        QVERIFY(main->control("FilePop")->isHidden());
        // The library's bundle itself is untouched.
        QCOMPARE(tree(bundle), tree(EditorFixture::fixturePath("bundles/Clock.wdgt")));
    }

    // The Personal Sandbox removed while the window is open (alone, or with the Library folder
    // that holds it): loading through the load dialog makes it again, as the start does, and
    // the widget is loaded into it.
    void loadRemakesAMissingSandbox_data()
    {
        QTest::addColumn<QString>("removed");   // relative to home
        QTest::newRow("Sandbox") << "Library/Widgets_Sandbox";
        QTest::newRow("Library folder") << "Library";
    }
    void loadRemakesAMissingSandbox()
    {
        QFETCH(QString, removed);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QString bundle = EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets());
        QVERIFY(QDir(f.home() + "/" + removed).removeRecursively());

        QVERIFY(LoadDialogDriver::openWidget([&](QWidget* dialog) {
            QVERIFY(LoadDialogDriver::clickRow(dialog, "Clock.wdgt"));
            LoadDialogDriver::load(dialog);
        }));

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        const QString copy = f.sandbox() + "/Clock.wdgt";
        QCOMPARE(tree(copy), tree(bundle));
        QCOMPARE(main->Widget, copy);
        QCOMPARE(label(main), QString("Clock.wdgt"));
        QVERIFY(listRows(main).contains("Clock.js"));

        // And the widget saves into the Personal Widget Library, made again if it went too.
        QTest::mouseClick(main->control<ESToolbarButton>("TCSaveButton")->button(), Qt::LeftButton);
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        QCOMPARE(tree(f.personalWidgets() + "/Clock.wdgt"), tree(bundle));
    }

    void loadNilChangesNothing()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(QString());
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(main->Widget.isEmpty());
        QCOMPARE(label(main), QString(".."));
        QVERIFY(tree(f.sandbox()).isEmpty());
        QVERIFY(!main->control("FolderPop")->isEnabled());
    }

    // A second load lists the new widget's root although row 0 of the pop-up stayed selected.
    void secondLoadListsTheNewRoot()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "One.wdgt", {{"one.js", "1"}}));
        QCOMPARE(listRows(main), QStringList({"one.js"}));
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "Two.wdgt", {{"two.js", "2"}, {"Sub/", {}}}));
        QCOMPARE(listRows(main), QStringList({"Sub", "two.js"}));
        QCOMPARE(popRows(main, "FolderPop"), QStringList({"Root Folder", "Sub"}));

        // Also after a first-level folder was shown: the new load goes back to the root.
        main->control<QComboBox>("FolderPop")->setCurrentIndex(1);
        QCOMPARE(listRows(main), QStringList());
        main->LoadWidget(f.personalWidgets() + "/One.wdgt");
        QCOMPARE(main->control<QComboBox>("FolderPop")->currentIndex(), 0);
        QCOMPARE(listRows(main), QStringList({"one.js"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A bundle lying in the Sandbox is edited in place, also when reached through a link.
    void loadFromSandboxInPlace_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("direct") << false;
        QTest::newRow("through a link to the Sandbox") << true;
    }
    void loadFromSandboxInPlace()
    {
        QFETCH(bool, throughLink);
        EditorFixture f;
        QVERIFY(f.ok());
        EditorFixture::makeBundle(f.sandbox(), "Mine.wdgt", {{"Mine.js", "edited"}, {"Parts/a.txt", "a"}});
        QString folder = f.sandbox();
        if (throughLink) {
            folder = f.root() + "/SandboxLink";
            QVERIFY(QFile::link(f.sandbox(), folder));
        }
        const QStringList before = tree(f.sandbox());

        f.main()->LoadWidget(folder + "/Mine.wdgt");

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        QCOMPARE(tree(f.sandbox()), before);
        QCOMPARE(EditorFixture::read(f.sandbox() + "/Mine.wdgt/Mine.js"), QByteArray("edited"));
        QCOMPARE(QFileInfo(f.main()->Widget).canonicalFilePath(), QFileInfo(f.sandbox() + "/Mine.wdgt").canonicalFilePath());
        QCOMPARE(listRows(f.main()), QStringList({"Mine.js", "Parts"}));
    }

    // The same-named bundle from a library is merged into the existing working copy.
    void loadMergesIntoExistingWorkingCopy()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        EditorFixture::makeBundle(f.sandbox(), "Clock.wdgt", {{"Clock.js", "my edit"}, {"Extra.txt", "mine"}});
        const QString bundle = EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets());
        f.main()->LoadWidget(bundle);
        const QString copy = f.sandbox() + "/Clock.wdgt";
        QCOMPARE(EditorFixture::read(copy + "/Extra.txt"), QByteArray("mine"));
        QCOMPARE(EditorFixture::read(copy + "/Clock.js"), EditorFixture::read(bundle + "/Clock.js"));
        QVERIFY(listRows(f.main()).contains("Extra.txt"));
    }

    // A bundle deeper inside the Sandbox counts as outside: it is copied to the top level.
    void loadFromSandboxSubfolderCopiesToTopLevel()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString inner = EditorFixture::makeBundle(f.sandbox() + "/Old", "Deep.wdgt", {{"d.js", "d"}});
        f.main()->LoadWidget(inner);
        QCOMPARE(f.main()->Widget, f.sandbox() + "/Deep.wdgt");
        QCOMPARE(EditorFixture::read(f.sandbox() + "/Deep.wdgt/d.js"), QByteArray("d"));
        QVERIFY(QFileInfo::exists(inner + "/d.js"));
    }

    // The Sandbox itself, a folder that holds it, or "/" would be copied into itself: refused.
    void loadRefusesTheSandboxAndWhatHoldsIt_data()
    {
        QTest::addColumn<QString>("choice");   // relative to home; "/" is the top of the file system
        QTest::addColumn<bool>("afterLoad");   // a widget was loaded before
        QTest::newRow("the Sandbox") << "Library/Widgets_Sandbox" << false;
        QTest::newRow("the Sandbox, trailing slash") << "Library/Widgets_Sandbox/" << false;
        QTest::newRow("its parent") << "Library" << false;
        QTest::newRow("home") << "." << true;
        QTest::newRow("the top") << "/" << true;
    }
    void loadRefusesTheSandboxAndWhatHoldsIt()
    {
        QFETCH(QString, choice);
        QFETCH(bool, afterLoad);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        if (afterLoad) {
            main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "Kept.wdgt", {{"k.js", "k"}}));
            QCOMPARE(main->Widget, f.sandbox() + "/Kept.wdgt");
        } else {
            EditorFixture::makeBundle(f.sandbox(), "Work.wdgt", {{"w.js", "w"}});
        }
        const QStringList before = tree(f.sandbox());
        const QString widgetBefore = main->Widget;
        const QString labelBefore = label(main);

        main->LoadWidget(choice == "/" ? choice : f.home() + "/" + choice);

        QCOMPARE(f.dialogs.messages, QStringList({"Error in LoadWidgetButton"}));
        QCOMPARE(tree(f.sandbox()), before);
        QCOMPARE(main->Widget, widgetBefore);
        QCOMPARE(label(main), labelBefore);
    }

    // The folder pop-up: "Root Folder", then the first-level folders in entry order; files and
    // deeper folders have no row; the hidden file pop-up holds the files but pictures.
    void folderAndFilePops_data()
    {
        QTest::addColumn<QStringList>("entries");   // "name/" is a folder
        QTest::addColumn<QStringList>("folderRows");
        QTest::addColumn<QStringList>("fileRows");
        QTest::newRow("no folders") << QStringList({"a.js", "b.css"}) << QStringList({"Root Folder"})
                                    << QStringList({"a.js", "b.css"});
        QTest::newRow("one folder") << QStringList({"Images/", "Images/x.png", "Images/Deeper/"})
                                    << QStringList({"Root Folder", "Images"}) << QStringList();
        QTest::newRow("last folder in entry order") << QStringList({"a/", "M.txt", "zz/"})
                                    << QStringList({"Root Folder", "a", "zz"}) << QStringList({"M.txt"});
        QTest::newRow("a folder named Root Folder") << QStringList({"Root Folder/", "x.js"})
                                    << QStringList({"Root Folder", "Root Folder"}) << QStringList({"x.js"});
        QTest::newRow("pictures left out of the file pop-up")
            << QStringList({"a.PNG", "b.jpeg", "c.jpg", "d.gif", "gif", "e.tiff", "f.png.txt", "noext"})
            << QStringList({"Root Folder"}) << QStringList({"e.tiff", "f.png.txt", "noext"});
    }
    void folderAndFilePops()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, folderRows);
        QFETCH(QStringList, fileRows);
        EditorFixture f;
        QVERIFY(f.ok());
        QMap<QString, QByteArray> files;
        for (const QString& e : entries)
            files.insert(e, e.endsWith('/') ? QByteArray() : QByteArray("x"));
        f.main()->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "Pops.wdgt", files));
        QCOMPARE(popRows(f.main(), "FolderPop"), folderRows);
        QCOMPARE(popRows(f.main(), "FolderPop", true), folderRows);
        QCOMPARE(popRows(f.main(), "FilePop"), fileRows);
        QCOMPARE(f.main()->control<QComboBox>("FilePop")->currentIndex(), fileRows.isEmpty() ? -1 : 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // The list shows the folder of the pop-up's row; "Root Folder" (in any case) is the root.
    void reloadListsTheChosenFolder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "R.wdgt",
            {{"top.js", "t"}, {"Empty/", {}}, {"Root Folder/inner.txt", "i"}, {"Lib/b.js", "b"}, {"Lib/A.js", "a"},
             {"Lib/Sub/", {}}}));
        const QString copy = f.sandbox() + "/R.wdgt";
        auto* pop = main->control<QComboBox>("FolderPop");
        const auto show = [&](const QString& text) {
            const QSignalBlocker blocker(pop);
            pop->setCurrentIndex(pop->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
            if (pop->currentIndex() < 0) {   // a text that no row has: set it as the shown text
                pop->addItem(text, text);
                pop->setCurrentIndex(pop->count() - 1);
            }
            main->reloadFilePop();
        };
        const QStringList root({"Empty", "Lib", "Root Folder", "top.js"});
        show("Lib");
        QCOMPARE(listRows(main), QStringList({"A.js", "b.js", "Sub"}));
        QCOMPARE(listRows(main, 1), QStringList({copy + "/Lib/A.js", copy + "/Lib/b.js", copy + "/Lib/Sub"}));
        show("Empty");
        QCOMPARE(listRows(main), QStringList());
        pop->setItemText(2, "Root Folder");
        {
            const QSignalBlocker blocker(pop);
            pop->setCurrentIndex(3);   // the folder named "Root Folder": lists the root
        }
        main->reloadFilePop();
        QCOMPARE(listRows(main), root);
        show("root folder");
        QCOMPARE(listRows(main), root);
        QVERIFY(f.dialogs.messages.isEmpty());
        // Every row has its icon.
        auto* box = main->control<Listbox>("FileBox");
        for (int i = 0; i < box->topLevelItemCount(); ++i)
            QVERIFY(!box->topLevelItem(i)->icon(0).isNull());
    }

    // The hidden file pop-up keeps its row number across a listing.
    void reloadKeepsFilePopRow()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "K.wdgt", {{"a.js", "a"}, {"b.js", "b"}, {"c.js", "c"}}));
        auto* filePop = main->control<QComboBox>("FilePop");
        filePop->setCurrentIndex(2);
        main->reloadFilePop();
        QCOMPARE(filePop->currentIndex(), 2);
        QCOMPARE(filePop->count(), 3);
    }

    void reloadWithoutWidgetShowsItsMessage()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        auto* box = f.main()->control<Listbox>("FileBox");
        box->AddRow("unchanged");
        f.main()->reloadFilePop();
        QCOMPARE(f.dialogs.messages, QStringList({"Error in reloadfilepop"}));
        QCOMPARE(box->topLevelItemCount(), 1);
    }

    // A large folder is listed in one go.
    void reloadLargeFolder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString bundle = EditorFixture::makeBundle(f.sandbox(), "Big.wdgt", {});
        for (int i = 0; i < 2000; ++i) {
            QFile file(bundle + QString("/file%1.%2").arg(i, 4, 10, QChar('0')).arg(i % 3 ? "js" : "png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Main* main = f.main();
        main->LoadWidget(bundle);
        QCOMPARE(listRows(main).size(), 2000);
        main->reloadFilePop();
        QCOMPARE(listRows(main).size(), 2000);
        QCOMPARE(listRows(main).last(), QString("file1999.js"));
    }

    // Saving copies the working copy into the Personal Widget Library, merging every time.
    void saveMerges()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QString bundle = EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets());
        main->LoadWidget(bundle);
        const QString copy = f.sandbox() + "/Clock.wdgt";
        const QString installed = f.personalWidgets() + "/Clock.wdgt";

        main->SaveWidget();
        QCOMPARE(tree(installed), tree(bundle));

        writeFile(copy + "/Clock.js", "edited");
        QVERIFY(QFile::remove(copy + "/Clock.css"));
        main->SaveWidget();
        QCOMPARE(EditorFixture::read(installed + "/Clock.js"), QByteArray("edited"));
        QVERIFY(QFileInfo::exists(installed + "/Clock.css"));   // merged: nothing removed
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.opened.isEmpty());
    }

    void saveWithoutWidgetDoesNothing()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        PromptAnswer answer("save", "New.wdgt");
        installPromptHook(answer);
        f.main()->SaveWidget();
        f.main()->SaveWidgetAs();
        QCOMPARE(answer.shown, 0);
        QVERIFY(tree(f.personalWidgets()).isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Save As under a new name: installed under that name, and the working copy goes on under
    // it in the Sandbox, so that later saves work; the lists keep what they showed.
    void saveAsNewName()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets()));
        const QString oldCopy = f.sandbox() + "/Clock.wdgt";
        const QStringList listBefore = listRows(main, 1);
        const QStringList popBefore = popRows(main, "FolderPop");

        PromptAnswer answer("save", "Alarm");
        installPromptHook(answer);
        main->SaveWidgetAs();

        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.shownName, QString("Clock.wdgt"));
        QCOMPARE(answer.shownTitle, QString("Save As"));
        QCOMPARE(answer.shownLabel, QString("Give a New Widget Name:"));
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        QCOMPARE(tree(f.personalWidgets() + "/Alarm"), tree(oldCopy));   // no ".wdgt" added
        QCOMPARE(main->Widget, f.sandbox() + "/Alarm");
        QCOMPARE(tree(main->Widget), tree(oldCopy));
        QCOMPARE(label(main), QString("Alarm"));
        QCOMPARE(listRows(main, 1), listBefore);
        QCOMPARE(popRows(main, "FolderPop"), popBefore);

        // Later work goes to the new name.
        writeFile(main->Widget + "/Clock.js", "alarm");
        main->SaveWidget();
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/Alarm/Clock.js"), QByteArray("alarm"));
        QVERIFY(EditorFixture::read(oldCopy + "/Clock.js") != QByteArray("alarm"));
        QVERIFY(!QFileInfo::exists(f.personalWidgets() + "/Clock.wdgt"));
    }

    // A working copy that is no longer in the Sandbox (the manager's Enabled box renamed it, it
    // was moved away, or the Sandbox itself was removed): Save Widget, Save Widget As and Build &
    // Preview say so and change nothing: no prompt, no copy, nothing opened.
    void savingAWorkingCopyThatIsGone_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("how");
        const struct {
            const char* button;
            const char* message;
        } buttons[] = {
            {"TCSaveButton", "Error in SaveWidgetButton"},
            {"TCSaveAsButton", "Error in save as button"},
            {"TCcreateButton", "error in TCConfigButton.Action"},
        };
        for (const auto& b : buttons)
            for (const char* how : {"renamed", "moved away", "Sandbox removed"})
                QTest::addRow("%s, %s", b.button, how) << b.button << b.message << how;
    }
    void savingAWorkingCopyThatIsGone()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, how);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets()));
        const QString copy = f.sandbox() + "/Clock.wdgt";
        const QString installed = f.personalWidgets() + "/Clock.wdgt";
        main->SaveWidget();
        const QByteArray savedBefore = EditorFixture::read(installed + "/Clock.js");
        writeFile(copy + "/Clock.js", "edited");
        if (how == "renamed")
            QVERIFY(QDir().rename(copy, copy + "1"));   // the manager's name for a disabled widget
        else if (how == "moved away")
            QVERIFY(QDir().rename(copy, f.root() + "/Clock.wdgt"));
        else
            QVERIFY(QDir(f.sandbox()).removeRecursively());
        const QStringList libraryBefore = tree(f.personalWidgets());
        const QStringList sandboxBefore = tree(f.sandbox());
        PromptAnswer answer("save", "Alarm.wdgt");
        installPromptHook(answer);

        QTest::mouseClick(main->control<ESToolbarButton>(qPrintable(button))->button(), Qt::LeftButton);
        flushDeletes();

        QCOMPARE(f.dialogs.messages, QStringList{message});
        QCOMPARE(f.dialogs.details, QStringList{"The working copy of \"Clock.wdgt\" is no longer in your widget "
                                                "sandbox (it was renamed, moved or removed), so nothing was saved."});
        QCOMPARE(answer.shown, 0);
        QCOMPARE(tree(f.personalWidgets()), libraryBefore);
        QCOMPARE(EditorFixture::read(installed + "/Clock.js"), savedBefore);
        QCOMPARE(tree(f.sandbox()), sandboxBefore);
        QCOMPARE(QFileInfo::exists(f.sandbox()), how != "Sandbox removed");
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(main->Widget, copy);
        QCOMPARE(label(main), QString("Clock.wdgt"));
    }

    // The same name does what Save Widget does.
    void saveAsSameName()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "Same.wdgt", {{"s.js", "s"}}));
        QVERIFY(QDir(f.personalWidgets() + "/Same.wdgt").removeRecursively());
        PromptAnswer answer("save", "Same.wdgt");
        installPromptHook(answer);
        main->SaveWidgetAs();
        QCOMPARE(main->Widget, f.sandbox() + "/Same.wdgt");
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/Same.wdgt/s.js"), QByteArray("s"));
        QCOMPARE(tree(f.sandbox()), QStringList({"Same.wdgt/", "Same.wdgt/s.js"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // No answer changes nothing: Cancel, Save with an empty field, the close button (also after
    // Escape, which presses nothing); an earlier answer is never taken again.
    void saveAsWithoutAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("empty name") << "save";
        QTest::newRow("close button") << "close";
        QTest::newRow("escape, then close button") << "escape";
    }
    void saveAsWithoutAnswer()
    {
        QFETCH(QString, how);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.appleWidgets(), "W.wdgt", {{"w.js", "w"}}));
        main->NewWidgetName = "Earlier";   // the answer of an earlier prompt
        const QStringList sandbox = tree(f.sandbox());

        PromptAnswer answer(how, QString());
        installPromptHook(answer);
        main->SaveWidgetAs();

        QCOMPARE(answer.shown, 1);
        QVERIFY(main->NewWidgetName.isEmpty());
        QVERIFY(tree(f.personalWidgets()).isEmpty());
        QCOMPARE(tree(f.sandbox()), sandbox);
        QCOMPARE(main->Widget, f.sandbox() + "/W.wdgt");
        QCOMPARE(label(main), QString("W.wdgt"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A typed name that cannot name a folder: the operation's message, nothing written.
    void saveAsRefusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("leading slash") << "/x";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("nul") << QString("x") + QChar(0) + "y";
    }
    void saveAsRefusesBadNames()
    {
        QFETCH(QString, name);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.appleWidgets(), "W.wdgt", {{"w.js", "w"}}));
        const QStringList library = tree(f.home() + "/Library");
        const QStringList root = tree(f.root());

        PromptAnswer answer("save", name);
        installPromptHook(answer);
        main->SaveWidgetAs();

        QCOMPARE(f.dialogs.messages, QStringList({"Error in save as button"}));
        QCOMPARE(tree(f.home() + "/Library"), library);
        QCOMPARE(tree(f.root()), root);
        QCOMPARE(main->Widget, f.sandbox() + "/W.wdgt");
        QCOMPARE(label(main), QString("W.wdgt"));
    }

    // Save As never merges one widget into another: with iStatNano loaded, a name that another
    // widget already has in the library or the Sandbox (any entry there, a link that leads
    // nowhere too) is refused with one message before anything is written, and the editor goes
    // on with iStatNano. Names are the file system's bytes: another widget's name in other
    // letter case is a new name here; the working copy's own name saves over its installed copy.
    void saveAsTakenNames_data()
    {
        QTest::addColumn<QString>("taken");    // where "iStatPro.wdgt" stands before the save
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("an installed widget") << "library" << "iStatPro.wdgt" << true;
        QTest::newRow("a working copy in the Sandbox") << "sandbox" << "iStatPro.wdgt" << true;
        QTest::newRow("installed and in the Sandbox") << "both" << "iStatPro.wdgt" << true;
        QTest::newRow("a link that leads nowhere") << "dangling link" << "iStatPro.wdgt" << true;
        QTest::newRow("another widget's name in capitals") << "both" << "ISTATPRO.WDGT" << false;
        QTest::newRow("its own name over its installed copy") << "both" << "iStatNano.wdgt" << false;
    }
    void saveAsTakenNames()
    {
        QFETCH(QString, taken);
        QFETCH(QString, answer);
        QFETCH(bool, refused);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QString nano = EditorFixture::makeSampleBundle(f.personalWidgets(), "iStatNano.wdgt");
        main->LoadWidget(nano);
        const QString copy = f.sandbox() + "/iStatNano.wdgt";
        writeFile(copy + "/iStatNano.js", "edited\n");
        writeFile(nano + "/Old.js", "only installed\n");
        QStringList places;
        if (taken == "library" || taken == "both")
            places << f.personalWidgets();
        if (taken == "sandbox" || taken == "both")
            places << f.sandbox();
        for (const QString& library : places) {
            const QString pro = EditorFixture::makeSampleBundle(library, "iStatPro.wdgt");
            writeFile(pro + "/Default.png", TestFiles::png(Qt::yellow, 8));
            writeFile(pro + "/Pro.js", "pro\n");
        }
        if (taken == "dangling link")
            QVERIFY(QFile::link(f.root() + "/gone", f.personalWidgets() + "/iStatPro.wdgt"));
        const QByteArray home = QFile::encodeName(f.home() + "/Library");
        const QStringList before = TestFiles::deepTree(home);
        const QStringList proBefore = TestFiles::deepTree(QFile::encodeName(f.personalWidgets() + "/iStatPro.wdgt"));
        const QStringList listBefore = listRows(main, 1);
        const QStringList popBefore = popRows(main, "FolderPop");

        PromptAnswer prompt("save", answer);
        installPromptHook(prompt);
        main->SaveWidgetAs();
        QCOMPARE(prompt.shown, 1);

        if (refused) {
            QCOMPARE(f.dialogs.messages, QStringList({"Error in save as button"}));
            const QString detail = f.dialogs.details.value(0);
            QVERIFY2(detail.contains("\"" + answer + "\" already exists") && detail.contains("choose another name"),
                qPrintable(detail));
            QCOMPARE(TestFiles::deepTree(home), before);
            QCOMPARE(main->Widget, copy);
            QCOMPARE(label(main), QString("iStatNano.wdgt"));
        } else {
            QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
            const QString installed = f.personalWidgets() + "/" + answer;
            QCOMPARE(EditorFixture::read(installed + "/iStatNano.js"), QByteArray("edited\n"));
            QCOMPARE(EditorFixture::read(installed + "/Default.png"), TestFiles::png(Qt::blue, 8));
            QCOMPARE(main->Widget, f.sandbox() + "/" + answer);
            QCOMPARE(label(main), answer);
            // The other widget is untouched; over its own installed copy the save merges.
            QCOMPARE(TestFiles::deepTree(QFile::encodeName(f.personalWidgets() + "/iStatPro.wdgt")), proBefore);
            QCOMPARE(QFileInfo::exists(installed + "/Old.js"), answer == "iStatNano.wdgt");
        }
        QCOMPARE(listRows(main, 1), listBefore);
        QCOMPARE(popRows(main, "FolderPop"), popBefore);
        QCOMPARE(EditorFixture::read(copy + "/iStatNano.js"), QByteArray("edited\n"));
    }

    // Preview opens the first top-level file whose extension is "html", or nothing.
    void preview_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("opened");   // relative; "" for nothing
        QTest::newRow("first of two") << QStringList({"b.html", "a.html", "c.js"}) << "a.html";
        QTest::newRow("last entry") << QStringList({"a.css", "b.js", "zz.html"}) << "zz.html";
        QTest::newRow("htm is not html") << QStringList({"index.htm", "x.js"}) << "";
        QTest::newRow("sub-folders not searched") << QStringList({"Pages/index.html", "x.js"}) << "";
        QTest::newRow("folder named like a page") << QStringList({"a.html/inner.txt", "b.html"}) << "b.html";
        QTest::newRow("file named html") << QStringList({"html", "x.js"}) << "html";
        QTest::newRow("case") << QStringList({"Main.HTML"}) << "Main.HTML";
        QTest::newRow("empty") << QStringList() << "";
    }
    void preview()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, opened);
        EditorFixture f;
        QVERIFY(f.ok());
        QMap<QString, QByteArray> files;
        for (const QString& e : entries)
            files.insert(e, "x");
        Main* main = f.main();
        main->LoadWidget(EditorFixture::makeBundle(f.personalWidgets(), "P.wdgt", files));
        main->PreviewWidget();
        QCOMPARE(f.opened, opened.isEmpty() ? QStringList() : QStringList({"document:" + f.sandbox() + "/P.wdgt/" + opened}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void previewAndBuildWithoutWidget()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.main()->PreviewWidget();
        f.main()->BuildAndPreview();
        QVERIFY(f.opened.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(tree(f.personalWidgets()).isEmpty());
    }

    // A failure inside the folder copy is reported by the copy; the operation goes on with what
    // was copied: the load still shows the working copy, Build and Preview still opens the
    // installed copy.
    void copyFailureGoesOn_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("load") << "load";
        QTest::newRow("save") << "save";
        QTest::newRow("build and preview") << "build";
    }
    void copyFailureGoesOn()
    {
        QFETCH(QString, operation);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QString bundle = EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets());
        const QString copy = f.sandbox() + "/Clock.wdgt";
        const QString installed = f.personalWidgets() + "/Clock.wdgt";
        // A file stands where the copy must make the folder "Images".
        if (operation == "load") {
            writeFile(copy + "/Images", "in the way");
            main->LoadWidget(bundle);
        } else {
            main->LoadWidget(bundle);
            QVERIFY(f.dialogs.messages.isEmpty());
            writeFile(installed + "/Images", "in the way");
            if (operation == "save")
                main->SaveWidget();
            else
                main->BuildAndPreview();
        }
        QCOMPARE(f.dialogs.messages, QStringList({"Error in CopyEntireFolder"}));
        const QString target = operation == "load" ? copy : installed;
        QCOMPARE(EditorFixture::read(target + "/Images"), QByteArray("in the way"));
        QCOMPARE(EditorFixture::read(target + "/Info.plist"), EditorFixture::read(bundle + "/Info.plist"));
        QCOMPARE(main->Widget, copy);
        QCOMPARE(label(main), QString("Clock.wdgt"));
        QVERIFY(listRows(main).contains("Clock.js"));
        QCOMPARE(f.opened, operation == "build" ? QStringList({"widget:" + installed + "/Clock.html"}) : QStringList());
    }

    // Build and Preview saves every time and opens the installed copy, never the working copy.
    void buildAndPreview()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        main->LoadWidget(EditorFixture::copyFixture("bundles/Clock.wdgt", f.appleWidgets()));
        const QString installed = f.personalWidgets() + "/Clock.wdgt";

        main->BuildAndPreview();
        QCOMPARE(tree(installed), tree(main->Widget));
        QCOMPARE(f.opened, QStringList({"widget:" + installed + "/Clock.html"}));

        QVERIFY(QFile::remove(installed + "/Clock.js"));
        main->BuildAndPreview();
        QVERIFY(QFileInfo::exists(installed + "/Clock.js"));
        QCOMPARE(f.opened.size(), 2);
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

QB_REGISTER_TEST(WorkingCopyTest)
#include "WorkingCopyTest.moc"
