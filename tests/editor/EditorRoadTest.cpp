// The editor's whole road, driven through the real main window: load a widget from the
// Personal Widget Library, open a script, type, save the file, save the widget, save it under
// a new name, preview, build and preview, add a folder, a blank file and an existing file, and
// delete an entry into the Trash.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/ESToolbarButton.h"
#include "platform/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace FileColumnDriver;

namespace {
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void press(Main* main, const char* name)
{
    QWidget* control = main->control<QWidget>(name);
    if (auto* item = qobject_cast<ESToolbarButton*>(control))
        control = item->button();
    QVERIFY2(control, name);
    QTest::mouseClick(control, Qt::LeftButton);
    flushDeletes();
}

bool markerShown(Main* main) { return !main->control<QLabel>("RememberText")->isHidden(); }
}

class EditorRoadTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    void wholeRoad()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        ScopedDataHome data(f.root() + "/data");
        Main* main = f.main();
        const QString installed = EditorFixture::copyFixture("bundles/Clock.wdgt", f.personalWidgets());
        const QString working = f.sandbox() + "/Clock.wdgt";
        const QByteArray script = EditorFixture::read(installed + "/Clock.js");
        QVERIFY(!script.isEmpty());
        // Something only the installed copy holds: saving merges, it never mirrors.
        QFile only(installed + "/installed-only.txt");
        QVERIFY(only.open(QIODevice::WriteOnly));
        only.close();

        // Load from "3rd Party" through the load dialog.
        Modal::setHook([](QWidget* window) {
            auto* dialog = qobject_cast<LoadWidgetWindow*>(window);
            QVERIFY(dialog);
            dialog->RadioButtonX(LoadWidgetWindow::ThirdParty)->click();
            auto* list = dialog->findChild<QTreeWidget*>("ListBox1");
            const QList<QTreeWidgetItem*> rows = list->findItems("Clock.wdgt", Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            list->setCurrentItem(rows.first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("PushButton1"), Qt::LeftButton);
        });
        press(main, "TCLoadAppleButton");
        Modal::setHook({});
        QCOMPARE(main->Widget, working);
        QVERIFY(QFileInfo(working + "/Clock.js").isFile());
        QCOMPARE(main->control<QLabel>("WidgetNameText")->text(), QStringLiteral("Clock.wdgt"));
        QCOMPARE(popRows(main), QStringList({"Root Folder", "Images"}));
        QCOMPARE(rowNames(main), QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                     QDir::Name | QDir::IgnoreCase));
        QCOMPARE(pathOf(main, "Clock.js"), working + "/Clock.js");

        // Open the script: the first click selects, the second opens.
        QVERIFY(clickRow(main, "Clock.js"));
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 3);
        QVERIFY(clickRow(main, "Clock.js"));
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 0);
        QCOMPARE(main->control<QLineEdit>("FileNameText")->text(), QStringLiteral("Clock.js"));
        QCOMPARE(editor(main)->toPlainText().toUtf8(), script);

        // Type: the marker shows; save: the bytes are on disk and the marker goes.
        SyntaxColorField* field = editor(main);
        field->setFocus();
        field->moveCursor(QTextCursor::Start);
        typeText(field, "// road\n");
        QVERIFY(markerShown(main));
        press(main, "SaveFileButton");
        QVERIFY(!markerShown(main));
        const QByteArray edited = "// road\n" + script;
        QCOMPARE(EditorFixture::read(working + "/Clock.js"), edited);

        // Save Widget: the installed copy takes the working copy's files and keeps its own.
        press(main, "TCSaveButton");
        QCOMPARE(EditorFixture::read(installed + "/Clock.js"), edited);
        QVERIFY(QFileInfo::exists(installed + "/installed-only.txt"));

        // Save Widget As "Copy": both libraries hold it, and the editor works on the new copy.
        QStringList prompts;
        answerPrompt("Copy", &prompts);
        press(main, "TCSaveAsButton");
        clearPromptAnswer();
        QCOMPARE(prompts, QStringList({"Save As", "Give a New Widget Name:"}));
        const QString copy = f.sandbox() + "/Copy";
        const QString installedCopy = f.personalWidgets() + "/Copy";
        QCOMPARE(EditorFixture::read(copy + "/Clock.js"), edited);
        QCOMPARE(EditorFixture::read(installedCopy + "/Clock.js"), edited);
        QCOMPARE(main->Widget, copy);
        QCOMPARE(main->control<QLabel>("WidgetNameText")->text(), QStringLiteral("Copy"));
        field->moveCursor(QTextCursor::End);
        typeText(field, "// copy\n");
        press(main, "SaveFileButton");
        QCOMPARE(EditorFixture::read(copy + "/Clock.js"), edited + "// copy\n");
        QCOMPARE(EditorFixture::read(working + "/Clock.js"), edited);

        // Preview opens the working copy's page; Build & Preview saves and opens the installed one.
        press(main, "TCPreviewButton");
        press(main, "TCcreateButton");
        QCOMPARE(f.opened, QStringList({"document:" + copy + "/Clock.html", "widget:" + installedCopy + "/Clock.html"}));
        QCOMPARE(EditorFixture::read(installedCopy + "/Clock.js"), edited + "// copy\n");

        // Add a folder, a blank file and an existing file.
        answerPrompt("Scripts");
        press(main, "BevelButton1");
        QVERIFY(QFileInfo(copy + "/Scripts").isDir());
        QCOMPARE(popRows(main), QStringList({"Root Folder", "Images", "Scripts"}));
        answerPrompt("notes.txt");
        press(main, "BevelButton3");
        clearPromptAnswer();
        QVERIFY(QFileInfo(copy + "/notes.txt").isFile());
        QCOMPARE(QFileInfo(copy + "/notes.txt").size(), 0);
        const QString outside = f.root() + "/logo.svg";
        QFile logo(outside);
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("<svg/>");
        logo.close();
        f.dialogs.answers.push_back(outside);
        press(main, "BevelButton2");
        QCOMPARE(EditorFixture::read(copy + "/logo.svg"), QByteArray("<svg/>"));
        QVERIFY(rowOf(main, "Scripts") >= 0);
        QVERIFY(rowOf(main, "notes.txt") >= 0);
        QVERIFY(rowOf(main, "logo.svg") >= 0);

        // Delete into the Trash once the confirmation says "Delete".
        QVERIFY(clickRow(main, "notes.txt"));
        f.dialogs.answers.push_back(true);
        press(main, "DeleteButton");
        QCOMPARE(f.dialogs.confirms.size(), 1);
        QCOMPARE(f.dialogs.confirms.first().message, QStringLiteral("Are you sure that you want to delete this file ?"));
        QVERIFY(!QFileInfo::exists(copy + "/notes.txt"));
        QVERIFY(QFileInfo(f.root() + "/data/Trash/files/notes.txt").isFile());
        QVERIFY(rowOf(main, "notes.txt") < 0);

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
    }
};

QB_REGISTER_TEST(EditorRoadTest)
#include "EditorRoadTest.moc"
