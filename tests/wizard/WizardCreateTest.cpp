// The wizard's three Create paths through the real window: the bundle in the Personal Widget
// Library, its copy in the Personal Sandbox loaded in the editor, the library folder opened,
// and the window hidden or closed afterwards, also when the writer failed.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "editor/Main.h"
#include "platform/Files.h"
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

void setLine(WidgetWizardWin* wizard, const char* name, const QString& value)
{
    wizard->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(value);
}

void pushTimes(WidgetWizardWin* wizard, const char* button, int times)
{
    for (int i = 0; i < times; ++i)
        push(wizard, button);
}

// The Create of a path, pushed from the page the path's Create is on (shown directly).
void createFrom(WidgetWizardWin* wizard, const QString& path)
{
    if (path == QLatin1String("basic")) {
        showPage(wizard, 3);
        push(wizard, "PushButton4");
    } else if (path == QLatin1String("intermediate")) {
        showPage(wizard, 7);
        push(wizard, "PushButton5");
    } else {
        showPage(wizard, 10);
        push(wizard, "nextbutton");
        QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Create"));
        push(wizard, "nextbutton");
    }
}

int pageOf(const QString& path)
{
    return path == QLatin1String("basic") ? 3 : path == QLatin1String("intermediate") ? 7 : 11;
}

