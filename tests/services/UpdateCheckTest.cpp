// The update check as the Help menu starts it, against a real server on 127.0.0.1: the request
// on the wire, the window's messages, labels and buttons for each kind of reply, and the
// addresses it opens.
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/Waiting.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/HttpPost.h"
#include "platform/OpenWith.h"
#include "platform/SystemState.h"
#include "services/UpdateProjectWin.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>

namespace {

// The window's messages are compared in full with these. When both a release and a beta are new,
// the first two are joined into one message by a CR and "and ".
const QString kReleaseMessage = QStringLiteral("A new released version is available");
const QString kBetaMessage = QStringLiteral("A new beta version is available");
const QString kUpToDate = QStringLiteral("You are up to date");
const QString kNoConnection = QStringLiteral("Unable to connect to the internet. Please connect to the internet first");

// Only the two versions vary; addresses and notes are always filled in. The state of a Download
// button in replies() therefore depends on the versions and not on a missing address. An empty
// betaVersion leaves its pair of tags in place with nothing between them.
QByteArray reply(const QByteArray& version, const QByteArray& betaVersion)
{
    return "<html><body><version>" + version + "</version><OSX>http://example.com/q.dmg</OSX>"
           "<URL>http://example.com/quillbox</URL><changes>Release notes.</changes>"
           "<beta version>" + betaVersion + "</beta version><beta OSX>https://example.com/b.dmg</beta OSX>"
           "<beta URL>https://example.com/beta</beta URL><beta changes>Beta notes.</beta changes></body></html>";
}

quint16 closedPort()
{
    // Port 0 lets the system choose a free port. The probe stops listening when it is destroyed at
    // the return, so a connection to that port is refused as long as no other program takes it in
    // the meantime.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

App* app()
{
    // Unchecked as well: the application object of the test program has to be an App.
    return static_cast<App*>(AppCore::instance());
}

} // namespace

// Each test points Server at its own address, starts the check through the menu action and then
// waits for the request, the signals or the message before it looks at the window. The order
// matters: an address set after checkForUpdates would come too late for that request.
class UpdateCheckTest : public QObject {
    Q_OBJECT

    QString savedVersion_;
    bool savedX_ = false;

    // The Help menu's "Check for updates": shows the window and pushes its hidden button.
    UpdateProjectWin* checkForUpdates()
    {
        // The action shows the window and sends the request in one go, so the server, its canned
        // reply and the scripted dialogs have to be in place before this call.
        app()->_HelpCheckforupdates_Action();
        return UpdateProjectWin::instance();
    }

    // Closes the window if a test left one open, then delivers its deferred delete, which would
    // otherwise wait for an event loop. The next check then starts with a new window and its
    // opening values.
    static void forget()
    {
        if (UpdateProjectWin::hasInstance())
            UpdateProjectWin::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        // The version and the X flag belong to the application object, which outlives this class.
        // They are saved once here and put back in cleanupTestCase.
        savedVersion_ = app()->CurrentVersionOrvane;
        savedX_ = app()->XAvailable;
        // QSignalSpy keeps signal arguments as QVariants, which works only for types known to Qt's
        // meta-type system.
        qRegisterMetaType<InternetHeaders>();
    }

    void cleanupTestCase()
    {
        app()->CurrentVersionOrvane = savedVersion_;
        app()->XAvailable = savedX_;
    }

    // Runs before each test and each data row, so a row that sets another version does not affect
    // the next one. The version ends in a blank on purpose: the request must carry it, while the
    // comparison with a reply's "1.2.5" must still come out as equal.
    void init()
    {
        app()->CurrentVersionOrvane = QStringLiteral("1.2.5 ");
        app()->XAvailable = true;
    }

    void cleanup()
    {
        // The window goes first, while the address and the recorder it was opened with are still
        // set.
        forget();
        Server::setAddressForTests({});
        // The list given to the recorder is local to addressesOpened, so the pointer must not
        // outlast that test, even when a check fails halfway.
        OpenWith::setRecorder(nullptr);
    }

