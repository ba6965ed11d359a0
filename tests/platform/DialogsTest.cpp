// The scripted dialogs tests use everywhere, the file dialogs' filters, and what the desktop's
// own file dialogs show.
#include "support/DialogDriver.h"
#include "support/TestRegistry.h"
#include "support/Waiting.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QListView>
#include <QToolButton>
#include <QUrl>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
const QString kLongBundle = QString(250, QLatin1Char('b')) + QStringLiteral(".wdgt");   // 255 bytes, the most a name holds

// The file dialog's list as shown (its list or its detail view), its rows' names in their order,
// and a row by name.
QAbstractItemView* shownView(QFileDialog* dialog)
{
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

QStringList rowNames(QAbstractItemView* view)
{
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

QModelIndex rowIndex(QAbstractItemView* view, const QString& name)
{
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// The save request of the manager's Save As and Rename, in a folder: bundles, enabled or
// disabled, are documents.
FileRequest bundleSaveRequest(const QString& folder)
{
    FileRequest request;
    request.title = QStringLiteral("Save your Widget");
    request.prompt = QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt");
    request.startFolder = folder;
    request.defaultName = QStringLiteral("1Clock.wdgt");
    request.offerReplace = false;
    request.isDocument = [](const QString& name) {
        return name.endsWith(QLatin1String(".wdgt")) || name.endsWith(QLatin1String(".wdgt1"));
    };
    return request;
}

// Every entry below a folder, by its path relative to it.
QStringList treeOf(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next().mid(folder.size());
    entries.sort();
    return entries;
}
}

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void recordsAndAnswersInOrder()
    {
        ScriptedDialogs dialogs;
        dialogs.answers = {true, QStringLiteral("/tmp/a.png"), QColor(Qt::red), QStringLiteral("/tmp/folder"), false,
                           QStringLiteral("/tmp/Image.png")};
        Dialogs::message("Please enter a name");
        QVERIFY(Dialogs::confirm({"Delete \"a.js\"?", "It goes to the Trash.", "Delete", true}));
        QCOMPARE(Dialogs::openFile({"Select", "", "/home", "", "image/png"}), QStringLiteral("/tmp/a.png"));
        QCOMPARE(Dialogs::pickColor(Qt::white, "Border colour"), std::optional<QColor>(QColor(Qt::red)));
        QCOMPARE(Dialogs::selectFolder({"Choose", "", "", "", ""}), QStringLiteral("/tmp/folder"));
        QVERIFY(!Dialogs::confirm({"Again?", "", "Delete", true}));
        QCOMPARE(Dialogs::saveFile({"Save your Widget", "Enter your new widget Name (make sure it ends with .wdgt", "/lib",
                                    "1Clock.wdgt", ""}),
                 QStringLiteral("/tmp/Image.png"));
        QVERIFY(dialogs.answers.empty());

        QCOMPARE(dialogs.messages, QStringList{"Please enter a name"});
        QCOMPARE(dialogs.confirms.size(), 2);
        QCOMPARE(dialogs.confirms[0].message, QStringLiteral("Delete \"a.js\"?"));
        QCOMPARE(dialogs.confirms[0].actionCaption, QStringLiteral("Delete"));
        QCOMPARE(dialogs.fileRequests.size(), 3);
        QCOMPARE(dialogs.fileRequests[0].fileType, QStringLiteral("image/png"));
        QCOMPARE(dialogs.fileRequests[2].defaultName, QStringLiteral("1Clock.wdgt"));
        QCOMPARE(dialogs.colorRequests.size(), 1);
        QCOMPARE(dialogs.colorRequests[0].first, QColor(Qt::white));
        QCOMPARE(dialogs.colorRequests[0].second, QStringLiteral("Border colour"));
    }

    void emptyQueueCancels()
    {
        ScriptedDialogs dialogs;
        QVERIFY(!Dialogs::confirm({"Delete?", "", "Delete", true}));
        QCOMPARE(Dialogs::openFile({}), QString());
        QCOMPARE(Dialogs::saveFile({}), QString());
        QCOMPARE(Dialogs::selectFolder({}), QString());
        QVERIFY(!Dialogs::pickColor(Qt::black).has_value());
        dialogs.answers = {QColor()};   // the colour picker's Cancel
        QVERIFY(!Dialogs::pickColor(Qt::black).has_value());
    }

    void installsAndRestores()
    {
        DialogBackend* real = Dialogs::backend();
        {
            ScriptedDialogs outer;
            QCOMPARE(Dialogs::backend(), static_cast<DialogBackend*>(&outer));
            {
                ScriptedDialogs inner;
                Dialogs::message("to the inner one");
                QCOMPARE(inner.messages.size(), 1);
            }
            QCOMPARE(Dialogs::backend(), static_cast<DialogBackend*>(&outer));
            QVERIFY(outer.messages.isEmpty());
        }
        QCOMPARE(Dialogs::backend(), real);
    }

    // The desktop's own save dialog questions a name that is taken only when the caller may
    // replace it.
    void saveDialogAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("offerReplace");
        QTest::newRow("a caller that may replace") << true;
        QTest::newRow("a caller that never replaces") << false;
    }

    void saveDialogAsksBeforeReplacing()
    {
        QFETCH(bool, offerReplace);
        QTemporaryDir dir;
        const QString taken = dir.path() + QStringLiteral("/Taken.wdgt");
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FileRequest request;
        request.title = QStringLiteral("Save your Widget");
        request.startFolder = dir.path();
        request.offerReplace = offerReplace;

        QString chosen;
        bool asked = false;
        const bool shown = DialogDriver::whileShown([&] { chosen = Dialogs::saveFile(request); }, [&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            files->selectFile(taken);
            // The question, if any, is answered "No"; the dialog is then cancelled.
            asked = DialogDriver::whileShown([&] { static_cast<QDialog*>(files)->accept(); }, [](QDialog* question) {
                if (auto* box = qobject_cast<QMessageBox*>(question))
                    box->button(QMessageBox::No)->click();
            });
        });
        QVERIFY(shown);
        QCOMPARE(asked, offerReplace);
        QCOMPARE(chosen, offerReplace ? QString() : taken);
    }

    // A save dialog whose caller counts bundles as documents answers a bundle's name, typed and
    // confirmed, as the chosen name; ordinary folders, and bundles for other callers, are entered.
    void saveDialogDocumentFolders_data()
    {
        QTest::addColumn<QString>("ending");    // the request's document ending
        QTest::addColumn<QString>("start");     // where the dialog opens, relative to the folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saveButton");   // Save clicked; else Return in the name field
        QTest::addColumn<bool>("offerReplace");
        QTest::addColumn<QString>("answer");    // relative to the folder; "" for none
        QTest::addColumn<QString>("shown");     // where the dialog stands when no name was answered
        QTest::newRow("a bundle, Return") << ".wdgt" << "" << "Copy.wdgt" << false << false << "Copy.wdgt" << "";
        QTest::newRow("a bundle, Save") << ".wdgt" << "" << "Copy.wdgt" << true << false << "Copy.wdgt" << "";
        QTest::newRow("a bundle's name of 255 bytes") << ".wdgt" << "" << kLongBundle << false << false << kLongBundle
                                                      << "";
        QTest::newRow("a bundle's ending in capitals") << ".wdgt" << "" << "Upper.WDGT" << false << false
                                                       << "Upper.WDGT" << "";
        QTest::newRow("a bundle the caller may replace, asked first") << ".wdgt" << "" << "Copy.wdgt" << false << true
                                                                      << "Copy.wdgt" << "";
        QTest::newRow("a new name") << ".wdgt" << "" << "New.wdgt" << false << false << "New.wdgt" << "";
        QTest::newRow("an ordinary folder is entered") << ".wdgt" << "" << "Folder" << false << false << ""
                                                       << "Folder";
        QTest::newRow("a folder named like a bundle but longer") << ".wdgt" << "" << "Copy.wdgt1" << false << false
                                                                 << "" << "Copy.wdgt1";
        QTest::newRow("the way up") << ".wdgt" << "Folder" << ".." << false << false << "" << "";
        QTest::newRow("bundles entered for other callers") << "" << "" << "Copy.wdgt" << false << false << ""
                                                           << "Copy.wdgt";
    }

    void saveDialogDocumentFolders()
    {
        QFETCH(QString, ending);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, saveButton);
        QFETCH(bool, offerReplace);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& folder : {QStringLiteral("Copy.wdgt/en.lproj"), QStringLiteral("Upper.WDGT"),
                                      QStringLiteral("Folder"), QStringLiteral("Copy.wdgt1"), kLongBundle})
            QVERIFY(QDir(dir.path()).mkpath(folder));
        FileRequest request;
        request.title = QStringLiteral("Save your Widget");
        request.prompt = QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt");
        request.startFolder = QDir(dir.path()).filePath(start);
        request.offerReplace = offerReplace;
        if (!ending.isEmpty())
            request.isDocument = [ending](const QString& name) { return name.endsWith(ending, Qt::CaseInsensitive); };

        QString chosen = QStringLiteral("<not answered>");
        bool asked = false;
        QString standsIn, caption;
        const bool opened = DialogDriver::whileShown([&] { chosen = Dialogs::saveFile(request); }, [&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            QLineEdit* field = DialogDriver::typeName(files, typed);
            QVERIFY(field);
            caption = files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text();
            // The question, if any, is answered "Yes".
            asked = DialogDriver::whileShown(
                [&] {
                    if (saveButton)
                        files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
                    else
                        QTest::keyClick(field, Qt::Key_Return);
                },
                [](QDialog* question) {
                    if (auto* box = qobject_cast<QMessageBox*>(question))
                        box->button(QMessageBox::Yes)->click();
                });
            standsIn = files->directory().absolutePath();
        });
        QVERIFY(opened);
        // The button says what it does: Save for a name it answers, Open for a folder it enters.
        QCOMPARE(caption, answer.isEmpty() ? QFileDialog::tr("&Open") : QFileDialog::tr("&Save"));
        QCOMPARE(asked, offerReplace);
        QCOMPARE(chosen, answer.isEmpty() ? QString() : dir.filePath(answer));
        if (answer.isEmpty())
            QCOMPARE(standsIn, QDir(dir.filePath(shown)).absolutePath());
    }

    // A bundle is a document however it is given: typed with a trailing "/" or "/.", clicked
    // or double-clicked in the list, or reached through a link (typed or clicked). The button
    // keeps its caption and answers the bundle's own path, the link's for a link; the dialog
    // stays where it is. The list's selection counts before the typed name, as the dialog's own
    // Save takes it; an ordinary folder chosen either way is entered.
    void saveDialogBundleGivenAnyWay_data()
    {
        QTest::addColumn<QString>("clicked");   // a row of the list clicked; "" for none
        QTest::addColumn<QString>("typed");     // typed into the name field; null for nothing
        QTest::addColumn<bool>("typedFirst");   // typed before the row is clicked
        QTest::addColumn<QString>("press");     // "save" (the button), "return" (in the field),
                                                // "list return" (in the list) or "double" (a
                                                // double-click on the clicked row)
        QTest::addColumn<QString>("field");     // what the name field shows before the press
        QTest::addColumn<QString>("answer");    // relative to the folder; "" for none
        QTest::addColumn<QString>("shown");     // where the dialog stands when nothing was answered
        const QString none;
        QTest::newRow("typed with a trailing slash")
            << "" << "Copy.wdgt/" << false << "save" << "Copy.wdgt/" << "Copy.wdgt" << "";
        QTest::newRow("typed with a trailing slash, Return")
            << "" << "Copy.wdgt/" << false << "return" << "Copy.wdgt/" << "Copy.wdgt" << "";
        QTest::newRow("typed with a trailing slash and dot")
            << "" << "Copy.wdgt/." << false << "save" << "Copy.wdgt/." << "Copy.wdgt" << "";
        QTest::newRow("clicked in the list")
            << "Copy.wdgt" << none << false << "save" << "Copy.wdgt" << "Copy.wdgt" << "";
        QTest::newRow("clicked, Return in the list")
            << "Copy.wdgt" << none << false << "list return" << "Copy.wdgt" << "Copy.wdgt" << "";
        QTest::newRow("double-clicked in the list")
            << "Copy.wdgt" << none << false << "double" << "Copy.wdgt" << "Copy.wdgt" << "";
        QTest::newRow("clicked after a new name was typed")
            << "Copy.wdgt" << "New.wdgt" << true << "save" << "Copy.wdgt" << "Copy.wdgt" << "";
        QTest::newRow("a new name typed after a click")
            << "Copy.wdgt" << "New.wdgt" << false << "save" << "New.wdgt" << "New.wdgt" << "";
        QTest::newRow("a link typed") << "" << "Link.wdgt" << false << "save" << "Link.wdgt" << "Link.wdgt" << "";
        QTest::newRow("a link typed with a trailing slash")
            << "" << "Link.wdgt/" << false << "save" << "Link.wdgt/" << "Link.wdgt" << "";
        QTest::newRow("a link clicked") << "Link.wdgt" << none << false << "save" << "Link.wdgt" << "Link.wdgt" << "";
        QTest::newRow("a link double-clicked")
            << "Link.wdgt" << none << false << "double" << "Link.wdgt" << "Link.wdgt" << "";
        QTest::newRow("a link of another name typed")
            << "" << "Shortcut/" << false << "save" << "Shortcut/" << "Shortcut" << "";
        QTest::newRow("a link of another name clicked")
            << "Shortcut" << none << false << "save" << "Shortcut" << "Shortcut" << "";
        // The dialog's own: a folder chosen in the list is entered, the name field kept.
        QTest::newRow("an ordinary folder clicked")
            << "Folder" << none << false << "save" << "1Clock.wdgt" << "" << "Folder";
        QTest::newRow("an ordinary folder double-clicked")
            << "Folder" << none << false << "double" << "1Clock.wdgt" << "" << "Folder";
        QTest::newRow("an ordinary folder clicked after a bundle was typed")
            << "Folder" << "Copy.wdgt" << true << "save" << "Copy.wdgt" << "" << "Folder";
    }

    void saveDialogBundleGivenAnyWay()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, typed);
        QFETCH(bool, typedFirst);
        QFETCH(QString, press);
        QFETCH(QString, field);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& folder : {QStringLiteral("Copy.wdgt/en.lproj"), QStringLiteral("Folder/Inner")})
            QVERIFY(QDir(dir.path()).mkpath(folder));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Copy.wdgt")), dir.filePath(QStringLiteral("Link.wdgt"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Copy.wdgt")), dir.filePath(QStringLiteral("Shortcut"))));
        const QStringList entries{"Copy.wdgt", "Folder", "Link.wdgt", "Shortcut"};
        FileRequest request;
        request.title = QStringLiteral("Save your Widget");
        request.prompt = QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt");
        request.startFolder = dir.path();
        request.defaultName = QStringLiteral("1Clock.wdgt");
        request.offerReplace = false;
        request.isDocument
            = [](const QString& name) { return name.endsWith(QLatin1String(".wdgt"), Qt::CaseInsensitive); };

        QString chosen = QStringLiteral("<not answered>");
        QString caption, named, standsIn;
        const bool opened = DialogDriver::whileShown([&] { chosen = Dialogs::saveFile(request); },
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                auto* nameField = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QPushButton* save = files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
                QVERIFY(nameField && save);
                files->activateWindow();
                Waiting::until([&] { return files->isActiveWindow(); });
                // The list as the user sees it, once every entry is in it, in its order.
                QAbstractItemView* view = shownView(files);
                QVERIFY(view);
                Waiting::until([&] { return rowNames(view) == entries; });
                const auto type = [&] {
                    if (typed.isNull())
                        return;
                    QTest::mouseClick(nameField, Qt::LeftButton);
                    Waiting::until([&] { return nameField->hasFocus(); });
                    QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(nameField, typed);
                };
                const QPoint row = clicked.isEmpty() ? QPoint() : view->visualRect(rowIndex(view, clicked)).center();
                if (typedFirst)
                    type();
                if (!clicked.isEmpty())
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
                if (!typedFirst)
                    type();
                caption = save->text();
                named = nameField->text();
                if (press == "double")
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
                else if (press == "return")
                    QTest::keyClick(nameField, Qt::Key_Return);
                else if (press == "list return")
                    QTest::keyClick(view, Qt::Key_Return);
                else
                    QTest::mouseClick(save, Qt::LeftButton);
                standsIn = files->directory().absolutePath();
            });
        QVERIFY(opened);
        QCOMPARE(caption, answer.isEmpty() ? QFileDialog::tr("&Open") : QFileDialog::tr("&Save"));
        QCOMPARE(named, field);
        QCOMPARE(chosen, answer.isEmpty() ? QString() : dir.filePath(answer));
        if (answer.isEmpty())
            QCOMPARE(standsIn, QDir(dir.filePath(shown)).absolutePath());
    }

    // Nothing moves the save dialog into a bundle or a folder inside one: not a place in its side
    // bar or among the "Look in" box's recent places (kept from earlier sessions, so they may
    // name one), not a path typed through one, not the parent, back or forward buttons, not the
    // folder it opens in. It goes back to (or stays in) the folder that holds the outermost
    // bundle, that bundle's name in the name field and "Save" on its button, and Save then
    // answers the bundle itself; the bundle is never recorded among the places visited. Ordinary
    // folders are entered as ever.
    void saveDialogNeverShowsABundle_data()
    {
        QTest::addColumn<QString>("start");    // where the dialog opens
        QTest::addColumn<QString>("road");     // "side bar" or "look in" (a click on the place),
                                               // "return" or "save" (the place typed, then that
                                               // key or button), "forward" (the side bar, Back,
                                               // Forward), "parent" (the side bar, the parent
                                               // button) or "" (none)
        QTest::addColumn<QString>("place");    // relative to the folder, or as typed
        QTest::addColumn<QString>("shown");    // where the dialog stands then
        QTest::addColumn<QString>("field");    // what the name field shows then
        const QString lib = QStringLiteral("Library");
        QTest::newRow("side bar: a bundle") << lib << "side bar" << "Library/Clock.wdgt" << lib << "Clock.wdgt";
        QTest::newRow("side bar: inside a bundle elsewhere")
            << lib << "side bar" << "Other/Nested.wdgt/images" << "Other" << "Nested.wdgt";
        QTest::newRow("side bar: an ordinary folder")
            << lib << "side bar" << "Library/Folder" << "Library/Folder" << "1Clock.wdgt";
        QTest::newRow("look in: a bundle") << lib << "look in" << "Library/Clock.wdgt" << lib << "Clock.wdgt";
        QTest::newRow("look in: inside a bundle inside a bundle")
            << lib << "look in" << "Outer.wdgt/Inner.wdgt/images" << "" << "Outer.wdgt";
        QTest::newRow("look in: an ordinary folder") << lib << "look in" << "Other" << "Other" << "1Clock.wdgt";
        QTest::newRow("typed through a bundle, Return")
            << lib << "return" << "Clock.wdgt/images" << lib << "Clock.wdgt";
        QTest::newRow("typed through a disabled bundle, Save")
            << lib << "save" << "Off.wdgt1/images/" << lib << "Off.wdgt1";
        QTest::newRow("typed in full through a bundle elsewhere")
            << lib << "return" << "<full>Other/Nested.wdgt/images" << "Other" << "Nested.wdgt";
        QTest::newRow("typed through a link that leads into a bundle")
            << lib << "return" << "Folder/Into" << lib << "Clock.wdgt";
        QTest::newRow("typed, an ordinary folder") << lib << "return" << "Folder/Inner" << "Library/Folder/Inner"
                                                   << "Folder/Inner";
        QTest::newRow("back, then forward to a bundle")
            << lib << "forward" << "Other/Nested.wdgt" << "Other" << "Nested.wdgt";
        QTest::newRow("the parent of a folder inside a bundle")
            << lib << "parent" << "Library/Clock.wdgt/images/deep" << "" << "Clock.wdgt";
        QTest::newRow("opened inside a bundle") << "Library/Clock.wdgt/images" << "" << "" << lib << "Clock.wdgt";
    }

    void saveDialogNeverShowsABundle()
    {
        QFETCH(QString, start);
        QFETCH(QString, road);
        QFETCH(QString, place);
        QFETCH(QString, shown);
        QFETCH(QString, field);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        for (const char* folder :
             {"Library/Clock.wdgt/images/deep", "Library/Off.wdgt1/images", "Library/Folder/Inner",
              "Other/Nested.wdgt/images", "Outer.wdgt/Inner.wdgt/images"})
            QVERIFY(root.mkpath(folder));
        QVERIFY(QFile::link(root.filePath("Library/Clock.wdgt/images"), root.filePath("Library/Folder/Into")));
        const QString placePath = place.startsWith("<full>") ? root.filePath(place.mid(6)) : root.filePath(place);
        FileRequest request;
        request.title = QStringLiteral("Save your Widget");
        request.prompt = QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt");
        request.startFolder = root.filePath(start);
        request.defaultName = QStringLiteral("1Clock.wdgt");
        request.offerReplace = false;
        request.isDocument = [](const QString& name) {
            return name.endsWith(QLatin1String(".wdgt")) || name.endsWith(QLatin1String(".wdgt1"));
        };

        QString chosen = QStringLiteral("<not answered>");
        QString standsIn, named, caption;
        QStringList history;
        const bool opened = DialogDriver::whileShown([&] { chosen = Dialogs::saveFile(request); },
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                auto* nameField = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QPushButton* save = files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
                auto* sidebar = files->findChild<QListView*>(QStringLiteral("sidebar"));
                auto* lookIn = files->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
                QVERIFY(nameField && save && sidebar && lookIn);
                files->activateWindow();
                Waiting::until([&] { return files->isActiveWindow(); });
                // Settled: the dialog stands where it stays.
                const auto settle = [&] { QTest::qWait(0); QCoreApplication::processEvents(); };
                const auto clickSidebar = [&] {
                    files->setSidebarUrls({QUrl::fromLocalFile(root.filePath(start)), QUrl::fromLocalFile(placePath)});
                    const QModelIndex row = sidebar->model()->index(1, 0);
                    QVERIFY(row.isValid());
                    sidebar->scrollTo(row);
                    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(row).center());
                    settle();
                };
                const auto clickTool = [&](const char* name) {
                    auto* button = files->findChild<QToolButton*>(QLatin1String(name));
                    QVERIFY(button);
                    Waiting::until([&] { return button->isEnabled(); });
                    QTest::mouseClick(button, Qt::LeftButton);
                    settle();
                };
                settle();
                files->setHistory({});   // the places of earlier dialogs, kept in Qt's settings file
                if (road == "side bar") {
                    clickSidebar();
                } else if (road == "look in") {
                    files->setHistory({QDir::toNativeSeparators(placePath)});
                    // Opened from the keyboard: a release soon after a click that opened the box
                    // is taken as the end of that click.
                    lookIn->setFocus();
                    QTest::keyClick(lookIn, Qt::Key_F4);
                    QAbstractItemView* popup = lookIn->view();
                    Waiting::until([&] { return popup->isVisible(); });
                    QModelIndex row;
                    for (int i = 0; i < popup->model()->rowCount(); ++i) {
                        const QModelIndex index = popup->model()->index(i, 0);
                        if (QDir::cleanPath(index.data().toString()) == QDir::cleanPath(placePath))
                            row = index;
                    }
                    QVERIFY2(row.isValid(), qPrintable(rowNames(popup).join(", ")));
                    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(row).center());
                    settle();
                } else if (road == "return" || road == "save") {
                    QTest::mouseClick(nameField, Qt::LeftButton);
                    Waiting::until([&] { return nameField->hasFocus(); });
                    QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(nameField, place.startsWith("<full>") ? placePath : place);
                    if (road == "return")
                        QTest::keyClick(nameField, Qt::Key_Return);
                    else
                        QTest::mouseClick(save, Qt::LeftButton);
                    settle();
                } else if (road == "forward") {
                    clickSidebar();
                    clickTool("backButton");
                    clickTool("forwardButton");
                } else if (road == "parent") {
                    clickSidebar();
                    clickTool("toParentButton");
                }
                QVERIFY(files->isVisible());
                standsIn = files->directory().absolutePath();
                named = nameField->text();
                caption = save->text();
                history = files->history();
                QTest::mouseClick(save, Qt::LeftButton);
            });
        QVERIFY(opened);
        QCOMPARE(standsIn, QDir(root.filePath(shown)).absolutePath());
        QCOMPARE(named, field);
        QCOMPARE(caption, QFileDialog::tr("&Save"));
        // Save answers what the field names, in the folder shown: the bundle itself.
        QCOMPARE(chosen, QDir(standsIn).filePath(field));
        // Recorded among the places visited: none in a bundle (a recent place given stays listed).
        for (const QString& visited : std::as_const(history)) {
            if (road != "look in" || QDir::cleanPath(visited) != QDir::cleanPath(placePath))
                QVERIFY2(!visited.contains(QLatin1String(".wdgt")), qPrintable(visited));
        }
    }

    // A typed answer whose path runs through a bundle (one that is there or a name a bundle
    // would have, followed by more of the path), whether the rest is there or not, is never the
    // answer: Save or Return goes back to the folder holding the outermost bundle with its name
    // in the name field and "Save" on the button, and Save then answers the bundle. A new name,
    // in the folder shown or in an ordinary folder (there or not), is answered as ever.
    void saveDialogTakesNoPathThroughABundle_data()
    {
        QTest::addColumn<QString>("typed");    // relative to Library, or in full after "<full>"
        QTest::addColumn<bool>("saveButton");  // Save clicked; else Return in the name field
        QTest::addColumn<QString>("answer");   // relative to the folder; "" when the dialog stays
        QTest::addColumn<QString>("shown");    // where it stays then
        QTest::addColumn<QString>("field");    // and what the name field shows
        const QString lib = QStringLiteral("Library");
        QTest::newRow("a new name in a folder inside a bundle, Save")
            << "Clock.wdgt/images/Inside.wdgt" << true << "" << lib << "Clock.wdgt";
        QTest::newRow("a new name in a folder inside a bundle, Return")
            << "Clock.wdgt/images/Inside.wdgt" << false << "" << lib << "Clock.wdgt";
        QTest::newRow("a new name in a folder not there inside a bundle")
            << "Clock.wdgt/missing/Inside.wdgt" << true << "" << lib << "Clock.wdgt";
        QTest::newRow("a new name right inside a bundle") << "Clock.wdgt/Inside.wdgt" << false << "" << lib
                                                          << "Clock.wdgt";
        QTest::newRow("a file's name inside a bundle") << "Clock.wdgt/notes" << true << "" << lib << "Clock.wdgt";
        QTest::newRow("inside a disabled bundle") << "Off.wdgt1/New.wdgt" << true << "" << lib << "Off.wdgt1";
        QTest::newRow("inside a bundle not there yet") << "New.wdgt/Inside.wdgt" << false << "" << lib << "New.wdgt";
        QTest::newRow("in full, inside a bundle inside a bundle elsewhere")
            << "<full>Outer.wdgt/Inner.wdgt/New.wdgt" << false << "" << "" << "Outer.wdgt";
        QTest::newRow("through a link that leads into a bundle") << "Folder/Into/New.wdgt" << true << "" << lib
                                                                 << "Clock.wdgt";
        QTest::newRow("a new name") << "New.wdgt" << true << "Library/New.wdgt" << "" << "";
        QTest::newRow("a new name in an ordinary folder")
            << "Folder/Inner/New.wdgt" << false << "Library/Folder/Inner/New.wdgt" << "" << "";
        QTest::newRow("a new name in an ordinary folder not there")
            << "Nowhere/New.wdgt" << true << "Library/Nowhere/New.wdgt" << "" << "";
    }

    void saveDialogTakesNoPathThroughABundle()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saveButton);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(QString, field);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        for (const char* folder : {"Library/Clock.wdgt/images", "Library/Off.wdgt1", "Library/Folder/Inner",
                                   "Outer.wdgt/Inner.wdgt"})
            QVERIFY(root.mkpath(folder));
        QFile notes(root.filePath("Library/Clock.wdgt/notes"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        QVERIFY(QFile::link(root.filePath("Library/Clock.wdgt/images"), root.filePath("Library/Folder/Into")));
        const QStringList before = treeOf(root.path());
        FileRequest request = bundleSaveRequest(root.filePath("Library"));

        QString chosen = QStringLiteral("<not answered>");
        bool stayed = false;
        QString standsIn, named, caption;
        const bool opened = DialogDriver::whileShown([&] { chosen = Dialogs::saveFile(request); },
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                QPushButton* save = files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
                QLineEdit* nameField = DialogDriver::typeName(
                    files, typed.startsWith("<full>") ? root.filePath(typed.mid(6)) : typed);
                QVERIFY(nameField && save);
                if (saveButton)
                    QTest::mouseClick(save, Qt::LeftButton);
                else
                    QTest::keyClick(nameField, Qt::Key_Return);
                QTest::qWait(0);
                stayed = files->isVisible();
                if (!stayed)
                    return;
                standsIn = files->directory().absolutePath();
                named = nameField->text();
                caption = save->text();
                QTest::mouseClick(save, Qt::LeftButton);
            });
        QVERIFY(opened);
        QCOMPARE(stayed, answer.isEmpty());
        QCOMPARE(treeOf(root.path()), before);
        if (!answer.isEmpty()) {
            QCOMPARE(chosen, root.filePath(answer));
            return;
        }
        QCOMPARE(standsIn, QDir(root.filePath(shown)).absolutePath());
        QCOMPARE(named, field);
        QCOMPARE(caption, QFileDialog::tr("&Save"));
        QCOMPARE(chosen, QDir(standsIn).filePath(field));
    }

    // The name field's completion never lists what a bundle holds, whether the path typed names
    // the bundle or leads into it through a link, even once the dialog's file model has read
    // the bundle; an ordinary folder's entries are offered as ever.
    void saveDialogCompletesNothingInABundle_data()
    {
        QTest::addColumn<QString>("typed");     // a folder typed with its "/", relative to the folder
        QTest::addColumn<QString>("letter");    // then the first letters of an entry in it
        QTest::addColumn<QString>("offered");   // what the completion then lists; "" nothing
        QTest::newRow("a bundle") << "Clock.wdgt/" << "i" << "";
        QTest::newRow("a disabled bundle") << "Off.wdgt1/" << "i" << "";
        QTest::newRow("a folder inside a bundle") << "Clock.wdgt/images/" << "d" << "";
        QTest::newRow("a link that leads into a bundle") << "Folder/Into/" << "d" << "";
        QTest::newRow("an ordinary folder") << "Folder/" << "Inn" << "Folder/Inner";
    }

    void saveDialogCompletesNothingInABundle()
    {
        QFETCH(QString, typed);
        QFETCH(QString, letter);
        QFETCH(QString, offered);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        for (const char* folder : {"Clock.wdgt/images/deep", "Off.wdgt1/images", "Folder/Inner"})
            QVERIFY(root.mkpath(folder));
        QVERIFY(QFile::link(root.filePath("Clock.wdgt/images"), root.filePath("Folder/Into")));
        FileRequest request = bundleSaveRequest(root.path());

        QStringList listed{QStringLiteral("<not typed>")};
        bool popupShown = false;
        const bool opened = DialogDriver::whileShown([&] { Dialogs::saveFile(request); }, [&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            auto* model = files->findChild<QFileSystemModel*>();
            QLineEdit* nameField = DialogDriver::typeName(files, typed);
            QVERIFY(nameField && nameField->completer() && model);
            // The dialog's file model has read the folder typed: its entries are there to offer.
            const QModelIndex folder = model->index(root.filePath(typed));
            QVERIFY(folder.isValid());
            model->fetchMore(folder);
            Waiting::until([&] { return model->rowCount(folder) > 0; });
            QTest::keyClicks(nameField, letter);
            QCompleter* completer = nameField->completer();
            listed.clear();
            for (int i = 0; completer->setCurrentRow(i); ++i)
                listed << completer->currentCompletion();
            popupShown = completer->popup()->isVisible();
        });
        QVERIFY(opened);
        QCOMPARE(listed, offered.isEmpty() ? QStringList() : QStringList{offered});
        QCOMPARE(popupShown, !offered.isEmpty());
    }

    // A dialog shown once a window has closed belongs to a window that stays: the closed
    // window, hidden and waiting for its deletion, is still the active window on the offscreen
    // platform, and its deletion while the dialog is shown takes nothing with it. Its own window
    // holds the dialog then, else the main window, else none.
    void dialogAfterAClosedWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sheet");       // the closed window was a window of the main window
        QTest::addColumn<bool>("mainShown");   // the main window is shown
        for (const char* kind : {"message", "confirmation", "open", "save", "folder", "colour"})
            QTest::addRow("%s after a window of the main window", kind) << QString::fromLatin1(kind) << true << true;
        QTest::newRow("message after a window of its own") << "message" << false << true;
        QTest::newRow("message after the last window shown") << "message" << false << false;
    }

    void dialogAfterAClosedWindow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sheet);
        QFETCH(bool, mainShown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QMainWindow main;
        if (mainShown)
            main.show();
        // A window shown modally that closes itself, as the name prompt does.
        QPointer<QWidget> closing = new QWidget(sheet ? &main : nullptr, Qt::Window);
        closing->setAttribute(Qt::WA_DeleteOnClose);
        Modal::setHook([](QWidget* window) { window->close(); });
        Modal::run(closing, sheet ? &main : nullptr);
        Modal::setHook({});
        QVERIFY(closing && !closing->isVisible());
        QCOMPARE(QApplication::activeWindow(), closing.data());   // closed, yet the active window

        const std::function<void()> show = [&] {
            FileRequest request{QStringLiteral("Choose"), QStringLiteral("Pick one"), dir.path(), {}, {}};
            if (kind == "message")
                Dialogs::message(QStringLiteral("Error in createfolder"));
            else if (kind == "confirmation")
                Dialogs::confirm({QStringLiteral("Delete \"a.js\"?"), {}, QStringLiteral("Delete"), true});
            else if (kind == "open")
                Dialogs::openFile(request);
            else if (kind == "save") {
                request.isDocument = [](const QString& name) { return name.endsWith(QLatin1String(".wdgt")); };
                Dialogs::saveFile(request);
            } else if (kind == "folder")
                Dialogs::selectFolder(request);
            else
                Dialogs::pickColor(Qt::white, QStringLiteral("Border colour"));
        };
        QWidget* owner = nullptr;
        bool survived = false;
        QVERIFY(DialogDriver::whileShown(show, [&](QDialog* dialog) {
            QPointer<QDialog> shown = dialog;
            owner = dialog->parentWidget();
            // The closed window's deletion comes while the dialog is shown.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            survived = shown && shown->isVisible();
        }));
        QVERIFY(closing.isNull());
        QVERIFY(survived);
        QCOMPARE(owner, mainShown ? &main : nullptr);
    }

    // The desktop's open and save dialogs show the title as their caption and the prompt as the
    // label of the file-name field; a prompt without a title becomes the caption.
    void fileDialogsShowTitleAndPrompt_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");   // empty: the dialog's own
        QTest::newRow("open") << false << "Add a file" << "Select the file to Add" << "Add a file"
                              << "Select the file to Add";
        QTest::newRow("save") << true << "Save your Widget" << "Enter your new widget Name" << "Save your Widget"
                              << "Enter your new widget Name";
        QTest::newRow("open, prompt alone") << false << "" << "Pick one" << "Pick one" << "";
    }
    void fileDialogsShowTitleAndPrompt()
    {
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Open chooses a file that is there, save a name that is not.
        QFile there(folder.filePath(QStringLiteral("a.txt")));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.close();
        const QString chosen = save ? folder.filePath(QStringLiteral("new.txt")) : there.fileName();

        QString shownCaption, shownLabel, defaultLabel;
        QString answer;
        const bool shown = DialogDriver::whileShown(
            [&] {
                const FileRequest request{title, prompt, folder.path(), {}, {}};
                answer = save ? Dialogs::saveFile(request) : Dialogs::openFile(request);
            },
            [&](QDialog* shownDialog) {
                auto* dialog = qobject_cast<QFileDialog*>(shownDialog);
                QVERIFY(dialog);
                shownCaption = dialog->windowTitle();
                shownLabel = dialog->labelText(QFileDialog::FileName);
                defaultLabel = QFileDialog().labelText(QFileDialog::FileName);
                dialog->selectFile(chosen);
                shownDialog->accept();   // the dialog's own Open or Save
            });
        QVERIFY(shown);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownLabel, label.isEmpty() ? defaultLabel : label);
        QCOMPARE(answer, chosen);
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("filter");
        QTest::newRow("png") << "image/png" << "image/png (*.png)";
        QTest::newRow("jpeg") << "image/jpeg" << "image/jpeg (*.jfif *.jpe *.jpeg *.jpg)";
        QTest::newRow("tiff") << "image/tiff" << "image/tiff (*.jfx *.tif *.tiff)";
        QTest::newRow("gif") << "image/gif" << "image/gif (*.gif)";
        QTest::newRow("css") << "CSS" << "CSS (*.css)";
        QTest::newRow("any type") << "anytype" << "";
        QTest::newRow("a name no type has") << "any" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("a filter as it is") << "Pictures (*.png *.gif)" << "Pictures (*.png *.gif)";
    }

    void nameFilters()
    {
        QFETCH(QString, fileType);
        QFETCH(QString, filter);
        QCOMPARE(Dialogs::nameFilter(fileType), filter);
    }
};

QB_REGISTER_TEST(DialogsTest)
#include "DialogsTest.moc"
