// The wizard's texts and bundle writer without a window: the derived names, the two property
// lists, the five writers, the section operations, the rename and CreateNewWidget, against golden
// files of the default bundle "My Widget.wdgt".
#include "EditorFixture.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "wizard/WidgetBundle.h"
#include "wizard/WizardTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/resource.h>

using TestFiles::FileSizeLimit;
using WidgetBundle::Created;

namespace {

// Names are given as they stand in the bundle, for example "Info.plist", so a test can use one
// name both for the written file and for the golden file it is compared with.
QString golden(const QString& name)
{
    return EditorFixture::fixturePath(QStringLiteral("wizard/My Widget.wdgt/") + name);
}

// The path climbs two levels from the fixture folder to the pictures that ship with the program.
// Tests compare a bundle's pictures with these same files, so a new default picture needs no new
// golden file.
QString shippedSupport()
{
    return EditorFixture::fixturePath(QStringLiteral("../../support"));
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed too, so that a temporary file left behind by a writer
    // breaks the exact comparisons. The order by name lets a caller compare the result with a
    // literal list, where capitals come before small letters: "MyWidget.js" stands before
    // "version.plist".
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made on the way, so a test can set up "Clock.wdgt/Info.plist" in an empty
    // library with one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A property list's top dictionary as key -> (element name, text); empty when it is no
// well-formed property list.
QMap<QString, QPair<QString, QString>> readPlist(const QByteArray& bytes)
{
    QMap<QString, QPair<QString, QString>> values;
    QXmlStreamReader xml(bytes);
    bool sawPlist = false;
    QString key;
    while (!xml.atEnd()) {
        // Only start tags matter here. End tags, white space and the document type are stepped
        // over, and after a parse error atEnd() becomes true, which ends the loop.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        // The two containers are entered, not read: readElementText() on them would meet a child
        // element and raise an error. Having seen "plist" is remembered, because well-formed XML
        // of another kind must not pass.
        if (element == QLatin1String("plist") || element == QLatin1String("dict")) {
            sawPlist = sawPlist || element == QLatin1String("plist");
            continue;
        }
        // This reads up to the element's own end tag and resolves references, so "&amp;" comes
        // back as "&". A child element inside a value is an error and makes the whole result
        // empty.
        const QString text = xml.readElementText();
        // A key is kept until the next value element arrives and files itself under it:
        // <key>CloseBoxInsetX</key> followed by <integer>0</integer> gives "CloseBoxInsetX" ->
        // ("integer", "0").
        if (element == QLatin1String("key"))
            key = text;
        else
            values.insert(key, {element, text});
    }
    // Nothing read before an error is handed out, so a caller that checks for an empty map or
    // compares a value notices a list that breaks off halfway.
    if (xml.hasError() || !sawPlist)
        return {};
    return values;
}

// The fields as the basic Create hands them over: the front field stored, the rename done.
WizardFields basicCreateFields()
{
    // The order counts: the front field goes into the main HTML first, and the rename then works
    // on that finished text. In the other order, references inside the front field would miss the
    // rename.
    WizardFields f = WizardFields::initial();
    WidgetBundle::SetFrontHtml(f);
    // ApplyWidgetName takes the current name to look for and replaces it with the new one, so it
    // needs a variable of its own and not the constant.
    QString widgetName = QString::fromLatin1(WidgetBundle::InitialWidgetName);
    WidgetBundle::ApplyWidgetName(f, widgetName);
    return f;
}

QString markers(const char* a, const char* b, const char* c, const char* d)
{
    // The four texts land in this order around "front" and "back", so a test builds a broken page
    // by swapping arguments or by passing "" for a marker. The arg() call with several arguments
    // fills all places in one pass, and a "%" in a marker would not be taken for a place.
    return QStringLiteral("<div>\r\t%1\t\rfront\r\t%2\t\r</div><div>\r\t%3\t\rback\r\t%4\t\r</div>")
        .arg(QLatin1String(a), QLatin1String(b), QLatin1String(c), QLatin1String(d));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in "_data" only fills the table for the
// test of the same name, which then runs once per row. The tests share no members: each builds its
// own fields and temporary folders, so they can be run singly. The class has Q_OBJECT inside a
// .cpp file, which is why the moc file is included at the end.
class WidgetBundleTest : public QObject {
    Q_OBJECT
private slots:
    void derivedNames_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("expected");   // identifier, bundle name, html, css, js
        // The identifier is "com.", the company and the display name joined by a dot, both without
        // blanks. The bundle name alone keeps the display name as typed.
        QTest::newRow("initial") << "My Widget" << "my Company"
                                 << QStringList{"com.myCompany.MyWidget", "My Widget", "MyWidget.html", "MyWidget.css", "MyWidget.js"};
        // Every blank goes, also leading, trailing and repeated ones: " a b " becomes "ab" and "A
        // B C" becomes "ABC", while the bundle name keeps its two blanks in a row.
        QTest::newRow("several blanks") << "A  B C" << " a b "
                                        << QStringList{"com.ab.ABC", "A  B C", "ABC.html", "ABC.css", "ABC.js"};
        // Deriving names refuses nothing: an empty name simply leaves "com.myCompany." and bare
        // extensions. The refusal comes later, in CreateNewWidget, and is tested in refusedNames.
        QTest::newRow("empty name") << "" << "my Company"
                                    << QStringList{"com.myCompany.", "", ".html", ".css", ".js"};
        // Only the blank is dropped, not white space in general, and "&" stays raw in the fields.
        // It becomes a reference when the property list is generated.
        QTest::newRow("tab and case kept") << "Ab\tC&d" << "X.Y"
                                           << QStringList{"com.X.Y.Ab\tC&d", "Ab\tC&d", "Ab\tC&d.html", "Ab\tC&d.css", "Ab\tC&d.js"};
    }
    void derivedNames()
    {
        QFETCH(QString, display);
        QFETCH(QString, company);
        QFETCH(QStringList, expected);
        WizardFields f;
        f.fDisplayName = display;
        f.CompanyText = company;
        // The derived fields do not follow the display name and company by themselves. Whoever
        // changes one of the two has to call UpdateWindow before using the five names.
        WidgetBundle::UpdateWindow(f);
        QCOMPARE(QStringList({f.BundleIdentifiertext, f.BundleNameText, f.htmlpageNameText, f.CSSpageNameText, f.JSpageNameText}),
                 expected);
    }

    // The default texts, byte for byte, and both lists are property lists an XML reader takes.
    void defaultPropertyLists()
    {
        const WizardFields f = WizardFields::initial();
        // The comparison is made on UTF-8 bytes, so a changed indent or line end fails here even
        // when an XML reader would not notice it.
        QCOMPARE(WidgetBundle::CreatepListText(f).toUtf8(), EditorFixture::read(golden("Info.plist")));
        QCOMPARE(WidgetBundle::versionPlistText(f.fDisplayName).toUtf8(), EditorFixture::read(golden("version.plist")));
        QCOMPARE(WidgetBundle::CreatepListText(f).count(QLatin1Char('\n')), 22);
        QCOMPARE(WidgetBundle::versionPlistText(f.fDisplayName).count(QLatin1Char('\n')), 16);
        QVERIFY(WidgetBundle::CreatepListText(f).endsWith(QStringLiteral("</plist>\n")));

        // Matching the golden file does not prove that the file is proper XML, so the text is
        // parsed as well. The element name is compared along with the value: an inset must be an
        // integer, not a string.
        const auto info = readPlist(WidgetBundle::CreatepListText(f).toUtf8());
        QCOMPARE(info.value("CFBundleIdentifier"), qMakePair(QString("string"), QString("com.myCompany.MyWidget")));
        QCOMPARE(info.value("CloseBoxInsetX"), qMakePair(QString("integer"), QString("0")));
        QCOMPARE(info.value("MainHTML"), qMakePair(QString("string"), QString("MyWidget.html")));
        const auto version = readPlist(WidgetBundle::versionPlistText(f.fDisplayName).toUtf8());
        QCOMPARE(version.value("ProjectName"), qMakePair(QString("string"), QString("My Widget")));
        QCOMPARE(version.value("BuildVersion"), qMakePair(QString("string"), QString("21")));
    }

    // Every value is taken as it stands, "&", "<" and ">" written as references, so the list
    // stays well formed and reads back as the text typed.
    void propertyListValues_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("closeX");
        QTest::addColumn<QString>("line6");
        QTest::addColumn<QString>("line16");
        // "Tom & <Jerry>" shows that the ampersand is replaced before or together with the
        // brackets: replacing it last would turn "&lt;" into "&amp;lt;".
        QTest::newRow("reserved characters") << "Tom & <Jerry>" << "A&B" << "7"
                                             << "<string>Tom &amp; &lt;Jerry&gt;</string>" << "<integer>7</integer>";
        // This name tries to close its own string element and add another. Written as references
        // it stays plain text, and the list keeps its number of elements.
        QTest::newRow("markup in the name") << "</string><true/>" << "c" << "12"
                                            << "<string>&lt;/string&gt;&lt;true/&gt;</string>" << "<integer>12</integer>";
        QTest::newRow("empty close box") << "W" << "c" << ""
                                         << "<string>W</string>" << "<integer></integer>";
    }
    void propertyListValues()
    {
        QFETCH(QString, display);
        QFETCH(QString, company);
        QFETCH(QString, closeX);
        QFETCH(QString, line6);
        QFETCH(QString, line16);
        WizardFields f = WizardFields::initial();
        f.fDisplayName = display;
        f.CompanyText = company;
        f.fCloseAtX = closeX;
        // The display name and company were changed after initial() derived its names, so the
        // names are derived again. For the first row the identifier becomes "com.A&B.Tom&<Jerry>",
        // which is read back below in that unescaped form.
        WidgetBundle::UpdateWindow(f);
        const QString text = WidgetBundle::CreatepListText(f);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // A value must not add or swallow a line, because the next two checks find their values by
        // position; at(5) is the sixth line, at(15) the sixteenth.
        QCOMPARE(lines.size(), 23);   // 22 lines, each ended
        QCOMPARE(lines.at(5), line6);
        QCOMPARE(lines.at(15), line16);
        if (closeX.isEmpty())
            return;   // an empty integer is no integer: written as it stands
        const auto info = readPlist(text.toUtf8());
        QCOMPARE(info.value("CFBundleDisplayName").second, display);
        // The bundle name is the display name as typed, blanks included, so both keys are expected
        // to read back as the same text.
        QCOMPARE(info.value("CFBundleName").second, display);
        QCOMPARE(info.value("CFBundleIdentifier").second, f.BundleIdentifiertext);
        QCOMPARE(readPlist(WidgetBundle::versionPlistText(display).toUtf8()).value("ProjectName").second, display);
    }

    // The writers write the fields' texts whole, adding nothing; a blank property-list field
    // gives the generated list, any other is written unchanged.
    void writers_data()
    {
        QTest::addColumn<QString>("plistField");
        QTest::addColumn<bool>("generated");
        QTest::newRow("single space") << " " << true;
        // The test for blank covers carriage returns, line feeds and tabs as well as spaces, so a
        // field the user has merely emptied or pressed Return in still gets the generated list.
        QTest::newRow("blanks and line ends") << " \r\n\t \n" << true;
        // The leading blanks and the closing "\r" must survive: white space is looked at only to
        // decide between the two cases and is never trimmed from an edited list.
        QTest::newRow("edited, white space kept") << "  <plist>mine</plist>\r" << false;
    }
    void writers()
    {
        QFETCH(QString, plistField);
        QFETCH(bool, generated);
        QTemporaryDir dir;
        WizardFields f = WizardFields::initial();
        // The writers put their files straight into this folder, so here it is simply an existing
        // temporary folder and needs no ".wdgt" name.
        f.NewWidget = dir.path();
        f.fMainPLIST = plistField;
        f.fMainJS = QStringLiteral("var a = 1;\r// no line end");
        // A null text still has to give a file, of zero bytes. The script and style sheet are
        // named in the main HTML, and an omitted file would leave a reference to nothing.
        f.fMainCSS = QString();
        WidgetBundle::CreatePlist(f);
        WidgetBundle::CreateVersionPlist(f);
        WidgetBundle::CreateMainHTML(f);
        WidgetBundle::CreateMainCSS(f);
        WidgetBundle::CreateMainJS(f);
        QCOMPARE(entries(dir.path()), QStringList({"Info.plist", "MyWidget.css", "MyWidget.html", "MyWidget.js", "version.plist"}));
        // The expected list is generated again from the same fields, which works because
        // CreatepListText depends on the names and insets and not on what the property-list field
        // holds.
        QCOMPARE(EditorFixture::read(dir.path() + "/Info.plist"),
                 (generated ? WidgetBundle::CreatepListText(f) : plistField).toUtf8());
        QCOMPARE(EditorFixture::read(dir.path() + "/MyWidget.js"), QByteArray("var a = 1;\r// no line end"));
        QCOMPARE(EditorFixture::read(dir.path() + "/MyWidget.css"), QByteArray());
        QCOMPARE(EditorFixture::read(dir.path() + "/MyWidget.html"), WizardTemplates::mainHtml().toUtf8());
    }

    void writerWithoutBundleFolderFails()
    {
        WizardFields f = WizardFields::initial();
        // The initial fields name no bundle folder yet. A writer called directly throws in that
        // case; CreateNewWidget instead answers Created::Failed with a message, as writeFailures
        // shows.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, WidgetBundle::CreatePlist(f));
        // A writer does not create a missing folder. That is left to the caller, so a wrong path
        // ends in an exception and not in files at an unexpected place.
        f.NewWidget = QStringLiteral("/nonexistent-folder-of-the-test/x.wdgt");
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, WidgetBundle::CreateMainJS(f));
    }