    // Blanks travel as "+", one for one: "1.2.5  Beta 2" has two blanks before Beta and becomes
    // "1.2.5++Beta+2", and the blank at the end of "1.2.5 " is not trimmed. XAvailable decides
    // between "mac X" and "mac classic".
    void requestOnTheWire_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("xAvailable");
        QTest::addColumn<QByteArray>("sUMs1");
        QTest::addColumn<QByteArray>("sUMs2");
        QTest::newRow("final build") << "1.2.5 " << true << QByteArray("mac+X") << QByteArray("1.2.5+");
        QTest::newRow("beta build") << "1.2.5  Beta 2" << true << QByteArray("mac+X") << QByteArray("1.2.5++Beta+2");
        QTest::newRow("no menu feature") << "3.0.0 " << false << QByteArray("mac+classic") << QByteArray("3.0.0+");
    }

    void requestOnTheWire()
    {
        QFETCH(QString, version);
        QFETCH(bool, xAvailable);
        QFETCH(QByteArray, sUMs1);
        QFETCH(QByteArray, sUMs2);
        app()->CurrentVersionOrvane = version;
        app()->XAvailable = xAvailable;
        LoopbackHttpServer server;
        // The request is taken and never answered, so the window stays in its opening state for
        // the checks at the end.
        server.setCanned(LoopbackHttpServer::Silent);
        Server::setAddressForTests(server.address());

        const QDateTime before = QDateTime::currentDateTime();
        UpdateProjectWin* window = checkForUpdates();
        server.waitForRequests(1);
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(server.lastRequestLine(), QByteArray("POST /ver/update.php HTTP/1.0"));
        // The time is the only field that moves: either reading of the clock around the push.
        QStringList times;
        for (const QDateTime& when : {before, after})
            times << SystemState::longDate(when) + QLatin1Char(' ') + SystemState::longTime(when);
        QStringList bodies;
        // Only the time goes through EscapeFormText. The other values are written out in their
        // escaped form, so an error in the escaping cannot hide by being in the expected text too.
        for (const QString& time : times)
            bodies << QStringLiteral("sProNum=9&sUTime=") + HttpPost::EscapeFormText(time) + QStringLiteral("&sUMs1=")
                    + QString::fromLatin1(sUMs1) + QStringLiteral("&sUMs2=") + QString::fromLatin1(sUMs2)
                    + QStringLiteral("&sUMs3=empty");
        const QByteArray body = server.lastBody();
        // The body must equal one of the two candidates. On failure the received body is printed,
        // since a bare false would not show which field differs.
        QVERIFY2(bodies.contains(QString::fromUtf8(body)), body.constData());
        // The header must give the number of bytes that arrived, which for escaped text is not the
        // length of the original values.
        QCOMPARE(server.lastHeader("Content-length"), QByteArray::number(body.size()));
        QCOMPARE(server.lastHeader("Content-type"), QByteArray("application/x-www-form-urlencoded"));

        // The window as it opens: the release page, "NA", nothing to download, the button hidden.
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Check for updates"));
        QCOMPARE(window->control<QTabWidget>("TabPanel1")->currentIndex(), 0);
        QCOMPARE(window->control<QLabel>("VersionText")->text(), QStringLiteral("NA"));
        QCOMPARE(window->control<QLabel>("bVersionText")->text(), QStringLiteral("NA"));
        QVERIFY(!window->control<QPushButton>("DownloadButton")->isEnabled());
        QVERIFY(!window->control<QPushButton>("bDownloadButton")->isEnabled());
        // This is the button that the menu action pushes. It stays hidden although the check works
        // through it.
        QVERIFY(window->control<QPushButton>("PushButton1")->isHidden());
    }

