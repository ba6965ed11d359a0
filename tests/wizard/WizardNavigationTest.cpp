// Back and Next through the wizard's twelve pages: what each move loads and stores, the Next
// button's caption, the property list filled once, Close, and the design-notes button.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "editor/Main.h"
#include "wizard/WizardTemplates.h"

#include <QFocusEvent>

using namespace WizardDriver;

namespace {
const QString kFrontSection = QStringLiteral("\tMAIN-FRONT\n\t");
const QString kBackSection = QStringLiteral("\tMAIN-BACK\n\t");

QString markedHtml()
{
    return QStringLiteral("<div id=\"front\">\n\t") + QLatin1String(WidgetBundle::FrontStart) + kFrontSection
           + QLatin1String(WidgetBundle::FrontEnd) + QStringLiteral("\t\n</div>\n<div id=\"back\">\n\t")
           + QLatin1String(WidgetBundle::BackStart) + kBackSection + QLatin1String(WidgetBundle::BackEnd)
           + QStringLiteral("\t\n</div>\n");
}

}

class WizardNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        discardWizard();
    }

    // A fresh window: page 0, "Next", WidgetName "GoodbyeWorld", the derived names of the
    // initial display name and company, the templates in their fields.
    void freshWindow()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        QCOMPARE(wizard->page(), 0);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Widget Wizard"));
        QCOMPARE(wizard->size(), QSize(578, 500));
        QCOMPARE(wizard->minimumSize(), QSize(578, 479));
        QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Next"));
        QCOMPARE(wizard->WidgetName, QStringLiteral("GoodbyeWorld"));
        QCOMPARE(shown(wizard, "BundleIdentifiertext"), QStringLiteral("com.myCompany.MyWidget"));
        QCOMPARE(shown(wizard, "BundleNameText"), QStringLiteral("My Widget"));
        QCOMPARE(shown(wizard, "htmlpageNameText"), QStringLiteral("MyWidget.html"));
        QCOMPARE(shown(wizard, "JSpageNameText"), QStringLiteral("MyWidget.js"));
        QCOMPARE(shown(wizard, "CSSpageNameText"), QStringLiteral("MyWidget.css"));
        QCOMPARE(templ(wizard, "fMainHTML")->text(), WizardTemplates::mainHtml());
        QVERIFY(templ(wizard, "fMainHTML")->text().contains(QStringLiteral("\"GoodbyeWorld.css\"")));
        QCOMPARE(templ(wizard, "fMainJS")->text(), WizardTemplates::mainJs());
        QCOMPARE(templ(wizard, "fMainCSS")->text(), WizardTemplates::mainCss());
        QCOMPARE(templ(wizard, "fMainPLIST")->text(), QStringLiteral(" "));
        // The starting texts end their lines in line feeds alone.
        for (const char* field : {"fMainHTML", "fMainJS", "fMainCSS", "FrontHTMLField", "BackHTMLField"}) {
            const QString text = templ(wizard, field)->text();
            QVERIFY2(text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')), field);
        }
        for (const char* picture : {"fDefaultBackground", "fDefaultBackground1", "fDefaultIcon"})
            QCOMPARE(line(wizard, picture), QStringLiteral("none selected"));
        QCOMPARE(line(wizard, "fCloseAtX"), QStringLiteral("0"));
        QCOMPARE(line(wizard, "fHeight"), QStringLiteral("100"));
    }

    // One move from each page in each direction, against the tables of what a move does first.
    void step_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("frontLoaded");
        QTest::addColumn<bool>("frontStored");
        QTest::addColumn<bool>("backLoaded");
        QTest::addColumn<bool>("backStored");
        QTest::addColumn<bool>("plistFilled");
        struct Row {
            int page;
            bool forward, frontLoaded, frontStored, backLoaded, backStored, plistFilled;
        };
        const Row rows[] = {
            {0, true, false, false, false, false, false},   {1, true, false, false, false, false, false},
            {2, true, false, false, false, false, false},   {3, true, true, false, false, false, false},
            {4, true, false, true, true, false, false},     {5, true, false, false, false, true, false},
            {6, true, false, false, false, false, false},   {7, true, false, false, false, false, true},
            {8, true, false, false, false, false, false},   {9, true, false, false, false, false, false},
            {10, true, false, false, false, false, false},
            {0, false, false, false, false, false, false},  {1, false, false, false, false, false, false},
            {2, false, false, false, false, false, false},  {3, false, false, false, false, false, false},
            {4, false, false, true, false, false, false},   {5, false, true, false, false, true, false},
            {6, false, false, false, true, false, false},   {7, false, false, false, false, false, false},
            {8, false, false, false, false, false, true},   {9, false, false, false, false, false, false},
            {10, false, false, false, false, false, false}, {11, false, false, false, false, false, false},
        };
        for (const Row& r : rows)
            QTest::addRow("%s from %d", r.forward ? "next" : "back", r.page)
                << r.page << r.forward << r.frontLoaded << r.frontStored << r.backLoaded << r.backStored << r.plistFilled;
    }

    void step()
    {
        QFETCH(int, page);
        QFETCH(bool, forward);
        QFETCH(bool, frontLoaded);
        QFETCH(bool, frontStored);
        QFETCH(bool, backLoaded);
        QFETCH(bool, backStored);
        QFETCH(bool, plistFilled);
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, page);
        templ(wizard, "fMainHTML")->setText(markedHtml());
        templ(wizard, "FrontHTMLField")->setText(QStringLiteral("FRONT-FIELD"));
        templ(wizard, "BackHTMLField")->setText(QStringLiteral("BACK-FIELD"));

        push(wizard, forward ? "nextbutton" : "Backbutton");

        const int expectedPage = forward ? page + 1 : std::max(page - 1, 0);
        QCOMPARE(wizard->page(), expectedPage);
        if (forward || page > 0)
            QCOMPARE(caption(wizard, "nextbutton"), expectedPage == 11 ? QStringLiteral("Create") : QStringLiteral("Next"));
        const QString html = templ(wizard, "fMainHTML")->text();
        QCOMPARE(templ(wizard, "FrontHTMLField")->text(), frontLoaded ? kFrontSection : QStringLiteral("FRONT-FIELD"));
        QCOMPARE(templ(wizard, "BackHTMLField")->text(), backLoaded ? kBackSection : QStringLiteral("BACK-FIELD"));
        QCOMPARE(html.contains(QStringLiteral("FRONT-FIELD")), frontStored);
        QCOMPARE(html.contains(QStringLiteral("BACK-FIELD")), backStored);
        QCOMPARE(html.contains(QStringLiteral("MAIN-FRONT")), !frontStored);
        QCOMPARE(!WidgetBundle::isBlank(templ(wizard, "fMainPLIST")->text()), plistFilled);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Next from 0 to 11 and Back to 0: each section is loaded and stored once each way, and
    // stored back unedited it leaves the main HTML as it was.
    void walkThereAndBack()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        const QString html = WizardTemplates::mainHtml();
        for (int page = 0; page < 11; ++page)
            push(wizard, "nextbutton");
        QCOMPARE(wizard->page(), 11);
        QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Create"));
        QCOMPARE(templ(wizard, "fMainHTML")->text(), html);
        QCOMPARE(templ(wizard, "FrontHTMLField")->text(), WizardTemplates::frontHtml());
        QCOMPARE(templ(wizard, "BackHTMLField")->text(), WizardTemplates::backHtml());

        for (int page = 11; page > 0; --page)
            push(wizard, "Backbutton");
        QCOMPARE(wizard->page(), 0);
        QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Next"));
        QCOMPARE(templ(wizard, "fMainHTML")->text(), html);

        // Back on page 0 changes nothing at all.
        push(wizard, "Backbutton");
        QCOMPARE(wizard->page(), 0);
        QCOMPARE(templ(wizard, "fMainHTML")->text(), html);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // The property list is filled when it is blank, and refilled while it holds the text last
    // filled: later name changes reach it until the user edits it; a blanked list is filled again.
    void propertyListFollowsUntilEdited()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        WizardTextField* plist = templ(wizard, "fMainPLIST");
        showPage(wizard, 7);
        push(wizard, "nextbutton");
        QCOMPARE(wizard->page(), 8);
        QVERIFY(plist->text().contains(QStringLiteral("<string>com.myCompany.MyWidget</string>")));
        QCOMPARE(plist->text(), WidgetBundle::CreatepListText(wizard->fields()));

        // Not edited: Back from page 8 follows the new name and close-box position.
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Other Name"));
        wizard->findChild<QLineEdit*>(QStringLiteral("fCloseAtX"))->setText(QStringLiteral("12"));
        push(wizard, "Backbutton");
        QVERIFY(plist->text().contains(QStringLiteral("<string>Other Name</string>")));
        QVERIFY(plist->text().contains(QStringLiteral("<integer>12</integer>")));
        QCOMPARE(plist->text(), WidgetBundle::CreatepListText(wizard->fields()));

        // Edited: no later move touches it.
        const QString edited = plist->text().replace(QStringLiteral("<key>CloseBoxInsetX</key>"),
            QStringLiteral("<key>AllowNetworkAccess</key>\n<true/>\n<key>CloseBoxInsetX</key>"));
        plist->setText(edited);
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Third"));
        push(wizard, "nextbutton");
        push(wizard, "Backbutton");
        QCOMPARE(plist->text(), edited);

        // Blank again (blanks and line ends only): the next move fills it from the fields as they are.
        plist->setText(QStringLiteral(" \n\t "));
        push(wizard, "nextbutton");
        QVERIFY(plist->text().contains(QStringLiteral("<string>Third</string>")));
        QCOMPARE(plist->text(), WidgetBundle::CreatepListText(wizard->fields()));
    }

    // The derived names follow every change of the display name and company; labels show the
    // text as it stands (no markup, no escaping).
    void derivedNamesFollowTheFields()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"));
        auto* company = wizard->findChild<QLineEdit*>(QStringLiteral("CompanyText"));
        name->setText(QStringLiteral("A  B <b>&C</b>"));
        company->setText(QStringLiteral("R & D"));
        QCOMPARE(shown(wizard, "BundleNameText"), QStringLiteral("A  B <b>&C</b>"));
        QCOMPARE(shown(wizard, "BundleIdentifiertext"), QStringLiteral("com.R&D.AB<b>&C</b>"));
        QCOMPARE(shown(wizard, "htmlpageNameText"), QStringLiteral("AB<b>&C</b>.html"));
        for (const char* label : {"BundleIdentifiertext", "BundleNameText", "htmlpageNameText", "JSpageNameText", "CSSpageNameText"})
            QCOMPARE(wizard->findChild<QLabel*>(QString::fromLatin1(label))->textFormat(), Qt::PlainText);
    }

    // Losing the focus (the display name, the front or the back HTML field) renames the main
    // HTML's references to its style sheet and script.
    void focusLostRenames_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("display name") << "fDisplayName";
        QTest::newRow("front HTML") << "FrontHTMLField";
        QTest::newRow("back HTML") << "BackHTMLField";
    }

    void focusLostRenames()
    {
        QFETCH(QString, field);
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Big  Clock"));
        QCOMPARE(wizard->WidgetName, QStringLiteral("GoodbyeWorld"));   // typing alone renames nothing
        QWidget* control = wizard->findChild<QWidget*>(field);
        QVERIFY(control);
        QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(control, &lost);
        QCOMPARE(wizard->WidgetName, QStringLiteral("BigClock"));
        const QString html = templ(wizard, "fMainHTML")->text();
        QVERIFY(html.contains(QStringLiteral("@import \"BigClock.css\";")));
        QVERIFY(html.contains(QStringLiteral("src=\"BigClock.js\"")));
        QVERIFY(!html.contains(QStringLiteral("GoodbyeWorld")));
    }

    // Close discards the window: the next use opens a fresh one on page 0.
    void closeDiscards()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        push(wizard, "nextbutton");
        wizard->findChild<QLineEdit*>(QStringLiteral("CompanyText"))->setText(QStringLiteral("Acme"));
        push(wizard, "PushButton1");
        QVERIFY(!WidgetWizardWin::hasInstance());
        flushDeletes();
        wizard = WidgetWizardWin::instance();
        QCOMPARE(wizard->page(), 0);
        QCOMPARE(line(wizard, "CompanyText"), QStringLiteral("my Company"));
        QVERIFY(f.opened.isEmpty());
    }

    // A larger window: the pages and the four template fields grow with it, Back, Next and
    // Close stay under the pages, the close-box fields keep their distance to the bottom.
    void resizeFollowsEdges()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        const auto at = [&](const char* name) {
            QWidget* w = wizard->findChild<QWidget*>(QString::fromLatin1(name));
            return QRect(w->mapTo(wizard, QPoint(0, 0)), w->size());
        };
        showPage(wizard, 7);
        const QRect next = at("nextbutton"), closeX = at("fCloseAtX"), close = at("PushButton1");
        const QRect create = at("PushButton5");
        showPage(wizard, 11);
        const QRect html = at("fMainHTML");
        wizard->resize(800, 650);
        QCOMPARE(at("nextbutton"), next.translated(222, 150));
        QCOMPARE(at("PushButton1"), close.translated(0, 150));
        QCOMPARE(at("fMainHTML"), html.adjusted(0, 0, 222, 150));
        showPage(wizard, 7);
        QCOMPARE(at("fCloseAtX"), closeX.translated(0, 150));
        QCOMPARE(at("PushButton5"), create);   // every other control keeps its place
    }

    // "Apple Design Notes" opens the Dashboard tutorial in the browser.
    void designNotes()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 2);
        push(wizard, "PushButton3");
        QCOMPARE(f.opened, QStringList{QStringLiteral("url:") + WidgetWizardWin::designNotesAddress()});
        QVERIFY(WidgetWizardWin::designNotesAddress().startsWith(QStringLiteral("https://")));
    }
};

QB_REGISTER_TEST(WizardNavigationTest)
#include "WizardNavigationTest.moc"