// The main HTML template with its style sheet and script named for the display name "My Widget".
QString renamedTemplate()
{
    QString html = WizardTemplates::mainHtml();
    html.replace(QStringLiteral("\"GoodbyeWorld.css\""), QStringLiteral("\"MyWidget.css\""));
    html.replace(QStringLiteral("\"GoodbyeWorld.js\""), QStringLiteral("\"MyWidget.js\""));
    return html;
}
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
        // The main HTML as written: the template with its references renamed (the unedited
        // front field stored back changes nothing).
        QCOMPARE(text(EditorFixture::read(bundle + "/MyWidget.html")), renamedTemplate());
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

        const int page = pageOf(path);
        createFrom(wizard, path);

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
    // filled by the first and not edited since follows the new name.
    void secondCreateFollowsTheNames()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        push(wizard, "PushButton4");
        wizard->Show();
        setLine(wizard, "fDisplayName", QStringLiteral("Second"));
        push(wizard, "PushButton4");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QString second = f.personalWidgets() + "/Second.wdgt";
        QVERIFY(QFileInfo::exists(second + "/Second.html"));
        QVERIFY(text(EditorFixture::read(second + "/Second.html")).contains("\"Second.css\""));
        const QString plist = text(EditorFixture::read(second + "/Info.plist"));
        QVERIFY(plist.contains("<string>Second</string>"));
        QVERIFY(plist.contains("<string>Second.html</string>"));
        QVERIFY(!plist.contains("My Widget"));
    }

    // A Create refused before anything is written (the name is taken, or is no file name: it
    // holds a slash, is blank, or is too long once ".wdgt" follows it) leaves the wizard open on
    // its page with every field as the user left it, and says what to change; once the name is
    // changed, the same Create writes the widget.
    void refusedCreateKeepsTheWizard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        const QString letters(251, QLatin1Char('a'));                  // 256 bytes with ".wdgt"
        const QString wide = QString(QChar(0x8A9E)).repeated(84);     // 252 bytes, 257 with ".wdgt"
        for (const char* path : {"basic", "intermediate", "advanced"}) {
            const QString p = QString::fromLatin1(path);
            QTest::addRow("%s, name taken", path) << p << "Tide Clock" << true;
            QTest::addRow("%s, name with a slash", path) << p << "Tide/Clock" << false;
            QTest::addRow("%s, 251 letters", path) << p << letters << false;
            QTest::addRow("%s, 84 three-byte letters", path) << p << wide << false;
            QTest::addRow("%s, empty", path) << p << "" << false;
            QTest::addRow("%s, blanks only", path) << p << "   " << false;
        }
    }

    void refusedCreateKeepsTheWizard()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, taken);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        if (taken)
            EditorFixture::makeBundle(f.personalWidgets(), name + ".wdgt", {{"Info.plist", "mine"}});
        const QStringList library = TestFiles::tree(f.personalWidgets());
        WidgetWizardWin* wizard = freshWizard();
        setLine(wizard, "fDisplayName", name);
        setLine(wizard, "CompanyText", QStringLiteral("Acme"));
        setLine(wizard, "fCloseAtX", QStringLiteral("12"));
        templ(wizard, "FrontHTMLField")->setText(QStringLiteral("\t<p>my front</p>\n"));
        templ(wizard, "fMainCSS")->setText(QStringLiteral("body { color: red; }\n"));
        templ(wizard, "fMainPLIST")->setText(QStringLiteral("<plist>mine</plist>\n"));
        const WizardFields before = wizard->fields();

        createFrom(wizard, path);

        QCOMPARE(f.dialogs.messages.size(), 1);
        const QString message = f.dialogs.messages.first();
        QCOMPARE(message, taken ? WidgetBundle::bundleExistsMessage(name + ".wdgt") : WidgetBundle::badNameMessage());
        QVERIFY2(message.contains("Widget Display Name"), qPrintable(message));
        QVERIFY(WidgetWizardWin::hasInstance());
        QCOMPARE(WidgetWizardWin::instance(), wizard);
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->page(), pageOf(path));
        QVERIFY(wizard->fields() == before);
        QCOMPARE(wizard->WidgetName, QStringLiteral("GoodbyeWorld"));
        QCOMPARE(TestFiles::tree(f.personalWidgets()), library);
        QVERIFY(f.opened.isEmpty());
        QVERIFY(f.main()->Widget.isEmpty());

        // The user changes the name as told and creates again from the same page.
        f.dialogs.messages.clear();
        setLine(wizard, "fDisplayName", QStringLiteral("Tide Clock 2"));
        if (path == QLatin1String("advanced"))
            push(wizard, "nextbutton");
        else
            push(wizard, path == QLatin1String("basic") ? "PushButton4" : "PushButton5");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QString bundle = f.personalWidgets() + "/Tide Clock 2.wdgt";
        QCOMPARE(EditorFixture::read(bundle + "/TideClock2.css"), QByteArray("body { color: red; }\n"));
        QCOMPARE(EditorFixture::read(bundle + "/Info.plist"), QByteArray("<plist>mine</plist>\n"));
        QCOMPARE(f.main()->Widget, f.sandbox() + "/Tide Clock 2.wdgt");
        if (path == QLatin1String("advanced"))
            QVERIFY(!WidgetWizardWin::hasInstance());
        else
            QVERIFY(!wizard->isVisible());
    }

    // The display name's limit, typed in: one byte over it the Create is refused and the
    // wizard stays; one Backspace later the bundle's name, the display name with ".wdgt", is
    // 255 bytes, the longest name made from it, and every path creates the widget whole (the
    // advanced one by Return on page 11).
    void nameAtTheLimitIsCreated_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");   // at the limit; typed with one letter more first
        QTest::addColumn<QString>("page");   // the page files' name without extension
        const QString letters(250, QLatin1Char('w'));
        const QString wide = QString(QChar(0x8A9E)).repeated(83);
        for (const char* path : {"basic", "intermediate", "advanced"}) {
            const QString p = QString::fromLatin1(path);
            QTest::addRow("%s, 250 letters", path) << p << letters << letters;
            QTest::addRow("%s, 83 three-byte letters and a blank", path) << p << wide + " " << wide;
        }
    }

    void nameAtTheLimitIsCreated()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, page);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        const QStringList library = TestFiles::tree(f.personalWidgets());
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        typeInto(wizard, "fDisplayName", name + "x");
        QCOMPARE(line(wizard, "fDisplayName"), name + "x");
        const auto create = [&] {
            if (path == QLatin1String("basic"))
                push(wizard, "PushButton4");
            else if (path == QLatin1String("intermediate"))
                push(wizard, "PushButton5");
            else
                QTest::keyClick(wizard, Qt::Key_Return);
        };
        showPage(wizard, pageOf(path) == 11 ? 10 : pageOf(path));
        if (path == QLatin1String("advanced"))
            push(wizard, "nextbutton");
        QCOMPARE(wizard->page(), pageOf(path));

        create();
        QCOMPARE(f.dialogs.messages, QStringList{WidgetBundle::badNameMessage()});
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->page(), pageOf(path));
        QCOMPARE(TestFiles::tree(f.personalWidgets()), library);

        f.dialogs.messages.clear();
        QTest::keyClick(wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName")), Qt::Key_Backspace);
        QCOMPARE(line(wizard, "fDisplayName"), name);
        QCOMPARE(shown(wizard, "htmlpageNameText"), page + ".html");
        create();

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QString bundle = f.personalWidgets() + "/" + name + ".wdgt";
        QCOMPARE(Files::toBytes(Files::name(bundle)).size(), 255);
        QStringList expected = {"Default.png", "Default_reverse.png", "Icon.png", "Info.plist",
                                page + ".css", page + ".html", page + ".js", "version.plist"};
        expected.sort();
        QStringList written = bundleFiles(bundle);
        written.sort();
        QCOMPARE(written, expected);
        const QString html = text(EditorFixture::read(bundle + "/" + page + ".html"));
        // The page refers to its style sheet and script by their addresses.
        const QString address = WidgetBundle::relativeUrlOf(page);
        QVERIFY(html.contains("@import \"" + address + ".css\";"));
        QVERIFY(html.contains("src=\"" + address + ".js\""));
        QCOMPARE(f.opened, QStringList{"folder:" + f.personalWidgets()});
        QCOMPARE(f.main()->Widget, f.sandbox() + "/" + name + ".wdgt");
        QCOMPARE(bundleFiles(f.main()->Widget), bundleFiles(bundle));
        if (path == QLatin1String("advanced"))
            QVERIFY(!WidgetWizardWin::hasInstance());
        else
            QVERIFY(!wizard->isVisible());
    }

    // A property list the user has not edited follows the names up to the Create: walked to
    // its page (which fills it), then back to rename the widget, and created on page 7.
    // An edited list is written as edited; a blank one is filled from the fields.
    void propertyListFollowsTheNames_data()
    {
        QTest::addColumn<QString>("edit");   // what the user does to the filled list
        QTest::newRow("left as filled") << "";
        QTest::newRow("edited") << "<!-- mine -->\n";
        QTest::newRow("made blank") << "blank";
    }

    void propertyListFollowsTheNames()
    {
        QFETCH(QString, edit);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        pushTimes(wizard, "nextbutton", 8);
        QCOMPARE(wizard->page(), 8);
        WizardTextField* plist = templ(wizard, "fMainPLIST");
        QVERIFY(plist->text().contains("<string>MyWidget.html</string>"));
        QString edited;
        if (edit == QLatin1String("blank"))
            plist->setText(QStringLiteral(" \n\t"));
        else if (!edit.isEmpty())
            plist->setText(edited = plist->text() + edit);

        pushTimes(wizard, "Backbutton", 5);
        QCOMPARE(wizard->page(), 3);
        setLine(wizard, "fDisplayName", QStringLiteral("Tide Clock"));
        setLine(wizard, "CompanyText", QStringLiteral("Acme"));
        pushTimes(wizard, "nextbutton", 4);
        push(wizard, "PushButton5");

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        const QByteArray written = EditorFixture::read(f.personalWidgets() + "/Tide Clock.wdgt/Info.plist");
        if (!edited.isEmpty()) {
            QCOMPARE(written, edited.toUtf8());
            QVERIFY(written.contains("<string>My Widget</string>"));
        } else {
            QCOMPARE(written, WidgetBundle::CreatepListText(wizard->fields()).toUtf8());
            QVERIFY(written.contains("<string>TideClock.html</string>"));
            QVERIFY(written.contains("<string>com.Acme.TideClock</string>"));
            QVERIFY(written.contains("<string>Tide Clock</string>"));
        }
        QCOMPARE(plist->text().toUtf8(), written);   // the field shows what was written
    }

    // Walking the pages stores the unedited sections back as they were: every Create, from a
    // fresh window or after any walk, writes the template with its references renamed.
    void mainHtmlAsTemplate_data()
    {
        QTest::addColumn<int>("walkTo");     // the page walked to with Next from page 0
        QTest::addColumn<int>("backTo");     // then walked back to with Back
        QTest::addColumn<QString>("path");
        QTest::newRow("basic from a fresh window") << 3 << 3 << "basic";
        QTest::newRow("intermediate after walking to page 7") << 7 << 7 << "intermediate";
        QTest::newRow("advanced after walking every page") << 11 << 11 << "advanced";
        QTest::newRow("basic after walking there and back") << 11 << 3 << "basic";
        QTest::newRow("intermediate after walking there and back") << 11 << 7 << "intermediate";
    }

    void mainHtmlAsTemplate()
    {
        QFETCH(int, walkTo);
        QFETCH(int, backTo);
        QFETCH(QString, path);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        pushTimes(wizard, "nextbutton", walkTo);
        pushTimes(wizard, "Backbutton", walkTo - backTo);
        QCOMPARE(wizard->page(), backTo);
        if (path == QLatin1String("basic"))
            push(wizard, "PushButton4");
        else if (path == QLatin1String("intermediate"))
            push(wizard, "PushButton5");
        else
            push(wizard, "nextbutton");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        QCOMPARE(text(EditorFixture::read(f.personalWidgets() + "/My Widget.wdgt/MyWidget.html")), renamedTemplate());
        if (path != QLatin1String("advanced"))
            QCOMPARE(templ(wizard, "fMainHTML")->text(), renamedTemplate());
    }
};

QB_REGISTER_TEST(WizardCreateTest)
#include "WizardCreateTest.moc"