    // Reading a side and writing it back unedited leaves the main HTML as it was, however often;
    // the front and back fields start as the template's sections exactly.
    void sectionRoundTrip_data()
    {
        using namespace WidgetBundle;
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("front");   // the sections the html holds
        QTest::addColumn<QString>("back");
        // The sections touch the markers directly, while the tabs and line ends outside them
        // belong to the page. A section read that took in or cut off a neighbouring character
        // would differ from the row's text.
        const auto page = [](const QString& front, const QString& back) {
            return QStringLiteral("<div id=\"front\">\n\t") + QLatin1String(FrontStart) + front + QLatin1String(FrontEnd)
                + QStringLiteral("\t\n</div>\n<div id=\"back\">\n\t") + QLatin1String(BackStart) + back
                + QLatin1String(BackEnd) + QStringLiteral("\t\n</div>\n");
        };
        QTest::newRow("template") << WizardTemplates::mainHtml() << WizardTemplates::frontHtml() << WizardTemplates::backHtml();
        QTest::newRow("no line ends at the markers") << page("<p>a</p>", "<p>b</p>") << "<p>a</p>" << "<p>b</p>";
        // With nothing between the markers the section is an empty text, and reading it still
        // counts as success.
        QTest::newRow("empty sections") << page("", "") << "" << "";
        // Line ends are content: "\r\n", "\r" and "\n" come back as they were, with no conversion
        // and no trimming at either end.
        QTest::newRow("line ends of every kind") << page("\r\n<p>a</p>\r", "\n\n") << "\r\n<p>a</p>\r" << "\n\n";
    }
    void sectionRoundTrip()
    {
        QFETCH(QString, html);
        QFETCH(QString, front);
        QFETCH(QString, back);
        // ScriptedDialogs collects the messages that the code under test shows, so a test can
        // demand the exact texts or, as here at the end, that there were none.
        ScriptedDialogs dialogs;
        WizardFields f = WizardFields::initial();
        // Only the template row can be compared with the initial fields, because the other pages
        // are made up for this test.
        if (html == WizardTemplates::mainHtml()) {
            QCOMPARE(f.FrontHTMLField, front);
            QCOMPARE(f.BackHTMLField, back);
        }
        f.fMainHTML = html;
        // Without this the initial fields would already hold the right texts in the template row,
        // and a read that did nothing would go unnoticed.
        f.FrontHTMLField = f.BackHTMLField = QStringLiteral("stale");
        // Repeating shows drift: if reading kept a line end that writing also adds, the text would
        // grow by one character each round.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(WidgetBundle::GetFrontHtml(f));
            QVERIFY(WidgetBundle::GetBackHtml(f));
            QCOMPARE(f.FrontHTMLField, front);
            QCOMPARE(f.BackHTMLField, back);
            QVERIFY(WidgetBundle::SetFrontHtml(f));
            QVERIFY(WidgetBundle::SetBackHtml(f));
            QCOMPARE(f.fMainHTML, html);
        }
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A section write puts the field's text between the markers as it stands: an empty field
    // leaves the two markers side by side.
    void sectionWrite()
    {
        using namespace WidgetBundle;
        ScriptedDialogs dialogs;
        WizardFields f = WizardFields::initial();
        // A null field counts as an empty one: the old front section is removed, not kept.
        f.FrontHTMLField = QString();
        f.BackHTMLField = QStringLiteral("<p>new back</p>");
        QVERIFY(SetFrontHtml(f));
        QVERIFY(SetBackHtml(f));
        // The tab before the pair and the tab and line feed after it are the template's own text,
        // so this also checks that the write took nothing away outside the markers.
        QVERIFY(f.fMainHTML.contains(QStringLiteral("\t%1%2\t\n").arg(QLatin1String(FrontStart), QLatin1String(FrontEnd))));
        QVERIFY(f.fMainHTML.contains(QStringLiteral("\t%1<p>new back</p>%2\t\n").arg(QLatin1String(BackStart), QLatin1String(BackEnd))));
        QVERIFY(f.fMainHTML.endsWith(QStringLiteral("</html>\n")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A main HTML whose markers are not each there once and in order: every section operation
    // changes nothing and shows its own message.
    void brokenMarkers_data()
    {
        using namespace WidgetBundle;
        QTest::addColumn<QString>("html");
        // Only the front is damaged here, yet the back operations must fail as well: all four
        // markers are checked before any side is touched.
        QTest::newRow("front start missing") << markers("", FrontEnd, BackStart, BackEnd);
        QTest::newRow("back end missing") << markers(FrontStart, FrontEnd, BackStart, "");
        QTest::newRow("front end before start") << markers(FrontEnd, FrontStart, BackStart, BackEnd);
        // The first four markers are in order and could be used, but a fifth makes it unclear
        // where the back section starts, so the page is refused.
        QTest::newRow("back start twice") << markers(FrontStart, FrontEnd, BackStart, BackEnd) + QLatin1String(BackStart);
        // Each pair is complete and in order on its own. The check therefore has to cover the
        // order of the two pairs too, since writing the back would wipe out the front.
        QTest::newRow("front inside back") << markers(BackStart, FrontStart, FrontEnd, BackEnd);
        // Here a section read from its start to its end marker would contain a marker of the other
        // side, and writing it would destroy that side.
        QTest::newRow("sides crossed") << markers(FrontStart, BackStart, FrontEnd, BackEnd);
        QTest::newRow("no markers") << QStringLiteral("<html></html>");
    }
    void brokenMarkers()
    {
        QFETCH(QString, html);
        ScriptedDialogs dialogs;
        WizardFields f = WizardFields::initial();
        f.fMainHTML = html;
        // The copy is taken after the broken page is set, so the comparisons below cover the page
        // and both fields; a failed read must not clear its field either.
        const WizardFields before = f;
        QVERIFY(!WidgetBundle::GetFrontHtml(f));
        QVERIFY(!WidgetBundle::SetFrontHtml(f));
        QVERIFY(!WidgetBundle::GetBackHtml(f));
        QVERIFY(!WidgetBundle::SetBackHtml(f));
        QCOMPARE(f.fMainHTML, before.fMainHTML);
        QCOMPARE(f.FrontHTMLField, before.FrontHTMLField);
        QCOMPARE(f.BackHTMLField, before.BackHTMLField);
        // Reading and writing a side share one message text, so the list holds each text twice, in
        // the order of the four calls.
        QCOMPARE(dialogs.messages, QStringList({"Error in setFrontHtml", "Error in setFrontHtml", "Error in setBackHtml", "Error in setBackHtml"}));
    }

    // A field that holds a marker of its own would leave the main HTML broken: refused.
    void sectionHoldingAMarkerIsRefused()
    {
        ScriptedDialogs dialogs;
        WizardFields f = WizardFields::initial();
        const QString before = f.fMainHTML;
        // The page itself is sound. Writing this front would put a second back start marker into
        // it, after which neither side could be read again, so the write is refused beforehand.
        f.FrontHTMLField = QStringLiteral("<p>x</p>\r") + QLatin1String(WidgetBundle::BackStart);
        QVERIFY(!WidgetBundle::SetFrontHtml(f));
        QCOMPARE(f.fMainHTML, before);
        QCOMPARE(dialogs.messages, QStringList({"Error in setFrontHtml"}));
    }

    // A file name as the relative address the bundle's pages use for it: ordinary names as they
    // are, what means something in an address, in an HTML attribute or in a CSS string
    // percent-encoded, letters beyond ASCII as their UTF-8 bytes.
    void relativeUrl_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("url");
        QTest::newRow("ordinary") << "MyWidget.css" << "MyWidget.css";
        QTest::newRow("unreserved") << "a-b_c.d~E9.js" << "a-b_c.d~E9.js";
        // These characters are left alone because they have no special meaning in the path of an
        // address, in a quoted attribute or in a CSS string.
        QTest::newRow("kept punctuation") << "a!$()*+,=@.js" << "a!$()*+,=@.js";
        QTest::newRow("semicolon") << "Tea;Coffee.css" << "Tea%3BCoffee.css";
        QTest::newRow("query mark") << "Why?.js" << "Why%3F.js";
        QTest::newRow("number sign") << "Clock#2.css" << "Clock%232.css";
        QTest::newRow("percent") << "100%.js" << "100%25.js";
        // The "%" is part of the file's name, not the start of an encoding. Written as "%25" it
        // gives "A%2520B.js", which a browser decodes once to "A%20B.js", the real name.
        QTest::newRow("already encoded stays a name") << "A%20B.js" << "A%2520B.js";
        QTest::newRow("double quote") << "Say\"Hi.js" << "Say%22Hi.js";
        QTest::newRow("apostrophe") << "It's.css" << "It%27s.css";
        QTest::newRow("space") << "Tide Clock.png" << "Tide%20Clock.png";
        QTest::newRow("markup and backslash") << "<b>\\.js" << "%3Cb%3E%5C.js";
        QTest::newRow("character reference") << "Tom&copy.js" << "Tom%26copy.js";
        // Everything before a colon in the first part of an address can be read as a scheme. With
        // "%3A" the text stays a relative file name.
        QTest::newRow("colon: no scheme") << "javascript:x.js" << "javascript%3Ax.js";
        QTest::newRow("slash: no folder") << "a/b.js" << "a%2Fb.js";
        QTest::newRow("tab and line end") << "a\tb\n.js" << "a%09b%0A.js";
        QTest::newRow("brackets and braces") << "[a]{b}|^`.js" << "%5Ba%5D%7Bb%7D%7C%5E%60.js";
        QTest::newRow("accented") << "Café.js" << "Caf%C3%A9.js";
        // U+8A9E takes three bytes in UTF-8, E8 AA 9E, and each is written as its own "%" pair, so
        // one letter becomes nine characters.
        QTest::newRow("other script") << QString(QChar(0x8A9E)) + ".css" << "%E8%AA%9E.css";
        QTest::newRow("no-break space") << QStringLiteral("A\u00A0B.js") << "A%C2%A0B.js";
        // File names on Unix are bytes and need not be UTF-8. Files::fromBytes carries the byte FF
        // through the QString, and the address must give that byte again, not a replacement
        // character.
        QTest::newRow("byte not UTF-8") << Files::fromBytes("x\xFF.js") << "x%FF.js";
    }
    void relativeUrl()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, url);
        QCOMPARE(WidgetBundle::relativeUrlOf(fileName), url);
        // Read back as an address relative to the main HTML, it is valid and names that file in
        // the bundle folder, with no query, fragment or folder of its own.
        const QUrl base = QUrl::fromLocalFile(QStringLiteral("/b/My Widget.wdgt/MyWidget.html"));
        // Strict mode takes the address as it is. The tolerant default would repair a stray "%" or
        // blank and so hide a wrong encoding.
        const QUrl resolved = base.resolved(QUrl(url, QUrl::StrictMode));
        QVERIFY(resolved.isValid() && !resolved.hasQuery() && !resolved.hasFragment());
        // The path is kept encoded for the slash check: decoded, the "%2F" of "a%2Fb.js" could not
        // be told from a real folder separator.
        const QByteArray path = resolved.path(QUrl::FullyEncoded).toLatin1();
        const QByteArray folder = "/b/My%20Widget.wdgt/";
        QVERIFY2(path.startsWith(folder) && !path.mid(folder.size()).contains('/'), path.constData());
        // Bytes are compared, not strings, since the row with FF cannot be expressed as UTF-8
        // text.
        QCOMPARE(QByteArray::fromPercentEncoding(path.mid(folder.size())), Files::toBytes(fileName));
    }

