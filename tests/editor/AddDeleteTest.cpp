// Adding folders, blank files and existing files to the working copy, and deleting entries
// into the Trash.
#include "TestFiles.h"
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/Main.h"
#include "platform/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using namespace FileColumnDriver;

namespace {
// A press of a button, then what the event loop does after each event: windows closed by the
// press are deleted before the next one.
void press(Main* main, const char* button)
{
    QTest::mouseClick(main->control<QWidget>(button), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A folder's own entries, hidden ones too, by name.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

class AddDeleteTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { clearPromptAnswer(); }

    // A new folder goes into the root, whatever the list shows; it gets its pop-up row.
    void addFolder_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("root shown") << "Root Folder";
        QTest::newRow("first-level folder shown") << "Images";
    }
    void addFolder()
    {
        QFETCH(QString, shown);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Add.wdgt", {{"main.js", "m\n"}, {"Images/a.png", "p"}});
        Main* main = f.main();
        QVERIFY(choosePopRow(main, shown));
        QStringList seen;
        answerPrompt("Scripts", &seen);
        press(main, "BevelButton1");
        QCOMPARE(seen, QStringList({"Add a folder", "Enter the folder name"}));
        QVERIFY(QFileInfo(copy + "/Scripts").isDir());
        QVERIFY(!QFile::exists(copy + "/Images/Scripts"));
        QCOMPARE(popRows(main), QStringList({"Root Folder", "Images", "Scripts"}));
        QCOMPARE(main->control<QComboBox>("FolderPop")->currentIndex(), 0);
        QCOMPARE(rowNames(main), QStringList({"Images", "main.js", "Scripts"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A blank file of exactly the typed name, empty, in the shown folder.
    void addBlankFile_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("where");   // relative to the copy
        QTest::newRow("into the root") << "Root Folder" << "new.js" << "new.js";
        QTest::newRow("into a folder, no extension") << "Images" << "notes" << "Images/notes";
        QTest::newRow("blanks kept") << "Root Folder" << " spaced .css " << " spaced .css ";
    }
    void addBlankFile()
    {
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(QString, where);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Blank.wdgt", {{"main.js", "m\n"}, {"Images/a.png", "p"}});
        Main* main = f.main();
        QVERIFY(choosePopRow(main, shown));
        QStringList seen;
        answerPrompt(name, &seen);
        press(main, "BevelButton3");
        QCOMPARE(seen, QStringList({"Add a blank file", "Enter the name for the new file"}));
        QVERIFY(QFileInfo(copy + "/" + where).isFile());
        QCOMPARE(QFileInfo(copy + "/" + where).size(), 0);
        QVERIFY(rowOf(main, name) >= 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A blank file that cannot be made: adding one never empties an existing file, and a shown
    // folder removed since it was chosen takes nothing.
    void blankFileCannotBeMade_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("name of an existing file") << "Root Folder" << "main.js";
        QTest::newRow("shown folder gone") << "Lib" << "new.js";
    }
    void blankFileCannotBeMade()
    {
        QFETCH(QString, shown);
        QFETCH(QString, name);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Exists.wdgt", {{"main.js", "keep me\n"}, {"Lib/", {}}});
        QVERIFY(choosePopRow(f.main(), shown));
        if (shown == "Lib")
            QVERIFY(QDir(copy + "/Lib").removeRecursively());
        const QStringList before = TestFiles::tree(f.root());
        answerPrompt(name);
        press(f.main(), "BevelButton3");
        QCOMPARE(f.dialogs.messages, QStringList({"Error in createfolder"}));
        QCOMPARE(TestFiles::tree(f.root()), before);
        QCOMPARE(EditorFixture::read(copy + "/main.js"), QByteArray("keep me\n"));
    }

    // Cancel, or Save with an empty field, creates nothing, whatever was typed before.
    void noAnswerCreatesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");   // null: Cancel
        QTest::newRow("folder, cancelled") << "BevelButton1" << QString();
        QTest::newRow("folder, empty") << "BevelButton1" << "";
        QTest::newRow("blank file, cancelled") << "BevelButton3" << QString();
        QTest::newRow("blank file, empty") << "BevelButton3" << "";
    }
    void noAnswerCreatesNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle("None.wdgt", {{"main.js", "m\n"}});
        Main* main = f.main();
        answerPrompt("first");
        press(main, qPrintable(button));
        const QStringList before = TestFiles::tree(f.root());
        answerPrompt(answer);
        press(main, qPrintable(button));
        QCOMPARE(TestFiles::tree(f.root()), before);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Typed names that are no plain names are refused: the operation's message, nothing written.
    void refusesNamesThatAreNoFileNames_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        for (const char* button : {"BevelButton1", "BevelButton3"}) {
            const QString b = QString::fromLatin1(button);
            QTest::addRow("%s parent", button) << b << "../escape";
            QTest::addRow("%s into a folder", button) << b << "Images/inner";
            QTest::addRow("%s dot dot", button) << b << "..";
            QTest::addRow("%s dot", button) << b << ".";
            QTest::addRow("%s NUL", button) << b << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        }
    }
    void refusesNamesThatAreNoFileNames()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        EditorFixture f;
        QVERIFY(f.ok());
        f.loadBundle("Names.wdgt", {{"main.js", "m\n"}, {"Images/", {}}});
        const QStringList before = TestFiles::tree(f.root());
        answerPrompt(name);
        press(f.main(), qPrintable(button));
        QCOMPARE(f.dialogs.messages, QStringList({"Error in createfolder"}));
        QCOMPARE(TestFiles::tree(f.root()), before);
    }

    // Before a widget is loaded: adding a folder or a blank file fails once a name is given,
    // adding a file shows no dialog, and delete finds nothing selected.
    void nothingLoaded()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QStringList before = TestFiles::tree(f.root());
        answerPrompt("thing");
        press(main, "BevelButton1");
        press(main, "BevelButton3");
        press(main, "BevelButton2");
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.messages, QStringList({"Error in createfolder", "Error in createfolder"}));
        QVERIFY(f.dialogs.fileRequests.isEmpty());
        QVERIFY(f.dialogs.confirms.isEmpty());
        QCOMPARE(TestFiles::tree(f.root()), before);
    }

