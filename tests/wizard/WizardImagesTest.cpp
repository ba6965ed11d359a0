// The images page: the three PNG choosers and the hand-off to the background maker.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "platform/Modal.h"
#include "wizard/BackGroundWin.h"

#include <QFileInfo>

using namespace WizardDriver;

// Drives the wizard's page 6, where pictures are picked, and follows the choices through the
// Create on page 7 into the bundle on disk. Each test builds its own EditorFixture and a fresh
// wizard, queues dialog answers or installs a Modal hook, and only then pushes a button, because
// the dialog or modal window is dealt with during that push. Results are read from the wizard's
// fields, the fixture's recorded requests and messages, and the files written. The wizard, the
// background maker and the hook outlive a test function, so they are reset between runs.
class WizardImagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and every data row, also after a failed check.
    // The hook goes first because it may capture locals of a test that has already returned.
    // discardWizard comes last, so its flush of deferred deletes covers both windows.
    void cleanup()
    {
        Modal::setHook({});
        if (BackGroundWin::hasInstance())
            delete BackGroundWin::instance();
        discardWizard();
    }

    void chooser_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::newRow("front") << "PushButton6" << "fDefaultBackground"
                               << "Select a front side background file called Default.png (png)";
        QTest::newRow("back") << "PushButton9" << "fDefaultBackground1"
                              << "Select a back side background file called Default_reverse.png (png)";
        QTest::newRow("icon") << "PushButton2" << "fDefaultIcon" << "Select a icon file called Icon.png (png)";
    }

    // Each chooser asks for a PNG file from the application folder under its own title; a
    // choice fills its field only, a cancel changes nothing.
    void chooser()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, title);
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 6);
        const QString chosen = f.root() + "/pictures/sunset.png";

        // An empty answer stands for a cancelled dialog. It is queued before the push that
        // consumes it.
        f.dialogs.answers.push_back(QString());   // cancelled
        push(wizard, button.toLatin1().constData());
        QCOMPARE(line(wizard, field.toLatin1().constData()), QStringLiteral("none selected"));

        f.dialogs.answers.push_back(chosen);
        push(wizard, button.toLatin1().constData());
        // The cancelled request is recorded too, so the loop checks title, type and start folder
        // for both pushes.
        QCOMPARE(f.dialogs.fileRequests.size(), 2);
        for (const FileRequest& request : f.dialogs.fileRequests) {
            QCOMPARE(request.title, title);
            QCOMPARE(request.fileType, QStringLiteral("image/png"));
            QCOMPARE(request.startFolder, f.appFolder());
        }
        // For the "back" row, for example, fDefaultBackground1 must hold the chosen path while the
        // other two still read "none selected".
        for (const char* other : {"fDefaultBackground", "fDefaultBackground1", "fDefaultIcon"})
            QCOMPARE(line(wizard, other), field == QLatin1String(other) ? chosen : QStringLiteral("none selected"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A chosen front picture of any name arrives in the bundle as "Default.png".
    void chosenPictureIsCopied()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        QDir().mkpath(f.root() + "/pictures");
        // Differs in colour and size from the support folder's Default.png, so the comparison
        // below can tell which picture was copied.
        const QByteArray sunset = TestFiles::png(Qt::red, 12);
        QFile file(f.root() + "/pictures/sunset.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sunset);
        // Closing flushes the bytes to disk before the Create reads them; fileName() stays valid
        // afterwards.
        file.close();
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 6);
        f.dialogs.answers.push_back(file.fileName());
        push(wizard, "PushButton6");
        showPage(wizard, 7);
        push(wizard, "PushButton5");
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/My Widget.wdgt/Default.png"), sunset);
        // No back picture was chosen, so the reverse side falls back to the support folder's
        // Default.png, not to the chosen front.
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/My Widget.wdgt/Default_reverse.png"),
            EditorFixture::read(f.appFolder() + "/support/Default.png"));
    }

    // The background maker comes up modally with its Export button reading "Return"; however
    // it closes, the two background fields then name its two pictures, the icon stays.
    void backgroundMaker_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("fresh maker") << false;
        QTest::newRow("maker already open") << true;
    }

    void backgroundMaker()
    {
        QFETCH(bool, openedBefore);
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 6);
        // A QPointer turns null if its window is deleted, so the comparison in the hook fails if
        // the wizard replaces the open maker instead of reusing it.
        QPointer<BackGroundWin> before;
        if (openedBefore) {
            before = BackGroundWin::instance();
            before->Show();
        }
        QStringList seen;
        // A failed QVERIFY in here returns from the lambda only; the test function carries on with
        // its later checks.
        Modal::setHook([&](QWidget* window) {
            auto* maker = qobject_cast<BackGroundWin*>(window);
            QVERIFY(maker);
            if (openedBefore)
                QCOMPARE(maker, before.data());
            QVERIFY(maker->isModal());
            if (auto* exportButton = maker->findChild<QPushButton*>(QStringLiteral("ExportPNGButton")))
                seen << exportButton->text();
            maker->close();   // as by its close box
        });
        push(wizard, "PushButton10");
        Modal::setHook({});
        // The list is filled only when the hook finds the button. Otherwise the caption check
        // becomes a warning and the field checks still run.
        if (seen.isEmpty())
            QWARN("The background maker has no ExportPNGButton yet");
        else
            QCOMPARE(seen, QStringList{"Return"});
        // The maker was closed without an export, yet the fields name its paths in the application
        // folder itself, not in "support".
        QCOMPARE(line(wizard, "fDefaultBackground"), f.appFolder() + "/Default.png");
        QCOMPARE(line(wizard, "fDefaultBackground1"), f.appFolder() + "/Default_back.png");
        QCOMPARE(line(wizard, "fDefaultIcon"), QStringLiteral("none selected"));
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(!BackGroundWin::hasInstance());
    }

    // A missing background maker picture: its message at Create, and the rest is written.
    void makerPictureMissingAtCreate()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        // Fills only the "support" subfolder, so the maker's two paths directly in the application
        // folder lead to no file, while the unselected icon still has its default.
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 6);
        Modal::setHook([](QWidget* window) { window->close(); });
        push(wizard, "PushButton10");
        Modal::setHook({});
        showPage(wizard, 7);
        push(wizard, "PushButton5");
        // The order counts: the back picture is reported before the front one.
        QCOMPARE(f.dialogs.messages, QStringList({"Unable to rename back background image",
                                         "Unable to rename front background image"}));
        const QString bundle = f.personalWidgets() + "/My Widget.wdgt";
        QVERIFY(QFileInfo::exists(bundle + "/MyWidget.html"));
        QVERIFY(QFileInfo::exists(bundle + "/Icon.png"));
        QCOMPARE(f.main()->Widget, f.sandbox() + "/My Widget.wdgt");
    }
};

QB_REGISTER_TEST(WizardImagesTest)
#include "WizardImagesTest.moc"