    // Each kind of reply (or of failure) ends in the window's message or in none, never in a hang.
    void replies_data()
    {
        // Each row names the reply and the state the window must be left in. In versionText, "NA"
        // means that the label was never touched because the exchange failed, and an empty text
        // means that a reply was read but held no version.
        QTest::addColumn<QByteArray>("canned");   // reply bytes, or a canned behaviour; "refused": no server
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("betaDownload");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("versionText");   // after the reply

        using S = LoopbackHttpServer;
        QTest::newRow("newer release") << S::page(200, reply("1.2.6", "1.2.5")) << QStringList{kReleaseMessage}
                                       << true << false << true << "1.2.6";
        // The installed version is "1.2.5 ", so the release is no news and only the beta's own
        // button becomes enabled.
        QTest::newRow("newer beta") << S::page(200, reply("1.2.5", "1.2.6 beta 1")) << QStringList{kBetaMessage}
                                    << false << true << true << "1.2.5";
        QTest::newRow("both") << S::page(200, reply("1.3.0", "1.4.0 beta 2"))
                              << QStringList{kReleaseMessage + QChar(13) + QStringLiteral("and ") + kBetaMessage}
                              << true << true << true << "1.3.0";
        // Compared as text, "1.10.0" would come before the installed 1.2.5, because "1" sorts
        // before "2". Compared by number, 10 is greater than 2 and the release is new.
        QTest::newRow("1.10.0 after 1.9.0 is newer, by number") << S::page(200, reply("1.10.0", ""))
                                                               << QStringList{kReleaseMessage} << true << false << true
                                                               << "1.10.0";
        QTest::newRow("up to date: the window closes") << S::page(200, reply("1.2.5", "1.2.5")) << QStringList{kUpToDate}
                                                       << false << false << false << "1.2.5";
        // 1.2.6 is higher than the installed version, yet without a "beta" part it does not count,
        // and the check ends as up to date.
        QTest::newRow("a beta without a beta number is no news") << S::page(200, reply("1.2.5", "1.2.6"))
                                                                 << QStringList{kUpToDate} << false << false << false
                                                                 << "1.2.5";
        // The status code does not matter: a 404 page with a newer version in it is handled like a
        // 200 page.
        QTest::newRow("any status is read") << S::page(404, reply("1.2.6", "")) << QStringList{kReleaseMessage} << true
                                            << false << true << "1.2.6";
        // Without a release version nothing is announced, not even a beta that is clearly newer.
        // The window stays open and the label is emptied.
        QTest::newRow("no version: no message") << S::page(200, "<beta version>9.0.0 beta 1</beta version>")
                                                << QStringList{} << false << false << true << "";
        // The first of two equal tags counts: 1.2.4 is older than the installed version, and 9.9.9
        // is ignored. The OSX tag that is never closed does no harm to the rest.
        QTest::newRow("twice and unclosed") << S::page(200, "<version>1.2.4</version><version>9.9.9</version><OSX>http://x")
                                            << QStringList{kUpToDate} << false << false << false << "1.2.4";
        QTest::newRow("empty reply") << S::page(200, "") << QStringList{} << false << false << true << "";
        // The header promises 500 bytes and 20 arrive, so this counts as a failed connection and
        // no part of the body is used.
        QTest::newRow("reply cut short") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n<version>9.0.0</vers")
                                         << QStringList{kNoConnection} << false << false << true << "NA";
        // The version tag is complete, but no status line comes before it, so the text is not
        // taken as a reply.
        QTest::newRow("no HTTP at all") << QByteArray("<version>9.0.0</version>\r\n\r\n") << QStringList{kNoConnection}
                                        << false << false << true << "NA";
        // The body is MaxReplyBytes plus the 24 bytes of the version tag. Going over the limit is
        // a failure, even though the version stands at the very start.
        QTest::newRow("over the size cap") << S::page(200, "<version>9.0.0</version>" + QByteArray(HttpPost::MaxReplyBytes, ' '))
                                           << QStringList{kNoConnection} << false << false << true << "NA";
        QTest::newRow("closed without a reply") << S::CloseWithoutReply << QStringList{kNoConnection} << false << false
                                                << true << "NA";
        QTest::newRow("never answers") << S::Silent << QStringList{kNoConnection} << false << false << true << "NA";
        QTest::newRow("connection refused") << QByteArray("refused") << QStringList{kNoConnection} << false << false
                                            << true << "NA";
    }