    // An existing file is copied into the shown folder under its own name.
    void addExistingFile()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Existing.wdgt", {{"main.js", "m\n"}, {"Images/a.png", "p"}});
        Main* main = f.main();
        const QString outside = f.root() + "/outside";
        QVERIFY(QDir().mkpath(outside));
        QFile source(outside + "/logo.svg");
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("<svg/>");
        source.close();

        QVERIFY(choosePopRow(main, "Images"));
        f.dialogs.answers.push_back(outside + "/logo.svg");
        press(main, "BevelButton2");
        QCOMPARE(f.dialogs.fileRequests.size(), 1);
        const FileRequest request = f.dialogs.fileRequests.first();
        QCOMPARE(request.title, QStringLiteral("Add a file"));
        QCOMPARE(request.prompt, QStringLiteral("Select the file to Add"));
        QCOMPARE(request.startFolder, copy + "/Images");
        QCOMPARE(request.fileType, QString());
        QCOMPARE(EditorFixture::read(copy + "/Images/logo.svg"), QByteArray("<svg/>"));
        QCOMPARE(rowNames(main), QStringList({"a.png", "logo.svg"}));

        // Cancelled: nothing copied, and the list is listed again all the same.
        QFile later(copy + "/Images/later.txt");
        QVERIFY(later.open(QIODevice::WriteOnly));
        later.close();
        press(main, "BevelButton2");
        QCOMPARE(rowNames(main), QStringList({"a.png", "later.txt", "logo.svg"}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A file added under a name the shown folder already holds (another widget's Info.plist):
    // the program asks first and replaces only on "Replace", with a whole regular file (a link
    // standing there is replaced, never written through). A folder of that name is never
    // replaced, and the file chosen in the shown folder itself is not copied onto itself.
    void addExistingFileOverATakenName_data()
    {
        QTest::addColumn<QString>("standing");   // what the working copy holds at the name
        QTest::addColumn<bool>("replace");       // the answer to the question
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("message");
        QTest::newRow("file, Replace") << "file" << true << true << true << "";
        QTest::newRow("file, Cancel") << "file" << false << true << false << "";
        QTest::newRow("link to a file, Replace") << "link" << true << true << true << "";
        QTest::newRow("link to a file, Cancel") << "link" << false << true << false << "";
        QTest::newRow("folder") << "folder" << true << false << false << "Error in addfile";
        QTest::newRow("link to a folder") << "folder link" << true << false << false << "Error in addfile";
        QTest::newRow("the shown folder's own file") << "itself" << true << false << false << "Error in addfile";
    }
    void addExistingFileOverATakenName()
    {
        QFETCH(QString, standing);
        QFETCH(bool, replace);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        QFETCH(QString, message);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString other = EditorFixture::makeBundle(f.personalWidgets(), "Other.wdgt", {{"Info.plist", "other\n"}});
        const QString outside = EditorFixture::makeBundle(f.root(), "outside", {{"mine.plist", "linked\n"}, {"Folder/in.txt", "in\n"}});
        QMap<QString, QByteArray> files{{"main.js", "m\n"}};
        if (standing == "file" || standing == "itself")
            files.insert("Info.plist", "mine\n");
        else if (standing == "folder")
            files.insert("Info.plist/keep.txt", "keep\n");
        const QString copy = f.loadBundle("Mine.wdgt", files);
        const QString target = copy + "/Info.plist";
        if (standing == "link")
            QVERIFY(QFile::link(outside + "/mine.plist", target));
        else if (standing == "folder link")
            QVERIFY(QFile::link(outside + "/Folder", target));
        Main* main = f.main();
        main->reloadFilePop();
        const QStringList outsideBefore = TestFiles::tree(outside);
        const QByteArray targetBefore = EditorFixture::read(target);
        const QString chosen = standing == "itself" ? target : other + "/Info.plist";

        f.dialogs.answers.push_back(chosen);
        f.dialogs.answers.push_back(replace);
        press(main, "BevelButton2");

        QCOMPARE(f.dialogs.fileRequests.size(), 1);
        QCOMPARE(f.dialogs.confirms.size(), asked ? 1 : 0);
        if (asked) {
            const ConfirmRequest question = f.dialogs.confirms.first();
            QCOMPARE(question.message, QStringLiteral("\"Info.plist\" already exists in this folder. Do you want to replace it?"));
            QVERIFY(question.explanation.contains("If you are not sure then hit cancel."));
            QCOMPARE(question.actionCaption, QStringLiteral("Replace"));
            QVERIFY(question.caution);
        }
        QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (standing.startsWith("folder"))
            QVERIFY(f.dialogs.details.first().contains("A folder named \"Info.plist\""));
        if (replaced) {
            QVERIFY(QFileInfo(target).isFile());
            QVERIFY(!QFileInfo(target).isSymLink());
            QCOMPARE(EditorFixture::read(target), QByteArray("other\n"));
        } else {
            QCOMPARE(QFileInfo(target).isSymLink(), standing.endsWith("link"));
            QCOMPARE(EditorFixture::read(target), targetBefore);
        }
        if (standing == "folder")
            QCOMPARE(EditorFixture::read(target + "/keep.txt"), QByteArray("keep\n"));
        // Where a link led, and the widget the file came from, stay as they were.
        QCOMPARE(TestFiles::tree(outside), outsideBefore);
        QCOMPARE(EditorFixture::read(outside + "/mine.plist"), QByteArray("linked\n"));
        QCOMPARE(EditorFixture::read(other + "/Info.plist"), QByteArray("other\n"));
        // Nothing is left beside the file, and the list shows the folder as it is.
        QCOMPARE(entriesOf(copy), QStringList({"Info.plist", "main.js"}));
        QCOMPARE(rowNames(main), QStringList({"Info.plist", "main.js"}));
    }

    // A copy that cannot be completed after "Replace" (the disk is full) leaves the file it was
    // to replace whole, and nothing beside it.
    void failedReplaceKeepsTheFile()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QByteArray old(100, 'o');
        const QString copy = f.loadBundle("Kept.wdgt", {{"main.js", "m\n"}, {"data.txt", old}});
        const QString chosen = EditorFixture::makeBundle(f.root(), "outside", {{"data.txt", QByteArray(20000, 'n')}}) + "/data.txt";
        f.dialogs.answers.push_back(chosen);
        f.dialogs.answers.push_back(true);
        {
            TestFiles::FileSizeLimit limit(4096);
            press(f.main(), "BevelButton2");
        }
        QCOMPARE(f.dialogs.confirms.size(), 1);
        QCOMPARE(f.dialogs.messages, QStringList{"Error in addfile"});
        QCOMPARE(EditorFixture::read(copy + "/data.txt"), old);
        QCOMPARE(entriesOf(copy), QStringList({"data.txt", "main.js"}));
    }

    // A shown folder removed since it was chosen: no dialog, nothing said.
    void addExistingFileWithoutDestination()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("NoDest.wdgt", {{"main.js", "m\n"}, {"Images/a.png", "p"}});
        QVERIFY(choosePopRow(f.main(), "Images"));
        QVERIFY(QDir(copy + "/Images").removeRecursively());
        f.dialogs.answers.push_back(copy + "/main.js");
        press(f.main(), "BevelButton2");
        QVERIFY(f.dialogs.fileRequests.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(copy + "/Images"));
    }

    // Delete asks first, then moves the entry (a folder with its contents) into the Trash.
    void deleteIntoTheTrash_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("file") << "old.js" << "Are you sure that you want to delete this file ?";
        QTest::newRow("folder") << "Images" << "Are you sure that you want to delete this folder ?";
    }
    void deleteIntoTheTrash()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        EditorFixture f;
        QVERIFY(f.ok());
        ScopedDataHome data(f.root() + "/data");
        const QString copy = f.loadBundle("Del.wdgt", {{"main.js", "m\n"}, {"old.js", "o\n"}, {"Images/a.png", "p"}});
        Main* main = f.main();
        QVERIFY(clickRow(main, entry));

