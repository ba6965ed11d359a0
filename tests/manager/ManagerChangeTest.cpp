// Save As, Rename and Show: the save dialog's settings, the desktop's own dialog with a bundle's name,
// copies and moves on disk, a target that exists, lies inside the entry or inside another bundle,
// a copy that fails half-way, and the library shown.
#include "ManagerWorld.h"
#include "support/TestRegistry.h"
#include "support/DialogDriver.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"

#include "platform/Entries.h"
#include "platform/Files.h"
#include "platform/FilesInternal.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {
const auto snapshot = &ManagerWorld::snapshot;

// What the program logs while it lives (a handler's catch-all logs the failure beside its fixed
// message), kept in lines.
class LogKept {
public:
    explicit LogKept(QStringList& lines)
    {
        kept() = &lines;
        previous_ = qInstallMessageHandler(&LogKept::keep);
    }
    ~LogKept()
    {
        qInstallMessageHandler(previous_);
        kept() = nullptr;
    }
    LogKept(const LogKept&) = delete;
    LogKept& operator=(const LogKept&) = delete;

private:
    static QStringList*& kept()
    {
        static QStringList* lines = nullptr;
        return lines;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (kept())
            kept()->append(text);
    }
    QtMessageHandler previous_ = nullptr;
};

// The scripted dialogs, but with the desktop's own save dialog.
class DesktopSaveDialog : public ScriptedDialogs {
public:
    DesktopSaveDialog()
    {
        Dialogs::setBackend(nullptr);
        desktop_ = Dialogs::backend();
        Dialogs::setBackend(this);
    }

    QString saveFile(QWidget* parent, const FileRequest& request) override
    {
        fileRequests.append(request);
        return desktop_->saveFile(parent, request);
    }

private:
    DialogBackend* desktop_ = nullptr;
};
}

