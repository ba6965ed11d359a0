// Opening with the system: the widget's page, and which addresses are opened at all.
#include "support/TestRegistry.h"

#include "platform/Failure.h"
#include "platform/OpenWith.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// mainHtml goes into the XML unescaped, so it must not contain characters such as & or <.
QByteArray plist(const QByteArray& mainHtml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.widget.clock</string>\n"
           "\t<key>MainHTML</key>\n\t<string>" + mainHtml + "</string>\n"
           "\t<key>Width</key>\n\t<integer>200</integer>\n"
           "</dict>\n</plist>\n";
}

} // namespace

// The tests judge OpenWith by what it adds to record_: one text per opening, made of the kind, a
// colon and the target. A call that is refused must add nothing.
class OpenWithTest : public QObject {
    Q_OBJECT

private:
    QStringList record_;

private slots:
    // Runs before each data row too, so the rows can count entries from zero.
    void init()
    {
        record_.clear();
        OpenWith::setRecorder(&record_);
    }

    void cleanup()
    {
        // Takes back the pointer to record_, which belongs to this test object.
        OpenWith::setRecorder(nullptr);
    }

    // The order of choice: MainHTML if it names an existing file inside the bundle, then the first
    // top-level file with an html ending in either case, then the bundle itself.
    void widgetPage_data()
    {
        QTest::addColumn<QStringList>("files");          // "name=content"; a name ending in "/" is a folder
        QTest::addColumn<QString>("expected");           // relative to the bundle; "" for the bundle itself
        // a.html would come first by name, so this row passes only if MainHTML is really read.
        QTest::newRow("MainHTML names the page")
            << QStringList{"Info.plist=" + plist("Clock.html"), "Clock.html=x", "a.html=x"} << "Clock.html";
        QTest::newRow("MainHTML in a folder")
            << QStringList{"Info.plist=" + plist("pages/main.html"), "pages/", "pages/main.html=x", "a.html=x"} << "pages/main.html";
        QTest::newRow("MainHTML names a missing file: first page")
            << QStringList{"Info.plist=" + plist("Gone.html"), "b.html=x", "A.HTML=x"} << "A.HTML";
        QTest::newRow("MainHTML outside the bundle: first page")
            << QStringList{"Info.plist=" + plist("../outside.html"), "z.html=x"} << "z.html";
        QTest::newRow("MainHTML absolute: first page")
            << QStringList{"Info.plist=" + plist("/etc/hostname"), "z.html=x"} << "z.html";
        // beta.html is written first, yet Alpha.Html is expected: the order is by name, not by
        // creation.
        QTest::newRow("no Info.plist: first page in entry order")
            << QStringList{"main.js=x", "beta.html=x", "Alpha.Html=x"} << "Alpha.Html";
        // The XML breaks off inside a key; that must lead to the fallback, not to a failure.
        QTest::newRow("broken Info.plist: first page")
            << QStringList{"Info.plist=<plist><dict><key>MainHTML", "page.html=x"} << "page.html";
        QTest::newRow("a folder named .html is no page")
            << QStringList{"a.html/", "b.html=x"} << "b.html";
        QTest::newRow("pages below the top level do not count")
            << QStringList{"sub/", "sub/page.html=x", "readme.txt=x"} << "";
        QTest::newRow("empty bundle") << QStringList{} << "";
    }

    void widgetPage()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString bundle = dir.filePath("Clock.wdgt");
        QVERIFY(QDir().mkpath(bundle));
        // The row with "../outside.html" needs this file to exist, so that it is turned down for
        // its place and not because it is missing.
        QFile outside(dir.filePath("outside.html"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        for (const QString& entry : files) {
            // Text before the first "="; a folder entry has none and comes back whole.
            const QString name = entry.section('=', 0, 0);
            if (name.endsWith('/')) {
                QVERIFY(QDir(bundle).mkpath(name));
                continue;
            }
            QFile file(bundle + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Takes everything after the first "=", including later ones, which the plist text is
            // full of. The file is closed at the end of the loop step, so its content is on disk
            // before widgetPage looks.
            file.write(entry.section('=', 1).toUtf8());
        }
        const QString page = expected.isEmpty() ? bundle : bundle + '/' + expected;
        QCOMPARE(OpenWith::widgetPage(bundle), page);
        OpenWith::widget(bundle);
        // Exactly one entry after both calls: asking for the page records nothing, opening it
        // does.
        QCOMPARE(record_, QStringList{"widget:" + page});
    }

    void documentsAndFolders()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("page.html"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        OpenWith::document(dir.filePath("page.html"));
        OpenWith::folder(dir.path());
        QCOMPARE(record_, (QStringList{"document:" + dir.filePath("page.html"), "folder:" + dir.path()}));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, OpenWith::document(dir.filePath("missing.html")));
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, OpenWith::folder(dir.filePath("missing")));
        // The path exists but is a file, and a widget has to be a folder.
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, OpenWith::widget(dir.filePath("page.html")));
        // Still the two entries from above, so the three failures left no trace.
        QCOMPARE(record_.size(), 2);
    }

    // The rows that open are http and https with a host, and mailto with an address.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.example.com/download.dmg" << true;
        QTest::newRow("https with port and query") << "https://example.com:8443/a?b=c" << true;
        QTest::newRow("scheme in capitals") << "HTTP://example.com/" << true;
        QTest::newRow("mailto") << "mailto:support@example.com" << true;
        // The third slash ends an empty host, so /etc/passwd is the path.
        QTest::newRow("http without host") << "http:///etc/passwd" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.com/file" << false;
        // QUrl takes this as a relative path, with no scheme and no host.
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("mailto without address") << "mailto:" << false;
        QTest::newRow("custom scheme") << "x-quillbox://run" << false;
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QCOMPARE(OpenWith::url(QUrl(address)), opened);
        QCOMPARE(record_.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(record_.first(), "url:" + QUrl(address).toString());
    }
};

QB_REGISTER_TEST(OpenWithTest)
#include "OpenWithTest.moc"