        f.dialogs.answers.push_back(false);
        press(main, "DeleteButton");
        QVERIFY(QFile::exists(copy + "/" + entry));

        f.dialogs.answers.push_back(true);
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.confirms.size(), 2);
        const ConfirmRequest asked = f.dialogs.confirms.first();
        QCOMPARE(asked.message, message);
        QCOMPARE(asked.explanation, QStringLiteral("If you are not sure then hit cancel."));
        QCOMPARE(asked.actionCaption, QStringLiteral("Delete"));
        QVERIFY(asked.caution);
        QVERIFY(!QFile::exists(copy + "/" + entry));
        QVERIFY(QFile::exists(f.root() + "/data/Trash/files/" + entry));
        QVERIFY(rowOf(main, entry) < 0);
        if (entry == "Images") {
            QVERIFY(QFile::exists(f.root() + "/data/Trash/files/Images/a.png"));
            // The pop-up keeps the folder's row until it is next refilled.
            QCOMPARE(popRows(main), QStringList({"Root Folder", "Images"}));
        }
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Nothing selected: nothing asked. An entry gone since the listing: said so.
    void deleteWithoutAnEntry()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        ScopedDataHome data(f.root() + "/data");
        const QString copy = f.loadBundle("NoDel.wdgt", {{"main.js", "m\n"}, {"gone.js", "g\n"}});
        Main* main = f.main();
        press(main, "DeleteButton");
        QVERIFY(f.dialogs.confirms.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(clickRow(main, "gone.js"));
        QVERIFY(QFile::remove(copy + "/gone.js"));
        press(main, "DeleteButton");
        QVERIFY(f.dialogs.confirms.isEmpty());
        QCOMPARE(f.dialogs.messages, QStringList({"The file or folder does not exist"}));
    }

    // A Trash that cannot take the entry: the message, and the entry stays where it was.
    void failedTrashDeletesNothing()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        // The data folder cannot be made: its parent is a file.
        QFile blocker(f.root() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScopedDataHome data(f.root() + "/blocker/share");
        const QString copy = f.loadBundle("Stay.wdgt", {{"main.js", "m\n"}, {"keep.js", "k\n"}});
        Main* main = f.main();
        const QString workingFolder = QDir::currentPath();
        const QStringList before = TestFiles::tree(workingFolder + "/files");
        QVERIFY(clickRow(main, "keep.js"));
        f.dialogs.answers.push_back(true);
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.messages, QStringList({"Error in DeleteButton"}));
        QCOMPARE(EditorFixture::read(copy + "/keep.js"), QByteArray("k\n"));
        QCOMPARE(TestFiles::tree(workingFolder + "/files"), before);
    }
};

QB_REGISTER_TEST(AddDeleteTest)
#include "AddDeleteTest.moc"
