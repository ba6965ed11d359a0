// The scripted dialogs tests use everywhere, the file dialogs' filters, and what the desktop's
// own file dialogs show.
#include "support/DialogDriver.h"
#include "support/TestRegistry.h"
#include "support/Waiting.h"

#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kLongBundle = QString(250, QLatin1Char('b')) + QStringLiteral(".wdgt");   // 255 bytes, the most a name holds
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
        QTest::newRow("the way up from inside a bundle") << ".wdgt" << "Copy.wdgt" << ".." << false << false << ""
                                                         << "";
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
            auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(field);
            // As the user types: in the front window, into the field that has the focus.
            files->activateWindow();
            field->setFocus();
            Waiting::until([&] { return field->hasFocus(); });
            field->clear();
            QTest::keyClicks(field, typed);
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