class ManagerChangeTest : public QObject {
    Q_OBJECT

private slots:
    void dialogSettings_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Save As") << "SaveButton";
        QTest::newRow("Rename") << "PushButton1";
    }

    // Cancelled: nothing changes and the list is not filled again. (With no row highlighted
    // neither button is on: ManagerSelectionTest.)
    void dialogSettings()
    {
        QFETCH(QString, button);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.sandbox, "Clock.wdgt");
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.clickRow("Clock.wdgt"));
        ManagerWorld::makeBundle(w.sandbox, "Later.wdgt");
        const QStringList before = snapshot(w.home);
        w.press(button.toLatin1().constData());
        QCOMPARE(w.dialogs.fileRequests.size(), 1);
        const FileRequest& request = w.dialogs.fileRequests.first();
        QCOMPARE(request.startFolder, w.personal);
        QCOMPARE(request.prompt, QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt"));
        QCOMPARE(request.defaultName, QStringLiteral("1Clock.wdgt"));
        QCOMPARE(request.title, QStringLiteral("Save your Widget"));
        QVERIFY(request.fileType.isEmpty());
        QVERIFY(!request.offerReplace);   // a taken name is refused, so the dialog never offers to replace it
        QCOMPARE(snapshot(w.home), before);
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // A copy of a sandbox bundle into the Personal Widget Library, byte for byte; the sandbox's
    // list is shown again.
    void saveAsCopiesTheBundle()
    {
        ManagerWorld w;
        const QString source = ManagerWorld::makeBundle(w.sandbox, "Clock.wdgt");
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.dialogs.answers.push_back(w.personal + "/Copy.wdgt");
        w.press("SaveButton");
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(snapshot(w.personal + "/Copy.wdgt"), snapshot(source));
        QCOMPARE(Entries::names(w.personal), QStringList{"Copy.wdgt"});   // no temporary left
        // The copy is not listed here: the entry copied stays highlighted.
        QCOMPARE(w.column(0), QStringList{"Clock.wdgt"});
        QCOMPARE(w.list()->selectedItems().size(), 1);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Clock.wdgt"));
    }

    // Every entry is copied: a named pipe as a pipe, and folders nested past the system's path
    // limit (4096 bytes) to their last level.
    void saveAsCopiesPipesAndDeepFolders()
    {
        ManagerWorld w;
        const QString source = ManagerWorld::makeBundle(w.sandbox, "Deep.wdgt");
        QVERIFY(::mkfifo(Files::toBytes(source + "/en.lproj/events").constData(), 0600) == 0);
        QVERIFY(TestFiles::deepChain(Files::toBytes(source), 200, "a-folder-nested-very-deep"));
        const QStringList tree = TestFiles::deepTree(Files::toBytes(source));
        QVERIFY(tree.contains("en.lproj/events P"));
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.clickRow("Deep.wdgt"));
        w.dialogs.answers.push_back(w.personal + "/Copy.wdgt");
        w.press("SaveButton");
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(TestFiles::deepTree(Files::toBytes(w.personal + "/Copy.wdgt")), tree);
        Files::removeTree(w.personal + "/Copy.wdgt");
        Files::removeTree(source);
    }

    void saveAsCopiesAFile()
    {
        ManagerWorld w;
        ManagerWorld::write(w.personal + "/ReadMe.txt", "read\rme");
        w.open();
        QVERIFY(w.clickRow("ReadMe.txt"));
        w.dialogs.answers.push_back(w.personal + "/Copy");
        w.press("SaveButton");
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(ManagerWorld::read(w.personal + "/Copy"), QByteArray("read\rme"));
        QCOMPARE(w.column(0), (QStringList{"Copy", "ReadMe.txt"}));
        QCOMPARE(w.column(2), (QStringList{"Disabled", "Disabled"}));
    }

    void renameInItsOwnFolder()
    {
        ManagerWorld w;
        const QString source = ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        const QStringList contents = snapshot(source);
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.dialogs.answers.push_back(w.personal + "/Alarm.wdgt");
        w.press("PushButton1");
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(w.column(0), QStringList{"Alarm.wdgt"});
        QCOMPARE(snapshot(w.personal + "/Alarm.wdgt"), contents);
        QCOMPARE(w.text("Nametext"), QStringLiteral("Alarm.wdgt"));
    }

    // A change is read back from the library listed, even when the search for the Apple Widget
    // Library would now find another one (a volume earlier in the order has gained one): the
    // renamed entry is listed and highlighted, and no error shows.
    void aChangeIsReadBackFromTheLibraryListed()
    {
        ManagerWorld w(false);
        const QString later = w.dir.path() + "/volume1";
        const QString listed = later + "/Library/Widgets";
        ManagerWorld::makeBundle(listed, "Weather.wdgt");
        Places::TestLayout layout;
        layout.applicationFolder = w.dir.path();
        layout.home = w.home;
        layout.volumes = QStringList{w.volume, later};
        layout.writeable = true;
        Places::setTestLayout(layout);
        w.open();
        w.pick(ManagerWin::AppleWidgets);
        QVERIFY(w.clickRow("Weather.wdgt"));
        QVERIFY(QDir().mkpath(w.apple));
        ManagerWorld::makeBundle(w.apple, "Other.wdgt");
        w.dialogs.answers.push_back(listed + "/Storm.wdgt");
        w.press("PushButton1");
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(Entries::names(listed), QStringList{"Storm.wdgt"});
        QCOMPARE(w.column(0), QStringList{"Storm.wdgt"});
        QCOMPARE(w.column(3), QStringList{listed + "/Storm.wdgt"});
        QCOMPARE(w.text("Nametext"), QStringLiteral("Storm.wdgt"));
    }

    // Rename works in the Apple Widget Library too; the suggested place is the personal one.
    void renameOutOfTheAppleLibrary()
    {
        ManagerWorld w;
        ManagerWorld::makeBundle(w.apple, "Weather.wdgt");
        w.open();
        w.choose(ManagerWin::AppleWidgets);
        QVERIFY(w.clickRow("Weather.wdgt"));
        w.dialogs.answers.push_back(w.personal + "/1Weather.wdgt");
        w.press("PushButton1");
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(Files::isFolder(w.personal + "/1Weather.wdgt/en.lproj"));
        QVERIFY(!Files::exists(w.apple + "/Weather.wdgt"));
        QCOMPARE(w.list()->topLevelItemCount(), 0);
    }

    // Never replaces or merges: a target that exists, is the entry or lies inside it.
    void collisionsChangeNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");   // relative to the Personal Widget Library
        for (const char* button : {"SaveButton", "PushButton1"}) {
            const QString b = QString::fromLatin1(button);
            const auto row = [&b](const char* what) -> QTestData& { return QTest::newRow(qPrintable(b + ": " + what)) << b; };
            row("an existing bundle") << "Other.wdgt";
            row("an existing file") << "file.txt";
            row("an empty folder") << "Empty.wdgt";
            row("the entry itself") << "Clock.wdgt";
            row("inside the entry") << "Clock.wdgt/en.lproj/Copy.wdgt";
            row("a missing folder") << "Nowhere/Copy.wdgt";
            // Nothing goes inside another bundle, at any depth, under any name.
            row("inside another bundle") << "Other.wdgt/Other.wdgt";
            row("deep inside another bundle") << "Other.wdgt/en.lproj/Copy.wdgt";
            row("a file name inside another bundle") << "Other.wdgt/notes";
            row("inside a bundle named in capitals") << "Upper.WDGT/Copy.wdgt";
            row("inside a bundle through a link") << "Link/Copy.wdgt";
            row("inside a disabled bundle") << "Off.wdgt1/Copy.wdgt";
        }
    }

    void collisionsChangeNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.personal, "Other.wdgt");
        ManagerWorld::write(w.personal + "/Other.wdgt/only-here", "mine");
        ManagerWorld::write(w.personal + "/file.txt", "text");
        QVERIFY(QDir(w.personal).mkdir("Empty.wdgt"));
        QVERIFY(QDir(w.personal).mkdir("Upper.WDGT"));
        ManagerWorld::makeBundle(w.personal, "Off.wdgt1");
        QVERIFY(QFile::link(w.personal + "/Other.wdgt", w.personal + "/Link"));
        const QStringList before = snapshot(w.personal);
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.dialogs.answers.push_back(w.personal + "/" + target);
        w.press(button.toLatin1().constData());
        QCOMPARE(w.dialogs.messages, QStringList{"Error in managerwin.ChangeButton"});
        QCOMPARE(snapshot(w.personal), before);
        // The list is not filled again: the row stays selected.
        QCOMPARE(w.list()->selectedItems().size(), 1);
    }

    // The desktop's save dialog, as the user meets it: the name of a bundle that is there,
    // typed and confirmed, is the answer (never a folder to enter), and is refused as taken.
    void realDialogAnswersABundleName_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        for (const char* typed : {"Copy.wdgt", "Off.wdgt1"}) {
            QTest::addRow("Save As, %s", typed) << "SaveButton" << typed;
            QTest::addRow("Rename, %s", typed) << "PushButton1" << typed;
        }
    }

    void realDialogAnswersABundleName()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.personal, "Copy.wdgt");
        ManagerWorld::makeBundle(w.personal, "Off.wdgt1");
        const QStringList before = snapshot(w.personal);
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        DesktopSaveDialog dialogs;
        bool answered = false;
        const bool shown = DialogDriver::whileShown([&] { w.press(button.toLatin1().constData()); }, [&](QDialog* dialog) {
            QLineEdit* field = DialogDriver::typeName(dialog, typed);
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_Return);
            answered = !dialog->isVisible();
        });
        QVERIFY(shown);
        QVERIFY(answered);
        QCOMPARE(dialogs.messages, QStringList{"Error in managerwin.ChangeButton"});
        QCOMPARE(snapshot(w.personal), before);
        QCOMPARE(w.column(0), (QStringList{"Clock.wdgt", "Copy.wdgt", "Off.wdgt1"}));
    }

    // The desktop's save dialog, a path through a bundle typed and confirmed: the dialog goes back
    // to the bundle's folder with the bundle's name in the name field, and what the user then
    // saves is done; nothing ever lands inside a bundle and no error shows.
    void realDialogTakesNoPathThroughABundle_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");   // what the name field shows then
        QTest::addColumn<QString>("then");    // typed next ("" nothing), then Save
        QTest::addColumn<QStringList>("after");
        QTest::newRow("Save As, inside a bundle not there yet")
            << "SaveButton" << "New.wdgt/Inside.wdgt" << "New.wdgt" << ""
            << QStringList{"Clock.wdgt", "Copy.wdgt", "New.wdgt"};
        QTest::newRow("Rename, a new name in a folder inside a bundle")
            << "PushButton1" << "Copy.wdgt/en.lproj/Inside.wdgt" << "Copy.wdgt" << "Fresh.wdgt"
            << QStringList{"Copy.wdgt", "Fresh.wdgt"};
    }

    void realDialogTakesNoPathThroughABundle()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, then);
        QFETCH(QStringList, after);
        ManagerWorld w;
        const QStringList clock = snapshot(ManagerWorld::makeBundle(w.personal, "Clock.wdgt"));
        const QStringList copy = snapshot(ManagerWorld::makeBundle(w.personal, "Copy.wdgt"));
        w.open();
        QVERIFY(w.clickRow("Clock.wdgt"));
        DesktopSaveDialog dialogs;
        QString named;
        const bool shown = DialogDriver::whileShown([&] { w.press(button.toLatin1().constData()); }, [&](QDialog* dialog) {
            QLineEdit* nameField = DialogDriver::typeName(dialog, typed);
            QVERIFY(nameField);
            QTest::keyClick(nameField, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            named = nameField->text();
            if (!then.isEmpty()) {
                nameField->setFocus();
                QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(nameField, then);
            }
            QTest::keyClick(nameField, Qt::Key_Return);
        });
        QVERIFY(shown);
        QCOMPARE(named, field);
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(Entries::names(w.personal), after);
        QCOMPARE(snapshot(w.personal + "/Copy.wdgt"), copy);
        QCOMPARE(snapshot(w.personal + "/" + after.last()), clock);
    }

    // A copy that is not whole (an entry it cannot make: a socket in a sub-folder, or a file the
    // disk has no room for), or whole but not put in place (its name taken meanwhile): no
    // half-copied bundle is left, under either name, whatever modes the copy took; also from a
    // read-only bundle (folders 0555, files 0444) saved by a user held to permissions. What the
    // failure says names the target the user chose and the entry that failed, never the hidden
    // name the copy was made under.
    void failedCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("cause");    // "socket", "name taken" or "disk full"
        QTest::addColumn<QString>("failed");   // named in the failure, below the target ("" the target)
        for (const bool readOnly : {false, true}) {
            const char* bundle = readOnly ? ", read-only bundle" : "";
            QTest::addRow("a socket inside%s", bundle) << readOnly << "socket" << "en.lproj/socket";
            QTest::addRow("the name taken before the whole copy is put in place%s", bundle)
                << readOnly << "name taken" << "";
            QTest::addRow("a file too large for the disk%s", bundle) << readOnly << "disk full" << "Default.png";
        }
    }

    void failedCopyLeavesNothing()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, cause);
        QFETCH(QString, failed);
        ManagerWorld w;
        const QString source = ManagerWorld::makeBundle(w.sandbox, "Clock.wdgt");
        const QString target = w.personal + "/Copy.wdgt";
        const bool nameTaken = cause == QLatin1String("name taken");
        if (nameTaken) {
            // Another program takes the name while the copy works (as the copy makes its pipe).
            QVERIFY(::mkfifo(QFile::encodeName(source + "/en.lproj/pipe").constData(), 0644) == 0);
            Files::setTestPipeMade([&](int, const QByteArray&) { ManagerWorld::write(target, "theirs"); });
        } else if (cause == QLatin1String("socket")) {
            QVERIFY(TestFiles::socketAt(Files::toBytes(source + "/en.lproj/socket")));
        }
        const auto noHook = qScopeGuard([] { Files::setTestPipeMade({}); });
        if (readOnly) {
            for (const char* file : {"Info.plist", "main.js", "Default.png", "en.lproj/Localizable.strings"})
                QVERIFY(::chmod(QFile::encodeName(source + "/" + file).constData(), 0444) == 0);
            for (const char* folder : {"/en.lproj", ""})
                QVERIFY(::chmod(QFile::encodeName(source + folder).constData(), 0555) == 0);
        }
        const QStringList before = snapshot(w.sandbox);
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.dialogs.answers.push_back(target);
        QStringList logged;
        {
            const LogKept log(logged);
            const TestFiles::PermissionsHeld held;
            std::optional<TestFiles::FileSizeLimit> disk;
            if (cause == QLatin1String("disk full"))
                disk.emplace(32);   // less than the bundle's picture
            w.press("SaveButton");
        }
        QCOMPARE(w.dialogs.messages, QStringList{"Error in managerwin.ChangeButton"});
        QCOMPARE(Entries::names(w.personal), nameTaken ? QStringList{"Copy.wdgt"} : QStringList());
        if (nameTaken)
            QCOMPARE(ManagerWorld::read(target), QByteArray("theirs"));
        QCOMPARE(snapshot(w.sandbox), before);
        const QStringList failures = logged.filter(QStringLiteral("Error in managerwin.ChangeButton"));
        QCOMPARE(failures.size(), 1);
        const QString& failure = failures.first();
        QVERIFY2(failure.contains(u'"' + target + u'"'), qPrintable(failure));
        QVERIFY2(failure.contains(failed.isEmpty() ? u'"' + target + u'"' : failed), qPrintable(failure));
        QVERIFY2(!failure.contains(QStringLiteral(".qbcopy")), qPrintable(failure));
        for (const QString& detail : w.dialogs.details)
            QVERIFY2(!detail.contains(QStringLiteral(".qbcopy")), qPrintable(detail));
    }

    // A read-only bundle whose folders have several modes, copied by Save As: every folder of the
    // copy has its source's mode (cut by the umask, as a new folder is), every file its own.
    void saveAsKeepsEveryFolderMode()
    {
        ManagerWorld w;
        const QString source = ManagerWorld::makeBundle(w.sandbox, "Clock.wdgt");
        QVERIFY(QDir().mkpath(source + "/Images/Small/Empty"));
        ManagerWorld::write(source + "/Images/Small/Icon.png", TestFiles::png(Qt::blue));
        const QList<std::pair<QString, int>> modes{
            {"/Images/Small/Icon.png", 0640}, {"/Images/Small/Empty", 0570}, {"/Images/Small", 0500},
            {"/Images", 0750},                {"/en.lproj", 0700},          {"/Info.plist", 0444},
            {"", 0555}};
        for (const auto& [entry, mode] : modes)
            QVERIFY(::chmod(QFile::encodeName(source + entry).constData(), mode_t(mode)) == 0);
        const QString target = w.personal + "/Copy.wdgt";
        w.open();
        w.choose(ManagerWin::PersonalSandbox);
        QVERIFY(w.clickRow("Clock.wdgt"));
        w.dialogs.answers.push_back(target);
        {
            const TestFiles::PermissionsHeld held;
            w.press("SaveButton");
        }
        QCOMPARE(w.dialogs.messages, QStringList());
        const mode_t umask = ::umask(0);
        ::umask(umask);
        const auto modesOf = [umask](const QString& bundle) {
            QStringList found;
            QStringList paths = TestFiles::tree(bundle);
            paths << bundle;
            for (const QString& path : paths) {
                struct stat st;
                if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                    found << path.mid(bundle.size()) + QStringLiteral(" missing");
                else
                    found << path.mid(bundle.size()) + u' '
                                 + QString::number(S_ISDIR(st.st_mode) ? st.st_mode & 07777 & ~umask : st.st_mode & 07777, 8);
            }
            return found;
        };
        QCOMPARE(modesOf(target), modesOf(source));
        {
            const TestFiles::PermissionsHeld held;
            Files::removeCopy(target);
            Files::removeCopy(source);
        }
    }

    void show_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<QString>("folder");   // relative to the temporary tree
        QTest::newRow("Personal Widget Library") << int(ManagerWin::PersonalWidgets) << "home/Library/Widgets";
        QTest::newRow("Personal Sandbox") << int(ManagerWin::PersonalSandbox) << "home/Library/Widgets_Sandbox";
        QTest::newRow("Apple Widget Library") << int(ManagerWin::AppleWidgets) << "volume0/Library/Widgets";
    }

    // The chosen library's folder, whatever row is selected; the window stays as it was.
    void show()
    {
        QFETCH(int, library);
        QFETCH(QString, folder);
        ManagerWorld w;
        ManagerWorld::makeBundle(w.personal, "Clock.wdgt");
        ManagerWorld::makeBundle(w.sandbox, "Notes.wdgt");
        ManagerWorld::makeBundle(w.apple, "Weather.wdgt");
        w.open();
        w.choose(library);
        QVERIFY(w.clickRow(w.column(0).value(0)));
        const QString shown = w.text("Nametext");
        w.press("ShowButton");
        QCOMPARE(w.opened, QStringList{"folder:" + w.dir.path() + "/" + folder});
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(w.text("Nametext"), shown);
        QCOMPARE(w.list()->selectedItems().size(), 1);
    }

    void showMissingFolder_data()
    {
        QTest::addColumn<int>("library");
        QTest::newRow("no sandbox") << int(ManagerWin::PersonalSandbox);
        QTest::newRow("no Apple Widget Library") << int(ManagerWin::AppleWidgets);
    }

    void showMissingFolder()
    {
        QFETCH(int, library);
        ManagerWorld w(false);
        QVERIFY(QDir(w.sandbox).removeRecursively());
        w.open();
        w.choose(library);
        w.dialogs.messages.clear();
        w.press("ShowButton");
        QCOMPARE(w.dialogs.messages, QStringList{"Error in managerwin.ShowButton"});
        QVERIFY(w.opened.isEmpty());
    }
};

QB_REGISTER_TEST(ManagerChangeTest)
#include "ManagerChangeTest.moc"