    void replies()
    {
        QFETCH(QByteArray, canned);
        QFETCH(QStringList, messages);
        QFETCH(bool, download);
        QFETCH(bool, betaDownload);
        QFETCH(bool, staysOpen);
        QFETCH(QString, versionText);
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        // "refused" is a mark for this test and is never sent. The server still runs, but the
        // window is pointed at a port where nothing listens.
        if (canned == "refused")
            Server::setAddressForTests(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        else
            Server::setAddressForTests(server.address());
        server.setCanned(canned);

        // A QPointer turns null when its object is deleted, and some replies make the window close
        // itself.
        QPointer<UpdateProjectWin> window = checkForUpdates();
        auto* socket = window->findChild<HttpPost*>(QStringLiteral("TCPSocket1"));
        QVERIFY(socket);
        // The window hears the reply or the failure first; then these do.
        QSignalSpy pages(socket, &HttpPost::PageReceived);
        // The spies count only from here, so this relies on neither signal having been raised
        // inside checkForUpdates; otherwise the wait below would have nothing to count.
        QSignalSpy errors(socket, &HttpPost::Error);
        if (canned == LoopbackHttpServer::Silent) {
            // The request has arrived and is never answered: its timeout comes now, not after 30 s.
            server.waitForRequests(1);
            // Called only once the request has arrived, so that the row tests a missing answer and
            // not a connection that was never made.
            socket->timeOutNowForTests();
        }
        Waiting::until([&] { return pages.count() + errors.count() > 0; });
        // The complete list is compared, so a second message or an unexpected one fails the row
        // too. Rows without a message expect an empty list.
        QCOMPARE(dialogs.messages, messages);
        // With the window closed there are no controls left to look at, so the remaining checks
        // are skipped.
        if (!staysOpen) {
            QVERIFY(!UpdateProjectWin::hasInstance());
            return;
        }
        // Tests the pointer before using it: it would be null if the window had been closed and
        // deleted against expectation.
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->control<QLabel>("VersionText")->text(), versionText);
        QCOMPARE(window->control<QPushButton>("DownloadButton")->isEnabled(), download);
        QCOMPARE(window->control<QPushButton>("bDownloadButton")->isEnabled(), betaDownload);
        QVERIFY(window->control<QPushButton>("PushButton1")->isHidden());
    }

    void pagesShowTheReplyAsPlainText()
    {
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        Server::setAddressForTests(server.address());
        server.setReply(200, "<version>1.2.6</version><changes><b>Bold</b> &amp; <a href='x'>link</a></changes>"
                             "<beta version><img src=x>2.0 beta 1</beta version><beta changes>line 1\r\nline 2</beta changes>");
        UpdateProjectWin* window = checkForUpdates();
        // The message is the sign that the reply has been handled, so the labels and fields are
        // read only after it.
        Waiting::until([&] { return !dialogs.messages.isEmpty(); });
        const auto* version = window->control<QLabel>("bVersionText");
        // QLabel's default format guesses whether a text is rich text. With plain text fixed, the
        // img tag from the reply is shown as characters and nothing is loaded for it.
        QCOMPARE(version->textFormat(), Qt::PlainText);
        QCOMPARE(version->text(), QStringLiteral("<img src=x>2.0 beta 1"));
        // Tags and entities stay as sent: "&amp;" is not turned into "&".
        QCOMPARE(window->control<QPlainTextEdit>("ChangeField")->toPlainText(),
                 QStringLiteral("<b>Bold</b> &amp; <a href='x'>link</a>"));
        // The field shows CR LF as a single line break, while bChangesData keeps both characters.
        // The display is converted and the stored value is not.
        QCOMPARE(window->control<QPlainTextEdit>("bChangeField")->toPlainText(), QStringLiteral("line 1\nline 2"));
        QCOMPARE(window->bChangesData, QStringLiteral("line 1\r\nline 2"));
    }

    // Only web addresses with a host are opened; an empty one does nothing.
    void addressesOpened_data()
    {
        // One address goes into all four address tags of the reply, and "opened" lists what a
        // single button press must record for it.
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("http") << QByteArray("http://example.com/q.dmg") << QStringList{"url:http://example.com/q.dmg"};
        QTest::newRow("https") << QByteArray("https://example.com/b") << QStringList{"url:https://example.com/b"};
        QTest::newRow("empty") << QByteArray("") << QStringList{};
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << QStringList{};
        QTest::newRow("mailto") << QByteArray("mailto:x@example.com") << QStringList{};
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << QStringList{};
        // The scheme is right, but with three slashes the host is empty and "/tmp/x" is only a
        // path.
        QTest::newRow("no host") << QByteArray("http:///tmp/x") << QStringList{};
    }

