// The HTTP form post against a real server on 127.0.0.1.
#include "support/TestRegistry.h"
#include "support/LoopbackHttpServer.h"
#include "support/Waiting.h"

#include "platform/HttpPost.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// A port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The probe listens on it just long enough to learn
    // the number, and its destructor closes it on return, so a later connection there is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();   // closed again when probe goes
}

} // namespace

// Posts go to a server inside the test process, and a QSignalSpy records what HttpPost reports. A
// post ends in one signal: PageReceived for a whole reply, whatever its status, or Error with a
// code. Both come from the event loop, so a test calls Post first, then waits with Waiting::until
// before it reads the spies. Server holds a static address that outlives a test, which is why
// cleanup resets it.
class HttpPostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The spies keep signal arguments as QVariant, and the header argument is read back with
        // value<InternetHeaders>(), so the type is registered before the first test runs.
        qRegisterMetaType<InternetHeaders>();
    }

    void cleanup()
    {
        // Qt Test calls this after each test, also after one that a failed QCOMPARE left early.
        // The braces drop the override and bring the built-in address back; an empty QString would
        // be an override meaning no address, as serverAddress shows.
        Server::setAddressForTests({});
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("blanks become plus") << "mac X" << "mac+X";
        QTest::newRow("trailing blank") << "3.0.0 " << "3.0.0+";
        // Blanks are neither merged nor trimmed: the two before Beta give two plus signs.
        QTest::newRow("beta version") << "1.2.5  Beta 2" << "1.2.5++Beta+2";
        QTest::newRow("comma escaped, colon not") << "Tuesday, March 5, 2024 10:15:30" << "Tuesday%2C+March+5%2C+2024+10:15:30";
        QTest::newRow("hyphen and underscore, not the full stop") << "a-b_c.d" << "a%2Db%5Fc.d";
        // The percent sign that an escape brings in must not be escaped again: a second pass over
        // the result would turn 100%25 into 100%2525.
        QTest::newRow("percent escaped once") << "100%" << "100%25";
        // A real plus has to become %2B, since a bare one in the result stands for a blank.
        QTest::newRow("plus sign") << "a+b" << "a%2Bb";
        QTest::newRow("all of them") << "%&=,/\\][{}`~-_()*^$#!+"
                                     << "%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B";
        QTest::newRow("CR and LF") << "line1\r\nline2" << "line1%0D%0Aline2";
        // The other half of the contract: these characters, the tab among them, pass through
        // unchanged, so the escaping is narrower than ordinary percent-encoding.
        QTest::newRow("left as they are") << "a.b:c;d?e'f\"g<h>i|j\tk" << "a.b:c;d?e'f\"g<h>i|j\tk";
        // Characters outside ASCII stay characters at this stage. They turn into UTF-8 bytes when
        // the request is written, which requestIsByteExact checks.
        QTest::newRow("outside ASCII") << "K\xc3\xb6ln \xe2\x82\xac" << "K\xc3\xb6ln+\xe2\x82\xac";
        QTest::newRow("empty") << "" << "";
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(HttpPost::EscapeFormText(text), escaped);
    }

    void encoding()
    {
        // No pairs give an empty string, with no stray separator.
        QCOMPARE(HttpPost::EncodeFormData({}), QString());
        QCOMPARE(HttpPost::EncodeFormData({{"sProNum", "9"}}), QStringLiteral("sProNum=9"));
        // Pairs keep the order they were given in. Names are escaped like values, so a&b becomes
        // a%26b and cannot split the pair, and an empty value still sends its name and the equals
        // sign.
        QCOMPARE(HttpPost::EncodeFormData({{"sProNum", "9"}, {"sUMs1", "mac X"}, {"a&b", "c=d"}, {"empty", ""}}),
                 QStringLiteral("sProNum=9&sUMs1=mac+X&a%26b=c%3Dd&empty="));
    }

    // Compares the whole request as bytes, so the order and spelling of the headers, the HTTP
    // version and the absence of further headers are all fixed here. Adding a header to HttpPost
    // breaks this test.
    void requestIsByteExact()
    {
        LoopbackHttpServer server;
        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        post.SetFormData({{"sProNum", "9"}, {"sUTime", "Tuesday, March 5, 2024 10:15:30"}, {"sUMs1", "mac X"},
                          {"sUMs2", "3.0.0 "}, {"sUMs3", "empty"}, {"note", "K\xc3\xb6ln"}});
        post.Post(server.url("/ver/update.php"));
        // Once the page is there, the server has read the full request, so lastRequest can be
        // compared without a further wait.
        Waiting::until([&] { return pages.count() > 0; });
        const QByteArray body = "sProNum=9&sUTime=Tuesday%2C+March+5%2C+2024+10:15:30&sUMs1=mac+X&sUMs2=3.0.0+"
                                "&sUMs3=empty&note=K\xc3\xb6ln";
        // Content-length counts bytes, not characters: the four letters of the note take five
        // bytes in UTF-8. Taking body.size() from a QByteArray gives that count.
        const QByteArray expected = "POST /ver/update.php HTTP/1.0\r\n"
                                    "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
                                    "Content-type: application/x-www-form-urlencoded\r\n"
                                    "Content-length: " + QByteArray::number(body.size()) + "\r\n"
                                    "Accept: */*\r\n"
                                    "Accept-Language: en\r\n"
                                    "\r\n" + body;
        QCOMPARE(server.lastRequest(), expected);
        // One connection means that the request was not sent a second time.
        QCOMPARE(server.connections, 1);
    }

    void anyStatusIsAPage_data()
    {
        // The body goes to the caller as it came, with any status: a 404 or 500 is a page and not
        // an error, and so is a reply with no body.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200") << 200 << QByteArray("<version>3.1.0</version><OSX>http://example.com/d.dmg</OSX>");
        QTest::newRow("404") << 404 << QByteArray("<html>Not Found</html>");
        QTest::newRow("500") << 500 << QByteArray("oops");
        QTest::newRow("empty body") << 200 << QByteArray();
    }

    void anyStatusIsAPage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackHttpServer server;
        // The marker header is sent in mixed case and looked up in lower case further down, to
        // show that names match regardless of case.
        server.setReply(status, body, {{"X-Marker", "quillbox"}});
        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        QSignalSpy errors(&post, &HttpPost::Error);
        post.SetFormData({{"sProNum", "9"}});
        const QString url = server.url("/ver/update.php");
        post.Post(url);
        // Post returns at once with the request under way. The caller can rely on no signal
        // arriving before Post has returned.
        QVERIFY(post.isOpen());
        QCOMPARE(pages.count(), 0);   // never inside Post
        Waiting::until([&] { return pages.count() > 0; });
        QCOMPARE(pages.count(), 1);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(pages[0][0].toString(), url);
        QCOMPARE(pages[0][1].toInt(), status);
        const auto headers = pages[0][2].value<InternetHeaders>();
        QCOMPARE(headers.value("x-marker"), QStringLiteral("quillbox"));
        // The value is the text of the header as sent, so the body oops gives 4 and the empty body
        // gives 0.
        QCOMPARE(headers.value("Content-Length"), QString::number(body.size()));
        QCOMPARE(pages[0][3].toString(), QString::fromUtf8(body));
        // The post is closed again once the page is out, with no call needed to close it.
        QVERIFY(!post.isOpen());
        // Runs the event loop a little longer, so that a late second event, such as one caused by
        // the connection closing, would be counted.
        QTest::qWait(50);
        QCOMPARE(pages.count() + errors.count(), 1);   // one event, once
    }

    void replyReadToTheEndOfTheConnection()
    {
        LoopbackHttpServer server;
        // There is no Content-Length, so the body ends where the connection does. The header lines
        // end in a bare LF, which is accepted, while the CR LF inside the body must come through
        // untouched.
        server.setRawReply("HTTP/1.1 200 OK\nContent-Type: text/plain\n\n<version>1.2.6</version>\r\nrest \xc3\xa9");
        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        post.Post(server.url("/ver/feedback.php"));
        Waiting::until([&] { return pages.count() > 0; });
        QCOMPARE(pages[0][1].toInt(), 200);
        QCOMPARE(pages[0][3].toString(), QString::fromUtf8("<version>1.2.6</version>\r\nrest \xc3\xa9"));
    }

    void chunkedReply()
    {
        LoopbackHttpServer server;
        // The sizes are 5 for hello and 6 for the second chunk, whose leading blank counts; the
        // chunk of size 0 ends the reply. The page holds the joined text without the sizes.
        server.setRawReply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        post.Post(server.url("/x"));
        Waiting::until([&] { return pages.count() > 0; });
        QCOMPARE(pages[0][3].toString(), QStringLiteral("hello world"));
    }

    // The situation is a key that errors() turns into a server setting or another address; the
    // code is what Error must carry. A refused connection, one closed without a reply and a reply
    // cut short share ConnectionLost.
    void errors_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::newRow("connection refused") << "refused" << int(HttpPost::ConnectionLost);
        QTest::newRow("closed without a reply") << "close" << int(HttpPost::ConnectionLost);
        QTest::newRow("no answer in time") << "silent" << int(HttpPost::TimedOut);
        QTest::newRow("reply over 1 MiB") << "large" << int(HttpPost::ReplyTooLarge);
        QTest::newRow("reply over 1 MiB without length") << "large-raw" << int(HttpPost::ReplyTooLarge);
        QTest::newRow("no status line") << "garbage" << int(HttpPost::NotHttp);
        QTest::newRow("cut short") << "short" << int(HttpPost::ConnectionLost);
        QTest::newRow("not a web address") << "ftp" << int(HttpPost::InvalidAddress);
        QTest::newRow("no address") << "none" << int(HttpPost::InvalidAddress);
    }

    void errors()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        LoopbackHttpServer server;
        // Starts as a good address on a normally answering server; each branch spoils one thing,
        // so the code can be traced to it.
        QString url = server.url("/ver/update.php");
        // The large reply is one byte over the cap and declares its length; large-raw declares
        // none, so its size shows only as bytes arrive. The short one promises 100 bytes and
        // delivers 13 before the connection ends.
        if (situation == "refused")
            url = QStringLiteral("http://127.0.0.1:%1/ver/update.php").arg(closedPort());
        else if (situation == "close")
            server.setCloseWithoutReply(true);
        else if (situation == "silent")
            server.setSilent(true);
        else if (situation == "large")
            server.setReply(200, QByteArray(HttpPost::MaxReplyBytes + 1, 'x'));
        else if (situation == "large-raw")
            server.setRawReply("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(HttpPost::MaxReplyBytes + 10, 'x'));
        else if (situation == "garbage")
            server.setRawReply("SSH-2.0-OpenSSH\r\n\r\n");
        else if (situation == "short")
            server.setRawReply("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly a little");
        else if (situation == "ftp")
            url = QStringLiteral("ftp://127.0.0.1/ver/update.php");
        else if (situation == "none")
            url.clear();

        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        QSignalSpy errors(&post, &HttpPost::Error);
        post.SetFormData({{"sProNum", "9"}});
        post.Post(url);
        // An unusable address leaves the post closed, yet its error still arrives later through
        // the event loop, like the others. Callers thus need one error path, not a special case
        // after Post.
        QCOMPARE(post.isOpen(), situation != "ftp" && situation != "none");   // a refused address opens nothing
        QCOMPARE(errors.count(), 0);   // never inside Post
        if (situation == "silent") {
            // The request has arrived and is never answered: its timeout comes now, not after 30 s.
            server.waitForRequests(1);
            post.timeOutNowForTests();
        }
        Waiting::until([&] { return errors.count() > 0; });
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toInt(), code);
        QCOMPARE(pages.count(), 0);
        QVERIFY(!post.isOpen());
        // Gives a second error, for example from the socket closing after a timeout, the time to
        // show up.
        QTest::qWait(50);
        QCOMPARE(errors.count(), 1);
    }

    // A post object carries one request at a time: a new Post drops the one under way without any
    // signal for it.
    void secondPostClosesTheFirst()
    {
        LoopbackHttpServer silent;
        silent.setSilent(true);
        LoopbackHttpServer answering;
        answering.setReply(200, "second");
        HttpPost post;
        QSignalSpy pages(&post, &HttpPost::PageReceived);
        QSignalSpy errors(&post, &HttpPost::Error);
        post.Post(silent.url("/first"));
        // The first request has to reach its server before the second Post, otherwise there might
        // be nothing open to replace.
        silent.waitForRequests(1);
        post.Post(answering.url("/second"));
        Waiting::until([&] { return pages.count() > 0; });
        QTest::qWait(50);
        QCOMPARE(pages.count(), 1);
        // The dropped request must not show up as ConnectionLost: the caller asked for the change.
        QCOMPARE(errors.count(), 0);
        QCOMPARE(pages[0][3].toString(), QStringLiteral("second"));
    }

    void deletedWhileOpen()
    {
        LoopbackHttpServer server;
        server.setSilent(true);
        // On the heap, so that the test can delete it while its request is still waiting for an
        // answer.
        auto* post = new HttpPost;
        post->Post(server.url("/x"));
        server.waitForRequests(1);
        delete post;   // nothing arrives afterwards, nothing crashes
        // Lets events still queued run now. There is nothing to compare; getting through this wait
        // is the test.
        QTest::qWait(20);
    }

    // After emitting PageReceived, HttpPost may find itself busy with a new request or already
    // destroyed, so it must not touch its own state after the signal without allowing for both.
    void handlerMayPostAgainOrDeleteThePost()
    {
        LoopbackHttpServer server;
        server.setReply(200, "page");
        auto* post = new HttpPost;
        int pages = 0;
        // The post is also the context object, so the connection goes away together with it.
        QObject::connect(post, &HttpPost::PageReceived, post, [&](const QString&, int, const InternetHeaders&, const QString&) {
            if (++pages == 1)
                post->Post(server.url("/again"));   // a new request from inside the event
            else
                delete post;                          // the window goes, with its post
        });
        post->Post(server.url("/first"));
        // Waits on the local counter and not on the post, which no longer exists after the second
        // page.
        Waiting::until([&] { return pages == 2; });
        QTest::qWait(20);
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(server.lastRequestLine().startsWith("POST /again HTTP/1.0"));
    }

    void serverAddress()
    {
        // The address from the build, which may be empty; it is kept to compare with at the end. A
        // trailing slash is removed, because url() joins the address with a path that begins with
        // one.
        const QString built = Server::address();
        QVERIFY(!built.endsWith('/'));
        Server::setAddressForTests("http://127.0.0.1:8080/");
        QVERIFY(Server::isSet());
        QCOMPARE(Server::address(), QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(Server::url("/ver/update.php"), QStringLiteral("http://127.0.0.1:8080/ver/update.php"));
        // None set (the default build): no address to post to, not even a path alone.
        Server::setAddressForTests(QString());
        QVERIFY(!Server::isSet());
        QCOMPARE(Server::address(), QString());
        QCOMPARE(Server::url("/ver/update.php"), QString());
        // Lifts the override, unlike the empty string set above, so the address from the build is
        // back.
        Server::setAddressForTests({});
        QCOMPARE(Server::address(), built);
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below, after the full class
// definition it needs.
QB_REGISTER_TEST(HttpPostTest)
#include "HttpPostTest.moc"