    // The rename changes the references to the style sheet and the script, and nothing else.
    void rename_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("widgetName");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("expectedHtml");
        QTest::addColumn<QString>("expectedName");
        // One reference in a CSS import and one in a script element; arg() fills both "%1" places
        // with the same name.
        const QString refs = QStringLiteral("@import \"%1.css\";\r<script src=\"%1.js\"></script>\r");
        QTest::newRow("template's references") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "My Widget"
                                               << refs.arg("MyWidget") << "MyWidget";
        // A reference counts when a quoted address ends in exactly the old name with ".css" or
        // ".js". Plain text, ".png", ".json" and a longer name such as "XGoodbyeWorld.js" stay,
        // while a folder before the name and a query after it are kept around the new one.
        QTest::newRow("other text kept")
            << "<p>GoodbyeWorld says GoodbyeWorld.css</p><img src=\"GoodbyeWorld.png\"/><a href=\"GoodbyeWorld.json\">"
               "<link href='css/GoodbyeWorld.css?v=2'/><script src=\"XGoodbyeWorld.js\">"
            << "GoodbyeWorld" << "Clock"
            << "<p>GoodbyeWorld says GoodbyeWorld.css</p><img src=\"GoodbyeWorld.png\"/><a href=\"GoodbyeWorld.json\">"
               "<link href='css/Clock.css?v=2'/><script src=\"XGoodbyeWorld.js\">"
            << "Clock";
        // Without its blanks the name is empty, and references to ".css" and ".js" would be
        // useless. Both the page and the remembered name stay, so a later rename still finds the
        // old references.
        QTest::newRow("blanks only: nothing") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "   "
                                             << refs.arg("GoodbyeWorld") << "GoodbyeWorld";
        QTest::newRow("empty: nothing") << refs.arg("MyWidget") << "MyWidget" << ""
                                        << refs.arg("MyWidget") << "MyWidget";
        QTest::newRow("same name") << refs.arg("MyWidget") << "MyWidget" << "My Widget"
                                   << refs.arg("MyWidget") << "MyWidget";
        // The old name is searched literally: as a pattern, its "." would also match "aXb(c)". The
        // new one is inserted literally as well, so "$1" stays, and only the closing backslash is
        // encoded, to "%5C".
        QTest::newRow("pattern characters") << refs.arg("a.b(c)") + refs.arg("aXb(c)") << "a.b(c)" << "New $1 \\"
                                            << refs.arg("New$1%5C") + refs.arg("aXb(c)") << "New$1\\";
        QTest::newRow("backslash and digit: no back reference") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "a\\1"
                                                               << refs.arg("a%5C1") << "a\\1";
        // A name holding characters that mean something in an address is written as an address.
        QTest::newRow("query mark") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "Why?"
                                    << refs.arg("Why%3F") << "Why?";
        QTest::newRow("number sign") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "Clock #2"
                                     << refs.arg("Clock%232") << "Clock#2";
        QTest::newRow("semicolon") << refs.arg("GoodbyeWorld") << "GoodbyeWorld" << "Tea; Coffee"
                                   << refs.arg("Tea%3BCoffee") << "Tea;Coffee";
        // The page holds the old name in encoded form, so the search has to encode it too: the
        // name Say"Hi is found as "Say%22Hi". The new name loses its blank and becomes "100%",
        // written "100%25".
        QTest::newRow("renamed again from an encoded name") << refs.arg("Say%22Hi") << "Say\"Hi" << "100 %"
                                                            << refs.arg("100%25") << "100%";
    }
    void rename()
    {
        QFETCH(QString, html);
        QFETCH(QString, widgetName);
        QFETCH(QString, display);
        QFETCH(QString, expectedHtml);
        QFETCH(QString, expectedName);
        WizardFields f;
        f.fMainHTML = html;
        f.fDisplayName = display;
        // The name is passed in as the one to look for and comes back as the new one. It comes
        // back unencoded, as the file name, so that the next rename can start from it.
        WidgetBundle::ApplyWidgetName(f, widgetName);
        QCOMPARE(f.fMainHTML, expectedHtml);
        QCOMPARE(widgetName, expectedName);
    }

    // The default bundle as the basic Create writes it: exactly eight files, the texts byte for
    // byte, the shipped default pictures, no message.
    void defaultBundle()
    {
        ScriptedDialogs dialogs;
        QTemporaryDir library;
        WizardFields f = basicCreateFields();
        QCOMPARE(WidgetBundle::CreateNewWidget(f, library.path(), shippedSupport()), Created::Written);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(" | ")));
        const QString bundle = f.NewWidget;
        QCOMPARE(bundle, library.path() + "/My Widget.wdgt");
        // The library holds the bundle alone, which also shows that no temporary file or folder
        // was left next to it.
        QCOMPARE(entries(library.path()), QStringList({"My Widget.wdgt"}));
        QCOMPARE(entries(bundle), QStringList({"Default.png", "Default_reverse.png", "Icon.png", "Info.plist",
                                               "MyWidget.css", "MyWidget.html", "MyWidget.js", "version.plist"}));
        for (const char* name : {"Info.plist", "version.plist", "MyWidget.html", "MyWidget.css", "MyWidget.js"}) {
            const QByteArray bytes = EditorFixture::read(bundle + "/" + name);
            // The file's name is given as the message, because otherwise a failure inside the loop
            // would not say which of the five files differs.
            QVERIFY2(bytes == EditorFixture::read(golden(name)), name);
            QVERIFY2(bytes.contains('\n') && !bytes.contains('\r'), name);   // lines end in "\n" alone
        }
        QVERIFY(!EditorFixture::read(bundle + "/MyWidget.html").contains("GoodbyeWorld"));
        QVERIFY(!readPlist(EditorFixture::read(bundle + "/Info.plist")).isEmpty());
        QVERIFY(!readPlist(EditorFixture::read(bundle + "/version.plist")).isEmpty());

        const QByteArray shippedDefault = EditorFixture::read(shippedSupport() + "/Default.png");
        // Two empty reads would compare equal, so the shipped picture is shown to have content
        // before the bundle's pictures are measured against it.
        QVERIFY(!shippedDefault.isEmpty());
        QCOMPARE(EditorFixture::read(bundle + "/Default.png"), shippedDefault);
        // There is one shipped background for both sides: a back picture that was not chosen is
        // filled from Default.png too.
        QCOMPARE(EditorFixture::read(bundle + "/Default_reverse.png"), shippedDefault);
        QCOMPARE(EditorFixture::read(bundle + "/Icon.png"), EditorFixture::read(shippedSupport() + "/Icon.png"));

        // The fields the writer filled stay filled.
        QCOMPARE(f.fMainPLIST, WidgetBundle::CreatepListText(f));
        // The fields had no picture chosen. The writer puts the path it used into them, so the
        // user sees afterwards which pictures went into the bundle.
        QCOMPARE(f.fDefaultBackground, shippedSupport() + "/Default.png");
        QCOMPARE(f.fDefaultBackground1, shippedSupport() + "/Default.png");
        QCOMPARE(f.fDefaultIcon, shippedSupport() + "/Icon.png");
    }

    // Names that are no file names (blank, or too long: the limit's own rows are in
    // nameLengthLimit), and a bundle that is already there: a message, and nothing written or
    // touched.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("exists");
        QTest::newRow("slash") << "My/Widget" << false;
        QTest::newRow("climbing out") << "../../x" << false;
        // A NUL would end the path early for the system's file calls and create a folder called
        // "My", so a name holding one is refused.
        QTest::newRow("NUL") << QStringLiteral("My") + QChar(0) + QStringLiteral("Widget") << false;
        // 84 letters of three bytes are 252 bytes, and ".wdgt" makes 257, over the limit of 255,
        // although the name has only 89 characters.
        QTest::newRow("84 three-byte letters") << QString(QChar(0x8A9E)).repeated(84) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        // The derived names drop only blanks, so a tab would survive as a file name. The refusal
        // therefore looks for any white space, not just for an empty derived name.
        QTest::newRow("white space only") << " \t " << false;
        QTest::newRow("bundle already there") << "Clock" << true;
    }
    void refusedNames()
    {
        QFETCH(QString, display);
        QFETCH(bool, exists);
        ScriptedDialogs dialogs;
        QTemporaryDir library;
        QTemporaryDir support;
        // Both default pictures are present, so the single message expected below can only be
        // about the name or the existing bundle.
        writeFile(support.path() + "/Default.png", TestFiles::png(Qt::blue));
        writeFile(support.path() + "/Icon.png", TestFiles::png(Qt::red));
        if (exists) {
            // The old bundle has just two files with recognisable contents. An overwrite would
            // change them, and a merge would add further files to the tree.
            writeFile(library.path() + "/Clock.wdgt/Info.plist", "mine");
            writeFile(library.path() + "/Clock.wdgt/Default.png", "old picture");
        }
        const QStringList before = TestFiles::tree(library.path());
        // The time is meaningful only when the bundle exists and is compared only then. It shows a
        // file that was rewritten with the same bytes, which a comparison of contents would miss.
        const QDateTime stamp = QFileInfo(library.path() + "/Clock.wdgt/Info.plist").lastModified();
        WizardFields f = WizardFields::initial();
        f.fDisplayName = display;
        WidgetBundle::UpdateWindow(f);
        QCOMPARE(WidgetBundle::CreateNewWidget(f, library.path(), support.path()), Created::Refused);
        QCOMPARE(dialogs.messages, QStringList({exists ? WidgetBundle::bundleExistsMessage("Clock.wdgt") : WidgetBundle::badNameMessage()}));
        QCOMPARE(TestFiles::tree(library.path()), before);
        if (exists) {
            QCOMPARE(EditorFixture::read(library.path() + "/Clock.wdgt/Info.plist"), QByteArray("mine"));
            QCOMPARE(EditorFixture::read(library.path() + "/Clock.wdgt/Default.png"), QByteArray("old picture"));
            QCOMPARE(QFileInfo(library.path() + "/Clock.wdgt/Info.plist").lastModified(), stamp);
        }
        // A refusal comes before the fields are filled in, so the user can correct the name and
        // try again with the property list and pictures still unset.
        QVERIFY(WidgetBundle::isBlank(f.fMainPLIST));
        QCOMPARE(f.fDefaultIcon, QString(WidgetBundle::NoneSelected));
    }

    // Each picture goes straight to its own name: pictures of the same file name, or named like
    // another picture's name in the bundle, all arrive; a link brings its picture, not itself.
    void picturesOfTheSameName()
    {
        ScriptedDialogs dialogs;
        QTemporaryDir library;
        QTemporaryDir pictures;
        // Three different pictures, so that any mix-up between the targets shows in the bytes.
        const QByteArray back = TestFiles::png(Qt::black), front = TestFiles::png(Qt::white), icon = TestFiles::png(Qt::green);
        writeFile(pictures.path() + "/a/picture.png", back);
        writeFile(pictures.path() + "/b/picture.png", front);
        // The icon's source bears the name of the back picture in the bundle. Copying under the
        // source's name and renaming afterwards would overwrite the back picture already there.
        writeFile(pictures.path() + "/c/Default_reverse.png", icon);
        QVERIFY(QFile::link(pictures.path() + "/c/Default_reverse.png", pictures.path() + "/icon-link.png"));
        WizardFields f = WizardFields::initial();
        f.fDefaultBackground1 = pictures.path() + "/a/picture.png";
        f.fDefaultBackground = pictures.path() + "/b/picture.png";
        f.fDefaultIcon = pictures.path() + "/icon-link.png";
        // The support folder does not exist, which is no trouble while all three pictures are
        // chosen: defaults are looked up only for fields left unset.
        QCOMPARE(WidgetBundle::CreateNewWidget(f, library.path(), pictures.path() + "/no-support"), Created::Written);
        const QString bundle = f.NewWidget;
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(" | ")));
        QCOMPARE(EditorFixture::read(bundle + "/Default_reverse.png"), back);
        QCOMPARE(EditorFixture::read(bundle + "/Default.png"), front);
        QCOMPARE(EditorFixture::read(bundle + "/Icon.png"), icon);
        // A link copied as a link would point out of the bundle and break as soon as the bundle is
        // moved or the source removed.
        QVERIFY(!QFileInfo(bundle + "/Icon.png").isSymLink());
        QCOMPARE(entries(bundle).size(), 8);
    }

    // A picture that is not there (or no file) gives its message; the rest is still written.
    void missingPicture_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("path");   // "@" stands for the temporary folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("missing");
        QTest::newRow("back not there") << "back" << "@/gone.png" << WidgetBundle::BackPictureMissing << "Default_reverse.png";
        // The path exists, but a folder is no picture, so testing for mere existence would not be
        // enough.
        QTest::newRow("front is a folder") << "front" << "@" << WidgetBundle::FrontPictureMissing << "Default.png";
        // A relative path is not looked up in the support folder, although an Icon.png lies there,
        // and the default is not used in its place.
        QTest::newRow("icon relative") << "icon" << "Icon.png" << WidgetBundle::IconMissing << "Icon.png";
        // The path is taken untrimmed: with the blank in front it is no longer absolute. The file
        // icon.png does exist in the folder, so trimming the path would make this row fail.
        QTest::newRow("icon with a blank before") << "icon" << " @/icon.png" << WidgetBundle::IconMissing << "Icon.png";
    }
    void missingPicture()
    {
        QFETCH(QString, field);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, missing);
        ScriptedDialogs dialogs;
        QTemporaryDir library;
        QTemporaryDir support;
        writeFile(support.path() + "/Default.png", TestFiles::png(Qt::blue));
        writeFile(support.path() + "/Icon.png", TestFiles::png(Qt::red));
        writeFile(support.path() + "/icon.png", TestFiles::png(Qt::red));
        path.replace(QLatin1Char('@'), support.path());
        WizardFields f = WizardFields::initial();
        (field == "back" ? f.fDefaultBackground1 : field == "front" ? f.fDefaultBackground : f.fDefaultIcon) = path;
        // A missing picture is reported but does not end the writing, so the result is still
        // Written and the message is the only sign of it.
        QCOMPARE(WidgetBundle::CreateNewWidget(f, library.path(), support.path()), Created::Written);
        const QString bundle = f.NewWidget;
        QCOMPARE(bundle, library.path() + "/My Widget.wdgt");
        QCOMPARE(dialogs.messages, QStringList({message}));
        QStringList expected = {"Default.png", "Default_reverse.png", "Icon.png", "Info.plist",
                                "MyWidget.css", "MyWidget.html", "MyWidget.js", "version.plist"};
        expected.removeOne(missing);
        QCOMPARE(entries(bundle), expected);
    }

    // No library, or a file that cannot be written whole: "Error in create new widget", the
    // writing ends there, and no file is left half written.
    void writeFailures()
    {
        QTemporaryDir library;
        QTemporaryDir support;
        writeFile(support.path() + "/Default.png", TestFiles::png(Qt::blue));
        writeFile(support.path() + "/Icon.png", TestFiles::png(Qt::red));
        {
            // Each part has its own dialogs and fields, so that the messages of the first attempt
            // do not count in the second.
            ScriptedDialogs dialogs;
            WizardFields f = WizardFields::initial();
            QCOMPARE(WidgetBundle::CreateNewWidget(f, QString(), support.path()), Created::Failed);
            QCOMPARE(dialogs.messages, QStringList({"Error in create new widget"}));
        }
        {
            ScriptedDialogs dialogs;
            WizardFields f = WizardFields::initial();
            // This guards the premise of the limit below. Should the template ever shrink under
            // 1500 bytes, the test says so here and does not fail later for an unclear reason.
            QVERIFY(WizardTemplates::mainHtml().toUtf8().size() > 1500);
            Created created = Created::Written;
            {
                // The limit lives only in this inner block, so it is in force for the one call and
                // not for the checks and the test's own output after it.
                FileSizeLimit limit(1500);   // the pictures and the property lists fit, the main HTML does not
                created = WidgetBundle::CreateNewWidget(f, library.path(), support.path());
            }
            QCOMPARE(created, Created::Failed);
            QCOMPARE(dialogs.messages, QStringList({"Error in create new widget"}));
            // The folder was already made when the writing failed, and the field names it, so what
            // was written can still be found.
            QCOMPARE(f.NewWidget, library.path() + "/My Widget.wdgt");
            // This fixes the order of writing: pictures and property lists come before the main
            // HTML, style sheet and script after it. The main HTML is absent altogether, not cut
            // off at 1500 bytes.
            QCOMPARE(entries(f.NewWidget), QStringList({"Default.png", "Default_reverse.png", "Icon.png", "Info.plist", "version.plist"}));
            QCOMPARE(EditorFixture::read(f.NewWidget + "/Info.plist"), WidgetBundle::CreatepListText(f).toUtf8());
        }
    }

    // The limit of a name is 255 bytes of UTF-8, and the bundle folder's name, the display name
    // as typed (blanks included) with ".wdgt", is the longest name made from it: at the limit the
    // bundle is written whole under its own names, one byte over it is refused with nothing
    // written.
    void nameLengthLimit_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("page");   // the page files' name without extension; "" when refused
        // 83 letters of three bytes are 249 bytes. With ".wdgt" that leaves room for exactly one
        // more byte, which the rows with "w" and "ww" use and exceed.
        const QString wide = QString(QChar(0x8A9E)).repeated(83);
        QTest::newRow("250 letters") << QString(250, 'w') << QString(250, 'w');
        QTest::newRow("251 letters") << QString(251, 'w') << "";
        QTest::newRow("83 three-byte letters and a letter") << wide + "w" << wide + "w";
        QTest::newRow("83 three-byte letters and two letters") << wide + "ww" << "";
        // 249 letters, a blank and ".wdgt" make 255 bytes. The blank counts for the folder's name
        // but is dropped from the page files, whose name has 249 letters.
        QTest::newRow("249 letters and a blank") << QString(100, 'w') + " " + QString(149, 'w') << QString(249, 'w');
        // The page files would fit easily, 246 letters and ".html" being 251 bytes, but the
        // folder's name keeps its five blanks and comes to 256, so the bundle is refused.
        QTest::newRow("246 letters and 5 blanks") << QString(123, 'w') + "     " + QString(123, 'w') << "";
    }
    void nameLengthLimit()
    {
        QFETCH(QString, display);
        QFETCH(QString, page);
        ScriptedDialogs dialogs;
        QTemporaryDir library;
        WizardFields f = basicCreateFields();
        f.fDisplayName = display;
        WidgetBundle::UpdateWindow(f);
        // basicCreateFields has already renamed the references once, to "MyWidget", so the second
        // rename has to start from that name to find them.
        QString widgetName = QStringLiteral("MyWidget");
        WidgetBundle::ApplyWidgetName(f, widgetName);
        // A check of the rows themselves: each must lie exactly at the limit or one byte over it,
        // or the test would prove nothing about the border.
        QCOMPARE(Files::toBytes(display + ".wdgt").size(), page.isEmpty() ? 256 : 255);

        const Created created = WidgetBundle::CreateNewWidget(f, library.path(), shippedSupport());
        if (page.isEmpty()) {
            QCOMPARE(created, Created::Refused);
            QCOMPARE(dialogs.messages, QStringList({WidgetBundle::badNameMessage()}));
            QCOMPARE(entries(library.path()), QStringList());
            // The field is filled only once the name has been accepted, so after a refusal it does
            // not point to a folder that was never made.
            QVERIFY(f.NewWidget.isEmpty());
            return;
        }
        QCOMPARE(created, Created::Written);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(" | ")));
        QCOMPARE(f.NewWidget, library.path() + "/" + display + ".wdgt");
        QStringList expected = {"Default.png", "Default_reverse.png", "Icon.png", "Info.plist", "version.plist",
                                page + ".html", page + ".css", page + ".js"};
        // The place of the page files among the others depends on the row's letters, so both lists
        // are sorted the same way before they are compared.
        expected.sort();
        QStringList written = entries(f.NewWidget);
        written.sort();
        QCOMPARE(written, expected);
        const QString html = QString::fromUtf8(EditorFixture::read(f.NewWidget + "/" + page + ".html"));
        // The reference in the page is compared in encoded form: a name of 83 wide letters is far
        // longer there than on disk, and the limit of 255 bytes does not apply to it.
        QVERIFY(html.contains("\"" + WidgetBundle::relativeUrlOf(page + ".css") + "\""));
        QCOMPARE(EditorFixture::read(f.NewWidget + "/" + page + ".js"), WizardTemplates::mainJs().toUtf8());
    }
};

QB_REGISTER_TEST(WidgetBundleTest)
#include "WidgetBundleTest.moc"