    void addressesOpened()
    {
        QFETCH(QByteArray, address);
        QFETCH(QStringList, opened);
        ScriptedDialogs dialogs;
        QStringList record;
        OpenWith::setRecorder(&record);
        LoopbackHttpServer server;
        Server::setAddressForTests(server.address());
        // 9.0.0 and 9.1.0 beta 1 are both newer than the installed 1.2.5, so both Download buttons
        // become enabled. That depends on the versions alone and holds for the row with an empty
        // address as well.
        server.setReply(200, "<version>9.0.0</version><OSX>" + address + "</OSX><URL>" + address + "</URL>"
                             "<beta version>9.1.0 beta 1</beta version><beta OSX>" + address + "</beta OSX><beta URL>" + address
                             + "</beta URL>");
        UpdateProjectWin* window = checkForUpdates();
        Waiting::until([&] { return !dialogs.messages.isEmpty(); });
        QVERIFY(window->control<QPushButton>("DownloadButton")->isEnabled());
        QVERIFY(window->control<QPushButton>("bDownloadButton")->isEnabled());
        for (const char* button : {"DownloadButton", "GoButton"})
            window->control<QPushButton>(button)->click();
        // The beta buttons are on the second page and count as visible only once that page is in
        // front.
        window->control<QTabWidget>("TabPanel1")->setCurrentIndex(1);
        for (const char* button : {"bDownloadButton", "bGoButton"}) {
            QVERIFY(window->control<QPushButton>(button)->isVisible());
            window->control<QPushButton>(button)->click();
        }
        QStringList expected;
        // Four buttons were pressed, each with the same address. A web address is therefore
        // expected four times, and for a rejected one the list stays empty.
        for (int i = 0; i < 4; ++i)
            expected += opened;
        QCOMPARE(record, expected);
    }

    void commandWCloses()
    {
        LoopbackHttpServer server;
        server.setCanned(LoopbackHttpServer::Silent);
        Server::setAddressForTests(server.address());
        // Held in a QPointer so that the test can see the window being deleted, and not just
        // closed.
        QPointer<UpdateProjectWin> window = checkForUpdates();
        server.waitForRequests(1);
        QTest::keyClick(window, Qt::Key_W);
        QVERIFY(window->isVisible());
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);   // while the request is out
        QVERIFY(!UpdateProjectWin::hasInstance());
        // Closing gives up the instance at once, but the object itself goes only with its deferred
        // delete. Once that is delivered the pointer must be null, with the request still
        // unanswered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QTest::qWait(20);   // the dropped request raises nothing
    }

    // A second check while the window is open sends a new request; the next reply overwrites the
    // values, and a Download button once enabled stays so.
    void secondCheck()
    {
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        Server::setAddressForTests(server.address());
        // The replies are handed out in this order. The second has no addresses or notes and names
        // the installed version as the release, so only its beta is news.
        server.setReplies({LoopbackHttpServer::page(200, reply("1.2.6", "")),
                           LoopbackHttpServer::page(200, "<version>1.2.5</version><beta version>1.3.0 beta 1</beta version>")});
        UpdateProjectWin* window = checkForUpdates();
        // The first reply must be finished before the second check starts; otherwise the two
        // requests would overlap and the order of the messages would not be fixed.
        Waiting::until([&] { return dialogs.messages.size() == 1; });
        // The open window is used again, which is why the values of the first reply can still have
        // an effect on the second.
        QVERIFY(checkForUpdates() == window);
        Waiting::until([&] { return dialogs.messages.size() == 2; });
        QCOMPARE(dialogs.messages, (QStringList{kReleaseMessage, kBetaMessage}));
        QCOMPARE(server.requests.size(), 2);
        // The label follows the latest reply, from 1.2.6 back to 1.2.5, while the button that
        // 1.2.6 enabled is not disabled again.
        QCOMPARE(window->control<QLabel>("VersionText")->text(), QStringLiteral("1.2.5"));
        QVERIFY(window->control<QPushButton>("DownloadButton")->isEnabled());
        QVERIFY(window->control<QPushButton>("bDownloadButton")->isEnabled());
    }

    // A build without the maker's server: the check says it cannot connect, and nothing goes out.
    void noServerNoConnection()
    {
        ScriptedDialogs dialogs;
        Server::setAddressForTests(QString());
        QPointer<UpdateProjectWin> window = checkForUpdates();
        auto* socket = window->findChild<HttpPost*>(QStringLiteral("TCPSocket1"));
        // The socket exists but was never opened, which shows that the failure comes without an
        // attempt to connect.
        QVERIFY(!socket->isOpen());
        Waiting::until([&] { return !dialogs.messages.isEmpty(); });
        QCOMPARE(dialogs.messages, QStringList{kNoConnection});
        QVERIFY(window && window->isVisible());
        // As with the other failures, the window stays open with its opening value in the label.
        QCOMPARE(window->control<QLabel>("VersionText")->text(), QStringLiteral("NA"));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this .cpp file
// and not in a header.
QB_REGISTER_TEST(UpdateCheckTest)
#include "UpdateCheckTest.moc"
