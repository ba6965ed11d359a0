// The widget the basic Create writes works as a plain web page: loaded in a headless browser
// (when one is installed) it raises no script error, flips to its back and front, saves its
// choice and fades its info button, all without a widget host.
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "platform/Command.h"

#include <QUrl>

using namespace WizardDriver;

class WizardPageInBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { discardWizard(); }

    void defaultWidgetRunsInABrowser()
    {
        if (Command::run(QStringLiteral("command -v chromium >/dev/null 2>&1")) != 0)
            QSKIP("No chromium on this machine");
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        showPage(wizard, 3);
        push(wizard, "PushButton4");
        const QString bundle = f.personalWidgets() + "/My Widget.wdgt";
        QString page = QString::fromUtf8(EditorFixture::read(bundle + "/MyWidget.html"));
        QVERIFY(!page.isEmpty());

        // A copy of the page that drives it once loaded and reports what it shows.
        page.replace(QStringLiteral("</body>"),
            QStringLiteral("<script>window.addEventListener('load', function () { setTimeout(function () {"
                           " showPrefs(); changeWorld({value: '2'}); hidePrefs(); mousemove(); enterflip();"
                           " exitflip(); mouseexit(); setTimeout(function () { console.log('PROBE ' +"
                           " document.getElementById('worldText').innerText + ' ' +"
                           " document.getElementById('front').style.display); }, 700); }, 10); });</script></body>"));
        QFile probe(bundle + "/probe.html");
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.write(page.toUtf8());
        probe.close();

        const QString log = f.root() + "/browser.log";
        const QString line = QStringLiteral(
            "timeout 120 chromium --headless=new --no-sandbox --disable-gpu --no-first-run --disable-quic "
            "--disable-background-networking --disable-component-update --disable-sync --user-data-dir='%1' "
            "--enable-logging=stderr --v=0 --virtual-time-budget=3000 --dump-dom '%2' >/dev/null 2>'%3'")
                                 .arg(f.root() + "/browser-profile",
                                     QUrl::fromLocalFile(probe.fileName()).toString(QUrl::FullyEncoded), log);
        Command::run(line);
        const QString output = QString::fromUtf8(EditorFixture::read(log));
        QVERIFY2(!output.contains(QStringLiteral("Uncaught")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PROBE Goodbye, World! block")), qPrintable(output));
    }
};

QB_REGISTER_TEST(WizardPageInBrowserTest)
#include "WizardPageInBrowserTest.moc"
