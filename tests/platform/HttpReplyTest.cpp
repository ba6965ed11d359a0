// Reading an HTTP reply from the bytes received so far, without a socket.
#include "support/TestRegistry.h"

#include "platform/HttpReply.h"

#include <QTest>

using HttpReply::State;

// HttpReply::frame gets all the bytes received so far and whether the connection has closed, and
// answers Incomplete, Page or Failed. It needs no socket, so each case here is a byte string and a
// flag, and a caller can ask again as more bytes come in.
class HttpReplyTest : public QObject {
    Q_OBJECT

private slots:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atClose");
        // The states and errors travel as int. The next column is the status for a Page and the
        // error for a Failed; for an Incomplete row it is not compared.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("statusOrError");
        QTest::addColumn<QByteArray>("body");
        const auto page = int(State::Page);
        const auto failed = int(State::Failed);
        const auto coming = int(State::Incomplete);
        // With a length, the page is finished as soon as that many bytes are there, without
        // waiting for the close.
        QTest::newRow("with length") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false << page
                                     << 200 << QByteArray("hello");
        QTest::newRow("bytes after the length ignored") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhello")
                                                        << false << page << 200 << QByteArray("he");
        // This row and the next have the same bytes. Without a length only the close can end the
        // body, so the flag alone turns Incomplete into Page.
        QTest::newRow("without length: still coming") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nnot") << false << coming
                                                      << 0 << QByteArray();
        QTest::newRow("without length: to the close") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nnot") << true << page
                                                      << 404 << QByteArray("not");
        QTest::newRow("LF line ends") << QByteArray("HTTP/1.1 500 Oops\nA: b\n\nbody") << true << page << 500
                                      << QByteArray("body");
        QTest::newRow("empty body") << QByteArray("HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n") << false << page
                                    << 204 << QByteArray();
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
                                 << false << page << 200 << QByteArray("abc");
        // The chunk announces 3 bytes and the connection closes after 2, so the part received is
        // not handed out as a page.
        QTest::newRow("chunked, cut") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nab") << true
                                      << failed << int(HttpReply::ConnectionLost) << QByteArray();
        // The size is the largest signed 64-bit number. It has to be held against the cap before
        // it is added to a position, where it could overflow, and it fails at once instead of
        // waiting for the data.
        QTest::newRow("chunk size beyond the cap") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                                 "7fffffffffffffff\r\nx")
                                                   << false << failed << int(HttpReply::ReplyTooLarge) << QByteArray();
        // The size is read as hexadecimal, and zz is not; a broken chunk counts as ConnectionLost,
        // not as NotHttp.
        QTest::newRow("bad chunk size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nx") << false
                                        << failed << int(HttpReply::ConnectionLost) << QByteArray();
        QTest::newRow("cut short") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nlittle") << true << failed
                                   << int(HttpReply::ConnectionLost) << QByteArray();
        // 1048577 is 1024 * 1024 + 1, one byte over the cap. The header alone decides, before any
        // of the body has come.
        QTest::newRow("length over the cap") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1048577\r\n\r\n") << false
                                             << failed << int(HttpReply::ReplyTooLarge) << QByteArray();
        QTest::newRow("no status line") << QByteArray("hello\r\n\r\n") << false << failed << int(HttpReply::NotHttp)
                                        << QByteArray();
        QTest::newRow("status not a number") << QByteArray("HTTP/1.0 2x0 OK\r\n\r\n") << true << failed
                                             << int(HttpReply::NotHttp) << QByteArray();
        // A close with no bytes at all is ConnectionLost, while a close in the middle of the head,
        // as in the next row, is NotHttp.
        QTest::newRow("nothing at all") << QByteArray() << true << failed << int(HttpReply::ConnectionLost) << QByteArray();
        QTest::newRow("head not ended") << QByteArray("HTTP/1.0 200 OK\r\nA: b") << true << failed << int(HttpReply::NotHttp)
                                        << QByteArray();
        // The head is complete and well formed, so its size alone, over 65536 bytes, makes it
        // fail.
        QTest::newRow("head over 64 KiB") << QByteArray("HTTP/1.0 200 OK\r\nA: " + QByteArray(70000, 'a') + "\r\n\r\n")
                                          << true << failed << int(HttpReply::NotHttp) << QByteArray();
    }

    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atClose);
        QFETCH(int, state);
        QFETCH(int, statusOrError);
        QFETCH(QByteArray, body);
        const HttpReply::Framed framed = HttpReply::frame(bytes, atClose);
        QCOMPARE(int(framed.state), state);
        // An Incomplete result is checked by its state only.
        if (framed.state == State::Page) {
            QCOMPARE(framed.status, statusOrError);
            QCOMPARE(framed.body, body);
        } else if (framed.state == State::Failed) {
            QCOMPARE(framed.error, statusOrError);
        }
    }

    void headerLines()
    {
        // The line that starts with blanks continues the one before it. It is joined with a single
        // blank and is not counted as a header, which leaves three.
        const auto framed = HttpReply::frame("HTTP/1.0 200 OK\r\nServer: test\r\nX-Long: a\r\n  b\r\nContent-Length: 0\r\n\r\n", false);
        QCOMPARE(framed.headers.count(), 3);
        QCOMPARE(framed.headers.value(QStringLiteral("x-long")), QStringLiteral("a b"));
        QCOMPARE(framed.headers.value(QStringLiteral("SERVER")), QStringLiteral("test"));
    }

    // Cut anywhere, a complete reply is still coming or already that page; never a failure.
    void cutAnywhere()
    {
        for (const QByteArray& whole : {QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nhello world"),
                                        QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n")}) {
            // Stops one byte short of the whole and includes the empty start. One cut falls after
            // the first digit of Content-Length: 11, which must not be taken for a length of 1.
            for (qsizetype cut = 0; cut < whole.size(); ++cut) {
                const auto framed = HttpReply::frame(whole.left(cut), false);
                QVERIFY2(framed.state != State::Failed, QByteArray::number(cut).constData());
                // Some cuts may lack only closing bytes that the body does not need; a page
                // reported that early must still have its full body.
                if (framed.state == State::Page)
                    QCOMPARE(framed.body, QByteArray("hello world"));
            }
            QCOMPARE(HttpReply::frame(whole, false).body, QByteArray("hello world"));
        }
    }
};

// Registered under its own class name, apart from the socket tests, so a framing mistake shows up
// here without any network in play.
QB_REGISTER_TEST(HttpReplyTest)
#include "HttpReplyTest.moc"
