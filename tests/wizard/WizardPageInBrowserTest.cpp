// The widget the wizard writes works as a plain web page: loaded in a headless browser (when
// one is installed) from the main HTML its Info.plist names, it raises no script error, takes
// its style sheet, flips to its back and front, saves its choice and fades its info button, all
// without a widget host.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "platform/Command.h"

#include <QFocusEvent>
#include <QUrl>
#include <QXmlStreamReader>

using namespace WizardDriver;

namespace {

bool haveChromium()
{
    return Command::run(QStringLiteral("command -v chromium >/dev/null 2>&1")) == 0;
}

// A word for the shell, whatever it holds.
QString shellQuoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

// Loads a page in headless Chromium; answers what the browser logged (console messages and
// script errors), and leaves the page's DOM after loading in `dom`.
QString openInChromium(const EditorFixture& f, const QString& page, QString* dom = nullptr)
{
    const QString log = f.root() + "/browser.log";
    const QString out = f.root() + "/browser.dom";
    QFile::remove(log);
    QFile::remove(out);
    const QString line = QStringLiteral(
        "timeout 120 chromium --headless=new --no-sandbox --disable-gpu --no-first-run --disable-quic "
        "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=%1 "
        "--enable-logging=stderr --v=0 --virtual-time-budget=3000 --dump-dom %2 >%3 2>%4")
                             .arg(shellQuoted(f.root() + "/browser-profile"),
                                 shellQuoted(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded)),
                                 shellQuoted(out), shellQuoted(log));
    Command::run(line);
    if (dom)
        *dom = QString::fromUtf8(EditorFixture::read(out));
    return QString::fromUtf8(EditorFixture::read(log));
}

// The lines of what the browser logged that hold a text, one a line.
QString linesWith(const QString& log, const QString& text)
{
    QStringList found;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(text))
            found += line;
    }
    return found.join(QLatin1Char('\n'));
}

// The script errors in what the browser logged, one a line.
QString uncaughtErrors(const QString& log)
{
    return linesWith(log, QStringLiteral("Uncaught"));
}

// A copy of the main HTML beside it, which once loaded tells whether its style sheet hid the
// back, then drives the page and reports what it shows: "PROBE none Goodbye, World! block".
QString probeInChromium(const EditorFixture& f, const QString& bundle, const QString& mainHtml)
{
    QString page = QString::fromUtf8(EditorFixture::read(bundle + "/" + mainHtml));
    page.replace(QStringLiteral("</body>"),
        QStringLiteral("<script>window.addEventListener('load', function () {"
                       " var hidden = getComputedStyle(document.getElementById('back')).display;"
                       " setTimeout(function () {"
                       " showPrefs(); changeWorld({value: '2'}); hidePrefs(); mousemove(); enterflip();"
                       " exitflip(); mouseexit(); setTimeout(function () { console.log('PROBE ' + hidden + ' ' +"
                       " document.getElementById('worldText').innerText + ' ' +"
                       " document.getElementById('front').style.display); }, 700); }, 10); });</script></body>"));
    QFile probe(bundle + "/probe.html");
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("probe not written");
    probe.write(page.toUtf8());
    probe.close();
    const QString log = openInChromium(f, probe.fileName());
    probe.remove();
    return log;
}

// The string value of a key in a property list's top dictionary.
QString plistString(const QByteArray& bytes, const QString& wanted)
{
    QXmlStreamReader xml(bytes);
    QString key;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        if (element == QLatin1String("key"))
            key = xml.readElementText();
        else if (element == QLatin1String("string") && key == wanted)
            return xml.readElementText();
    }
    return {};
}

} // namespace

class WizardPageInBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { discardWizard(); }

    void defaultWidgetRunsInABrowser()
    {
        if (!haveChromium())
            QSKIP("No chromium on this machine: `make test` installs it (Debian's package chromium)");
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        push(wizard, "PushButton4");
        const QString bundle = f.personalWidgets() + "/My Widget.wdgt";
        QVERIFY(QFileInfo::exists(bundle + "/MyWidget.html"));

        const QString output = probeInChromium(f, bundle, QStringLiteral("MyWidget.html"));
        QVERIFY2(!output.contains(QStringLiteral("Uncaught")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PROBE none Goodbye, World! block")), qPrintable(output));
    }

    // Walked to the last page, back to the name page, renamed there, and created: the bundle's
    // Info.plist names its main HTML, which opens and runs with the renamed style sheet and
    // script; no file of the bundle holds a carriage return.
    void walkedAndRenamedWidgetOpensFromItsMainHtml_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("basic Create on the name page") << false;
        QTest::newRow("advanced Create after walking on again") << true;
    }

    void walkedAndRenamedWidgetOpensFromItsMainHtml()
    {
        QFETCH(bool, advanced);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        for (int i = 0; i < 11; ++i)
            push(wizard, "nextbutton");
        QCOMPARE(wizard->page(), 11);
        for (int i = 0; i < 8; ++i)
            push(wizard, "Backbutton");
        QCOMPARE(wizard->page(), 3);
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"));
        name->setText(QStringLiteral("Tide Clock"));
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(name, &left);
        if (advanced) {
            for (int i = 0; i < 8; ++i)
                push(wizard, "nextbutton");
            QCOMPARE(caption(wizard, "nextbutton"), QStringLiteral("Create"));
            push(wizard, "nextbutton");
        } else {
            push(wizard, "PushButton4");
        }
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));

        const QString bundle = f.personalWidgets() + "/Tide Clock.wdgt";
        const QByteArray info = EditorFixture::read(bundle + "/Info.plist");
        const QString mainHtml = plistString(info, QStringLiteral("MainHTML"));
        QCOMPARE(mainHtml, QStringLiteral("TideClock.html"));
        QCOMPARE(plistString(info, QStringLiteral("CFBundleName")), QStringLiteral("Tide Clock"));
        QCOMPARE(plistString(info, QStringLiteral("CFBundleIdentifier")), QStringLiteral("com.myCompany.TideClock"));
        for (const QString& file : {QStringLiteral("Info.plist"), QStringLiteral("version.plist"), mainHtml,
                 QStringLiteral("TideClock.css"), QStringLiteral("TideClock.js")}) {
            const QByteArray bytes = EditorFixture::read(bundle + "/" + file);
            QVERIFY2(!bytes.isEmpty(), qPrintable(file));
            QVERIFY2(!bytes.contains('\r'), qPrintable(file));
        }

        if (!haveChromium())
            QSKIP("No chromium on this machine: `make test` installs it (Debian's package chromium)");
        QString dom;
        const QString opened = openInChromium(f, bundle + "/" + mainHtml, &dom);
        QVERIFY2(!opened.contains(QStringLiteral("Uncaught")), qPrintable(opened));
        QVERIFY2(dom.contains(QStringLiteral("id=\"worldText\"")), qPrintable(dom));
        QVERIFY2(dom.contains(QStringLiteral(">Done</button>")), qPrintable(dom));   // the page's own script ran
        const QString probed = probeInChromium(f, bundle, mainHtml);
        QVERIFY2(!probed.contains(QStringLiteral("Uncaught")), qPrintable(probed));
        QVERIFY2(probed.contains(QStringLiteral("PROBE none Goodbye, World! block")), qPrintable(probed));
    }

    // A display name holding characters that mean something in a web address or in the page's
    // markup: the files keep their names (the Info.plist names the main HTML as a plain file
    // name), and the page opened in the browser still loads its own style sheet (the back is
    // hidden by it) and script.
    void nameWithAddressCharactersRunsInABrowser_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("page");   // the page files' name without extension
        QTest::newRow("query mark") << "Why?" << "Why?";
        QTest::newRow("number sign") << "Clock #2" << "Clock#2";
        QTest::newRow("percent") << "100 %" << "100%";
        QTest::newRow("percent and digits") << "Ratio%41" << "Ratio%41";
        QTest::newRow("double quote") << "Say \"Hi\"" << "Say\"Hi\"";
        QTest::newRow("apostrophe") << "It's" << "It's";
        QTest::newRow("character reference") << "Tom&copy" << "Tom&copy";
        QTest::newRow("space and accent") << "Café Clock" << "CaféClock";
        QTest::newRow("no-break space") << QStringLiteral("Tide\u00A0Clock") << QStringLiteral("Tide\u00A0Clock");
        QTest::newRow("semicolon") << "Tea; Coffee" << "Tea;Coffee";
        // Every printable ASCII punctuation mark a name may hold (all but "/").
        QTest::newRow("every punctuation mark") << "Mark !\"#$%&'()*+,-.:;<=>?@[\\]^_`{|}~ End"
                                                << "Mark!\"#$%&'()*+,-.:;<=>?@[\\]^_`{|}~End";
    }

    void nameWithAddressCharactersRunsInABrowser()
    {
        QFETCH(QString, display);
        QFETCH(QString, page);
        if (!haveChromium())
            QSKIP("No chromium on this machine: `make test` installs it (Debian's package chromium)");
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        typeInto(wizard, "fDisplayName", display);
        QCOMPARE(line(wizard, "fDisplayName"), display);
        push(wizard, "PushButton4");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));

        const QString bundle = f.personalWidgets() + "/" + display + ".wdgt";
        const QString mainHtml = plistString(EditorFixture::read(bundle + "/Info.plist"), QStringLiteral("MainHTML"));
        QCOMPARE(mainHtml, page + ".html");
        for (const QString& extension : {QStringLiteral(".html"), QStringLiteral(".css"), QStringLiteral(".js")})
            QVERIFY2(QFileInfo::exists(bundle + "/" + page + extension), qPrintable(page + extension));

        QString dom;
        const QString opened = openInChromium(f, bundle + "/" + mainHtml, &dom);
        QVERIFY2(uncaughtErrors(opened).isEmpty(), qPrintable(uncaughtErrors(opened)));
        QVERIFY2(dom.contains(QStringLiteral(">Done</button>")), qPrintable(dom));   // the page's own script ran
        const QString probed = probeInChromium(f, bundle, mainHtml);
        QVERIFY2(uncaughtErrors(probed).isEmpty(), qPrintable(uncaughtErrors(probed)));
        // "none": the style sheet hid the back.
        QVERIFY2(probed.contains(QStringLiteral("PROBE none Goodbye, World! block")),
                 qPrintable(linesWith(probed, QStringLiteral("PROBE"))));
    }
};

QB_REGISTER_TEST(WizardPageInBrowserTest)
#include "WizardPageInBrowserTest.moc"
