// The update reply's reader and its judgement of versions, without a window.
#include "support/TestRegistry.h"

#include "services/UpdateReply.h"

#include <QTest>

class UpdateReplyTest : public QObject {
    Q_OBJECT

private slots:
    void stripTags_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "<version>3.1.0</version>" << "version" << "3.1.0";
        QTest::newRow("white space trimmed") << "<version>\r\n  3.1.0 \t</version>" << "version" << "3.1.0";
        QTest::newRow("absent") << "<OSX>x</OSX>" << "version" << "";
        QTest::newRow("not the beta's element") << "<beta version>2.0</beta version>" << "version" << "";
        QTest::newRow("beta element") << "<version>1</version><beta version>2.0 beta 1</beta version>" << "beta version"
                                      << "2.0 beta 1";
        QTest::newRow("twice: the first") << "<version>1.0</version><version>2.0</version>" << "version" << "1.0";
        QTest::newRow("unclosed: to the end") << "x<changes> fixed\r\nmore  " << "changes" << "fixed\r\nmore";
        QTest::newRow("unclosed: to the next opening") << "<changes>one<changes>two</changes>" << "changes" << "one";
        QTest::newRow("closing before opening is ignored") << "</URL><URL>http://a.example/</URL>" << "URL"
                                                           << "http://a.example/";
        QTest::newRow("case ignored") << "<Version>3.0</VERSION>" << "version" << "3.0";
        QTest::newRow("markup inside kept as text") << "<changes><b>bold</b> &amp;</changes>" << "changes"
                                                    << "<b>bold</b> &amp;";
        QTest::newRow("empty element") << "<OSX></OSX>" << "OSX" << "";
        QTest::newRow("empty reply") << "" << "version" << "";
    }

    void stripTags()
    {
        QFETCH(QString, data);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(UpdateReply::StripTags(data, name), value);
    }

    void readsTheEightValues()
    {
        const QString reply = QStringLiteral(
            "<html><version>3.1.0</version><OSX>http://example.com/q.dmg</OSX><URL>http://example.com/</URL>"
            "<changes>Faster.</changes><beta version>3.2.0 beta 4</beta version><beta OSX>http://example.com/b.dmg</beta OSX>"
            "<beta URL>http://example.com/beta</beta URL><beta changes>New wizard.</beta changes></html>");
        const UpdateReply::Values values = UpdateReply::read(reply);
        QCOMPARE(values.VersionData, QStringLiteral("3.1.0"));
        QCOMPARE(values.DownloadURL, QStringLiteral("http://example.com/q.dmg"));
        QCOMPARE(values.httpURL, QStringLiteral("http://example.com/"));
        QCOMPARE(values.ChangesData, QStringLiteral("Faster."));
        QCOMPARE(values.bVersionData, QStringLiteral("3.2.0 beta 4"));
        QCOMPARE(values.bDownloadURL, QStringLiteral("http://example.com/b.dmg"));
        QCOMPARE(values.bhttpURL, QStringLiteral("http://example.com/beta"));
        QCOMPARE(values.bChangesData, QStringLiteral("New wizard."));
    }

    void fields()
    {
        QCOMPARE(UpdateReply::field(QStringLiteral("1.2.5  Beta 2"), 3), QStringLiteral("5  Beta 2"));
        QCOMPARE(UpdateReply::field(QStringLiteral("1.2"), 3), QString());
        QCOMPARE(UpdateReply::betaNumber(QStringLiteral("1.2.5  Beta 2")), QStringLiteral("2"));
        QCOMPARE(UpdateReply::betaNumber(QStringLiteral("1.2.5 beta 3")), QStringLiteral("3"));
        QCOMPARE(UpdateReply::betaNumber(QStringLiteral("1.2.5")), QString());
        QCOMPARE(UpdateReply::runningVersion(QStringLiteral("3.0.0 ")), QStringLiteral("3.0.0"));
    }

    // The running version against the same text offered as the released and as the beta version.
    void versionTests_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("releaseNewer");
        QTest::addColumn<bool>("betaNewer");
        QTest::newRow("same") << "1.2.5" << "1.2.5" << false << false;
        // A beta version must carry a beta number; its number decides only between betas of one
        // version, and a beta of a later version is newer whatever its number.
        QTest::newRow("third number up") << "1.2.5" << "1.2.6" << true << false;
        QTest::newRow("minor up, third down") << "1.2.5" << "1.3.0" << true << false;
        QTest::newRow("10 above 9") << "1.9.0" << "1.10.0" << true << false;
        QTest::newRow("major up") << "1.9.9" << "2.0.0" << true << false;
        QTest::newRow("final told of a later final as beta") << "3.0.0" << "3.0.1" << true << false;
        QTest::newRow("older") << "1.10.0" << "1.9.9" << false << false;
        QTest::newRow("leading zeros") << "1.2.5" << "01.02.05" << false << false;
        QTest::newRow("long numbers") << "1.2.99999999999999999998" << "1.2.99999999999999999999" << true << false;
        QTest::newRow("final below its own betas") << "1.2.5" << "1.2.5 beta 2" << true << true;
        QTest::newRow("final told of a later beta") << "3.0.0" << "3.0.1 beta 1" << true << true;
        QTest::newRow("same beta") << "1.2.5  Beta 2" << "1.2.5 beta 2" << false << false;
        QTest::newRow("later beta") << "1.2.5  Beta 2" << "1.2.5 beta 3" << true << true;
        QTest::newRow("beta 10 above beta 9") << "1.2.5  Beta 9" << "1.2.5 beta 10" << true << true;
        QTest::newRow("final of the running beta's number") << "1.2.5  Beta 2" << "1.2.5" << false << false;
        QTest::newRow("later minor, higher beta number") << "1.2.5  Beta 3" << "1.3.0 beta 4" << true << true;
        QTest::newRow("later minor, lower beta number") << "1.2.5  Beta 3" << "1.3.0 beta 1" << true << true;
        QTest::newRow("later minor, same beta number") << "1.2.5  Beta 3" << "1.3.0 beta 3" << true << true;
        QTest::newRow("later third, lower beta number") << "1.2.5  Beta 3" << "1.2.6 beta 1" << true << true;
        QTest::newRow("later major, beta 10 against beta 9") << "1.9.9  Beta 10" << "2.0.0 beta 9" << true << true;
        QTest::newRow("earlier version, higher beta number") << "1.3.0  Beta 1" << "1.2.5 beta 3" << false << false;
        QTest::newRow("same version, lower beta number") << "1.2.5  Beta 3" << "1.2.5 beta 1" << false << false;
        QTest::newRow("running beta told of a later final") << "1.2.5  Beta 3" << "1.3.0" << true << false;
        QTest::newRow("not a version offered") << "1.2.5" << "soon" << false << false;
        QTest::newRow("empty offered") << "1.2.5" << "" << false << false;
        QTest::newRow("beta without a number") << "1.2.5" << "1.2.6 beta x" << false << false;
    }

    void versionTests()
    {
        QFETCH(QString, running);
        QFETCH(QString, offered);
        QFETCH(bool, releaseNewer);
        QFETCH(bool, betaNewer);
        QCOMPARE(UpdateReply::releaseIsNewer(running, offered), releaseNewer);
        QCOMPARE(UpdateReply::betaIsNewer(running, offered), betaNewer);
        if (releaseNewer)   // never both ways
            QVERIFY(!UpdateReply::releaseIsNewer(offered, running));
    }

    void resultMessage_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("betaVersion");
        QTest::addColumn<QString>("message");
        const QString release = QStringLiteral("A new released version is available");
        const QString beta = QStringLiteral("A new beta version is available");
        const QString upToDate = QStringLiteral("You are up to date");
        QTest::newRow("release") << "1.2.5" << "1.2.6" << "1.2.5" << release;
        QTest::newRow("beta") << "1.2.5" << "1.2.5" << "1.2.6 beta 1" << beta;
        QTest::newRow("both") << "1.2.5" << "1.3.0" << "1.4.0 beta 1" << release + QChar(13) + QStringLiteral("and ") + beta;
        QTest::newRow("up to date") << "1.2.5" << "1.2.5" << "" << upToDate;
        QTest::newRow("release, the beta names the same final") << "1.2.5" << "1.2.6" << "1.2.6" << release;
        QTest::newRow("up to date, the beta names a later final") << "3.0.0" << "3.0.0" << "3.0.1" << upToDate;
        QTest::newRow("final told of its own beta") << "1.2.5" << "1.2.5" << "1.2.5 beta 2" << beta;
        QTest::newRow("running beta, same beta") << "1.2.5  Beta 2" << "1.2.5" << "1.2.5 beta 2" << upToDate;
        QTest::newRow("running beta, a later version's first beta") << "1.2.5  Beta 3" << "1.2.5" << "1.3.0 beta 1" << beta;
        QTest::newRow("no released version, a beta") << "1.2.5" << "" << "9.0.0 beta 1" << "";
    }

    void resultMessage()
    {
        QFETCH(QString, running);
        QFETCH(QString, version);
        QFETCH(QString, betaVersion);
        QFETCH(QString, message);
        UpdateReply::Values values;
        values.VersionData = version;
        values.bVersionData = betaVersion;
        QCOMPARE(UpdateReply::resultMessage(running, values), message);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://www.example.com/download/q.dmg" << true;
        QTest::newRow("https with port") << "https://example.com:8443/x?y=1" << true;
        QTest::newRow("upper-case scheme") << "HTTP://example.com/" << true;
        QTest::newRow("no host") << "http:///etc/passwd" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mailto") << "mailto:someone@example.com" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/download" << false;
        QTest::newRow("command-like") << "x-terminal:rm -rf ~" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank inside") << "http://exa mple.com/" << false;
    }

    void webAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(UpdateReply::isWebAddress(address), web);
    }
};

QB_REGISTER_TEST(UpdateReplyTest)
#include "UpdateReplyTest.moc"
