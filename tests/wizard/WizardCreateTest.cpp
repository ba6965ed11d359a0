// The wizard's three Create paths through the real window: the bundle in the Personal Widget
// Library, its copy in the Personal Sandbox loaded in the editor, the library folder opened,
// and the window hidden or closed afterwards, also when the writer failed.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "editor/Main.h"
#include "platform/Modal.h"
#include "wizard/WizardTemplates.h"

#include <QFileInfo>
#include <QToolButton>

using namespace WizardDriver;

namespace {
QStringList bundleFiles(const QString& bundle)
{
    return QDir(bundle).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
}

class WizardCreateTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        discardWizard();
    }

    // The basic Create from a fresh window, opened from the editor's toolbar and stepped to
    // page 3 as a user does.
    void basicCreateFromAFreshWindow()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        discardWizard();
        makeSupportFolder(f);
        auto* toolbarButton = f.main()->findChild<QWidget*>(QStringLiteral("TCWinWizButton"));
        QVERIFY(toolbarButton);
        f.main()->TCWinWizButton_Action();
        QVERIFY(WidgetWizardWin::hasInstance());
        WidgetWizardWin* wizard = WidgetWizardWin::instance();
        QVERIFY(wizard->isVisible());
        for (int i = 0; i < 3; ++i)
            push(wizard, "nextbutton");
        QCOMPARE(wizard->page(), 3);
        push(wizard, "PushButton4");

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QString bundle = f.personalWidgets() + "/My Widget.wdgt";
        QCOMPARE(bundleFiles(bundle), QStringList({"Default.png", "Default_reverse.png", "Icon.png", "Info.plist",
                                          "MyWidget.css", "MyWidget.html", "MyWidget.js", "version.plist"}));
        // The main HTML as written: the template's own carriage returns byte for byte, the
        // references renamed, the front field stored (one line end after each front marker).
        QString expected = WizardTemplates::mainHtml();
        expected.replace(QStringLiteral("\"GoodbyeWorld.css\""), QStringLiteral("\"MyWidget.css\""));
        expected.replace(QStringLiteral("\"GoodbyeWorld.js\""), QStringLiteral("\"MyWidget.js\""));
        const QString start = QLatin1String(WidgetBundle::FrontStart);
        const QString end = QLatin1String(WidgetBundle::FrontEnd);
        const qsizetype from = expected.indexOf(start) + start.size();
        const qsizetype to = expected.indexOf(end);
        expected = expected.left(from) + "\n" + WizardTemplates::frontHtml() + end + "\n" + expected.mid(to + end.size());
        QCOMPARE(text(EditorFixture::read(bundle + "/MyWidget.html")), expected);
        QCOMPARE(EditorFixture::read(bundle + "/MyWidget.js"), WizardTemplates::mainJs().toUtf8());
        QCOMPARE(EditorFixture::read(bundle + "/MyWidget.css"), WizardTemplates::mainCss().toUtf8());
        QVERIFY(text(EditorFixture::read(bundle + "/Info.plist")).contains("<string>MyWidget.html</string>"));
        QCOMPARE(EditorFixture::read(bundle + "/Default.png"), EditorFixture::read(f.appFolder() + "/support/Default.png"));
        QCOMPARE(EditorFixture::read(bundle + "/Icon.png"), EditorFixture::read(f.appFolder() + "/support/Icon.png"));

        // Shown in the file manager, copied into the sandbox and loaded in the editor.
        QCOMPARE(f.opened, QStringList{"folder:" + f.personalWidgets()});
        const QString working = f.sandbox() + "/My Widget.wdgt";
        QCOMPARE(f.main()->Widget, working);
        QCOMPARE(bundleFiles(working), bundleFiles(bundle));
        QCOMPARE(wizard->NewWidget, bundle);

        // Hidden, keeping its page and fields; the next "Widget Wizard" shows it so.
        QVERIFY(WidgetWizardWin::hasInstance());
        QVERIFY(!wizard->isVisible());
        f.main()->TCWinWizButton_Action();
        QCOMPARE(WidgetWizardWin::instance(), wizard);
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->page(), 3);
        QCOMPARE(line(wizard, "fDefaultIcon"), f.appFolder() + "/support/Icon.png");
        QVERIFY(templ(wizard, "fMainPLIST")->text().contains("<string>My Widget</string>"));
    }

    // Each Create path ends with the window hidden or closed, also after the writer failed;
    // the intermediate and advanced Creates rename first, so the page names its own files.
    void createPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fails");
        for (const char* path : {"basic", "intermediate", "advanced"}) {
            QTest::addRow("%s", path) << QString::fromLatin1(path) << false;
            QTest::addRow("%s after a failure", path) << QString::fromLatin1(path) << true;
        }
    }

    void createPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, fails);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Tide Clock"));
        if (fails)
            f.main()->ThirdPartyWidgets.clear();   // no Personal Widget Library: the writer fails

        int page = 3;
        if (path == QLatin1String("basic")) {
            showPage(wizard, 3);
            push(wizard, "PushButton4");
        } else if (path == QLatin1String("intermediate")) {
            page = 7;
            showPage(wizard, 7);
            push(wizard, "PushButton5");
        } else {
            page = 11;
            showPage(wizard, 10);
            push(wizard, "nextbutton");
            QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Create"));
            push(wizard, "nextbutton");
        }

        const QString bundle = f.personalWidgets() + "/Tide Clock.wdgt";
        if (fails) {
            QCOMPARE(f.dialogs.messages, QStringList{"Error in create new widget"});
            QVERIFY(!QFileInfo::exists(bundle));
            QVERIFY(f.opened.isEmpty());
            QVERIFY(f.main()->Widget.isEmpty());
        } else {
            QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
            const QString html = text(EditorFixture::read(bundle + "/TideClock.html"));
            QVERIFY(html.contains("@import \"TideClock.css\";"));
            QVERIFY(html.contains("src=\"TideClock.js\""));
            QVERIFY(QFileInfo::exists(bundle + "/TideClock.css"));
            QCOMPARE(f.opened, QStringList{"folder:" + f.personalWidgets()});
            QCOMPARE(f.main()->Widget, f.sandbox() + "/Tide Clock.wdgt");
        }

        if (path == QLatin1String("advanced")) {
            QVERIFY(!WidgetWizardWin::hasInstance());
            flushDeletes();
            QCOMPARE(WidgetWizardWin::instance()->page(), 0);   // a fresh window next time
        } else {
            QVERIFY(WidgetWizardWin::hasInstance());
            QCOMPARE(WidgetWizardWin::instance(), wizard);
            QVERIFY(!wizard->isVisible());
            QCOMPARE(wizard->page(), page);
            QCOMPARE(line(wizard, "fDisplayName"), QStringLiteral("Tide Clock"));
        }
    }

    // A second Create from the hidden window writes from the same fields; the property list
    // filled by the first keeps its names.
    void secondCreateKeepsThePropertyList()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        push(wizard, "PushButton4");
        wizard->Show();
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Second"));
        push(wizard, "PushButton4");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QString second = f.personalWidgets() + "/Second.wdgt";
        QVERIFY(QFileInfo::exists(second + "/Second.html"));
        QVERIFY(text(EditorFixture::read(second + "/Second.html")).contains("\"Second.css\""));
        QVERIFY(text(EditorFixture::read(second + "/Info.plist")).contains("<string>My Widget</string>"));
    }
};

QB_REGISTER_TEST(WizardCreateTest)
#include "WizardCreateTest.moc"
