// The feedback form against a real server on 127.0.0.1: the request on the wire, the e-mail
// check, and what each kind of reply does to the form.
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/Waiting.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/HttpPost.h"
#include "platform/SystemInfo.h"
#include "services/FeedbackWin.h"

#include "BuildSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {

// Port 0 lets the system choose a free port. The probe is destroyed on return and stops listening,
// so a connection to the returned number is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// An unchecked cast, so the running AppCore must be an App.
App* app()
{
    return static_cast<App*>(AppCore::instance());
}

// The form as the Help menu shows it.
FeedbackWin* openForm()
{
    app()->_HelpRequestNewFeature_Action();
    return FeedbackWin::instance();
}

// The controls are looked up by object name. The type is an index into the pop-up menu, and -1
// leaves it with no choice.
void fill(FeedbackWin* form, const QString& name, const QString& email, const QString& country, int type,
          const QString& buy, const QString& comment)
{
    form->control<QLineEdit>("nameField")->setText(name);
    form->control<QLineEdit>("EmailField")->setText(email);
    form->control<QLineEdit>("Countryfield")->setText(country);
    form->control<QComboBox>("TypePop")->setCurrentIndex(type);
    form->control<QPlainTextEdit>("BuyField")->setPlainText(buy);
    form->control<QPlainTextEdit>("CommentField")->setPlainText(comment);
}

// The marker belongs to the build, so the expected text is worked out with the program's own
// escaping instead of being written down.
QByteArray escaped(const char* text)
{
    return HttpPost::EscapeFormText(QString::fromUtf8(text)).toUtf8();
}

} // namespace

// Drives the form as a user would, with typed fields and a click on Submit, and then looks at the
// bytes a local server received, the messages shown and the state of the form. A test points
// Server at its LoopbackHttpServer before submitting. ScriptedDialogs, where used, collects the
// messages for comparison. The form is a single shared instance, so cleanup closes it and resets
// the address after each row.
class FeedbackTest : public QObject {
    Q_OBJECT

    QString savedVersion_;

    // Runs the deletions still waiting from deleteLater, so the next form does not share the
    // process with an old one.
    static void forget()
    {
        if (FeedbackWin::hasInstance())
            FeedbackWin::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void submit(FeedbackWin* form)
    {
        QTest::mouseClick(form->control<QPushButton>("PushButton2"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        savedVersion_ = app()->CurrentVersionOrvane;
    }

    void cleanupTestCase()
    {
        app()->CurrentVersionOrvane = savedVersion_;
    }

    // A fixed version makes the request predictable. Its closing blank is deliberate input: it
    // must arrive as the "+" in "1.2.5+".
    void init()
    {
        app()->CurrentVersionOrvane = QStringLiteral("1.2.5 ");
    }

    void cleanup()
    {
        forget();
        Server::setAddressForTests({});
    }

    // The last two rows reach the same word by different ways: a real fourth choice and no choice
    // at all.
    void requestOnTheWire_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("supportType");
        QTest::newRow("Feature Request") << 0 << QByteArray("Feature+Request");
        QTest::newRow("Bug Report") << 1 << QByteArray("Bug+Report");
        QTest::newRow("Comment") << 2 << QByteArray("Comment");
        QTest::newRow("other sends Other") << 3 << QByteArray("Other");
        QTest::newRow("no choice sends Other") << -1 << QByteArray("Other");
    }

    void requestOnTheWire()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, supportType);
        LoopbackHttpServer server;
        // A silent server takes the request and gives no reply, so the form is still open when the
        // checks at the end look at it.
        server.setCanned(LoopbackHttpServer::Silent);
        Server::setAddressForTests(server.address());
        FeedbackWin* form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("User Feedback"));
        // The fields mix blanks, a line break, a letter outside ASCII and much punctuation. The
        // blanks around the e-mail address are sent too: two before it become "++" and one after
        // it "+".
        fill(form, QStringLiteral("Ann O'Neil-Smith"), QStringLiteral("  ann_o@example.com "),
             QStringLiteral("K\u00f6ln, DE"), type, QStringLiteral("100% <faster> & [cheaper]"),
             QStringLiteral("Line one\nLine two: a/b\\c {x} `y` ~z (1)*2^3 $4 #5 !6 +7 =8"));
        submit(form);
        // The request travels through the event loop, so its bytes can be compared only after it
        // has arrived.
        server.waitForRequests(1);

        // Keys are escaped as values are: "_" goes as %5F.
        const QByteArray expected =
            "User%5Fname=Ann+O'Neil%2DSmith"
            "&User%5Femail=++ann%5Fo@example.com+"
            "&User%5Fcountry=K\xc3\xb6ln%2C+DE"
            "&Support%5FType=" + supportType +
            "&User%5FOS=MacOSX"
            "&User%5FQuickTime=" + QByteArray(SystemInfo::quickTimePresent() ? "Installed" : "Not+Installed") +
            "&Aut=" + escaped(BuildSettings::FeedbackMarker) +
            "&App%5Fmain=Quillbox+Manager+X"
            "&App%5Fversion=1.2.5+"
            "&User%5Fbuy%5Fcomment=100%25+<faster>+%26+%5Bcheaper%5D"
            "&User%5Fcomment=Line+one%0ALine+two:+a%2Fb%5Cc+%7Bx%7D+%60y%60+%7Ez+%281%29%2A2%5E3+%244+%235+%216+%2B7+%3D8";
        QCOMPARE(server.lastRequestLine(), QByteArray("POST /ver/feedback.php HTTP/1.0"));
        QCOMPARE(server.lastBody(), expected);
        QCOMPARE(server.lastHeader("Content-length"), QByteArray::number(expected.size()));
        QVERIFY(form->isVisible());   // Submit returns at once; the form waits for the reply
    }

    // Keys are escaped as values are.
    void keysEscaped()
    {
        LoopbackHttpServer server;
        server.setCanned(LoopbackHttpServer::Silent);
        // Uses the socket class alone, without the form, because the form's own keys contain no
        // blank, "=" or "&". Left unescaped, the last two would split a pair in the wrong place.
        HttpPost post;
        post.SetFormData({{QStringLiteral("a key_1"), QStringLiteral("v")}, {QStringLiteral("x=y&z"), QStringLiteral("%")}});
        post.Post(server.url(QStringLiteral("/ver/feedback.php")));
        server.waitForRequests(1);
        QCOMPARE(server.lastBody(), QByteArray("a+key%5F1=v&x%3Dy%26z=%25"));
    }

    // Blanks and tabs count as no address, while a single letter is enough: the check asks for
    // content, not for a well-formed address.
    void emailRequired_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("tab and blank") << "\t " << false;
        QTest::newRow("one character") << "x" << true;
    }

    void emailRequired()
    {
        QFETCH(QString, email);
        QFETCH(bool, sent);
        // Created before the form is used, so that the message is recorded for the comparison
        // below.
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        server.setCanned(LoopbackHttpServer::Silent);
        Server::setAddressForTests(server.address());
        FeedbackWin* form = openForm();
        fill(form, QStringLiteral("Ann"), email, QString(), 0, QString(), QStringLiteral("Hello"));
        submit(form);
        auto* socket = form->findChild<HttpPost*>(QStringLiteral("HTTPSocket1"));
        // Asked straight after the click: an accepted address has opened the socket by now, a
        // refused one has left it closed.
        QCOMPARE(socket->isOpen(), sent);
        QCOMPARE(dialogs.messages,
                 sent ? QStringList() : QStringList{QStringLiteral("Please enter your  email address so that we can get back to you")});
        if (sent)
            server.waitForRequests(1);
        QVERIFY(form->isVisible());
        // The check may ignore blanks, but it must not change what the user typed.
        QCOMPARE(form->control<QLineEdit>("EmailField")->text(), email);
    }

    // Only a 2xx reply thanks the user and closes the form; anything else keeps what was typed.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("canned");   // reply bytes or a canned behaviour; "refused": no server
        QTest::addColumn<bool>("thanked");
        using S = LoopbackHttpServer;
        QTest::newRow("200") << S::page(200, "thanks") << true;
        QTest::newRow("204 empty") << S::page(204, "") << true;
        QTest::newRow("404") << S::page(404, "Not Found") << false;
        QTest::newRow("500") << S::page(500, "oops") << false;
        // A redirect counts as a failure like the other replies outside 2xx, so the user is not
        // thanked for it.
        QTest::newRow("302") << S::page(302, "", {{"Location", "http://example.com/"}}) << false;
        QTest::newRow("closed without a reply") << S::CloseWithoutReply << false;
        QTest::newRow("never answers") << S::Silent << false;
        QTest::newRow("connection refused") << QByteArray("refused") << false;
    }

    void replies()
    {
        QFETCH(QByteArray, canned);
        QFETCH(bool, thanked);
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        server.setCanned(canned);
        // The "refused" row is settled by the address: it leads to a port where nobody listens,
        // and the local server goes unused.
        Server::setAddressForTests(canned == "refused" ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort())
                                                       : server.address());
        // A QPointer becomes null when the form is deleted. The check near the end can therefore
        // test it first, where a plain pointer would dangle.
        QPointer<FeedbackWin> form = openForm();
        fill(form, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("NZ"), 1,
             QStringLiteral("More"), QStringLiteral("It broke\nwhen I saved."));
        submit(form);
        if (canned == LoopbackHttpServer::Silent) {
            // The request has arrived and is never answered: its timeout comes now, not after 30 s.
            server.waitForRequests(1);
            // Triggered after the request has arrived, so this is a timeout while waiting for the
            // reply, not while connecting.
            form->findChild<HttpPost*>(QStringLiteral("HTTPSocket1"))->timeOutNowForTests();
        }
        Waiting::until([&] { return !dialogs.messages.isEmpty(); });
        if (thanked) {
            // The whole list is compared, so a second message would fail the test as surely as a
            // wrong one.
            QCOMPARE(dialogs.messages, QStringList{QString::fromUtf8(FeedbackWin::ThanksMessage)});
            QVERIFY(!FeedbackWin::hasInstance());
            return;
        }
        QCOMPARE(dialogs.messages, QStringList{QString::fromUtf8(FeedbackWin::NotSentMessage)});
        QVERIFY(form && form->isVisible());
        // The fields are compared one by one, since a failed attempt must not cost the user any
        // typing.
        QCOMPARE(form->control<QLineEdit>("nameField")->text(), QStringLiteral("Ann"));
        QCOMPARE(form->control<QLineEdit>("EmailField")->text(), QStringLiteral("ann@example.com"));
        QCOMPARE(form->control<QLineEdit>("Countryfield")->text(), QStringLiteral("NZ"));
        QCOMPARE(form->control<QComboBox>("TypePop")->currentIndex(), 1);
        QCOMPARE(form->control<QPlainTextEdit>("BuyField")->toPlainText(), QStringLiteral("More"));
        QCOMPARE(form->control<QPlainTextEdit>("CommentField")->toPlainText(), QStringLiteral("It broke\nwhen I saved."));
        QVERIFY(form->control<QPushButton>("PushButton2")->isEnabled());   // ready for another Submit
    }

    // A second Submit before the reply: only the later request's reply is heard, once.
    void secondSubmitReplacesTheFirst()
    {
        ScriptedDialogs dialogs;
        LoopbackHttpServer server;
        // Replies are given in order: the first request gets none, the second a 200. The wait for
        // the first request further down makes sure that it has used up the silent one.
        server.setReplies({LoopbackHttpServer::Silent, LoopbackHttpServer::page(200, "ok")});
        Server::setAddressForTests(server.address());
        FeedbackWin* form = openForm();
        fill(form, QStringLiteral("Ann"), QStringLiteral("a@b"), QString(), 0, QString(), QStringLiteral("first"));
        submit(form);
        server.waitForRequests(1);
        form->control<QPlainTextEdit>("CommentField")->setPlainText(QStringLiteral("second"));
        submit(form);
        // The form closes on the success of the second request. The short wait after it leaves
        // time for an unwanted second message to turn up.
        Waiting::until([&] { return !FeedbackWin::hasInstance(); });
        QTest::qWait(50);
        QCOMPARE(dialogs.messages, QStringList{QString::fromUtf8(FeedbackWin::ThanksMessage)});
        QVERIFY(server.lastBody().endsWith("&User%5Fcomment=second"));
    }

    // A build without the maker's server: Submit says the feedback could not be sent, keeps the
    // form, and nothing goes out.
    void noServerNoConnection()
    {
        ScriptedDialogs dialogs;
        // An empty address stands for a build without a server.
        Server::setAddressForTests(QString());
        QPointer<FeedbackWin> form = openForm();
        fill(form, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("NZ"), 0, QString(),
             QStringLiteral("Hello"));
        submit(form);
        // Checked at once, before the event loop runs again; the message may come later, so that
        // is waited for.
        QVERIFY(!form->findChild<HttpPost*>(QStringLiteral("HTTPSocket1"))->isOpen());
        Waiting::until([&] { return !dialogs.messages.isEmpty(); });
        QCOMPARE(dialogs.messages, QStringList{QString::fromUtf8(FeedbackWin::NotSentMessage)});
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->control<QPlainTextEdit>("CommentField")->toPlainText(), QStringLiteral("Hello"));
    }

    // An open form is reused with its content, while a closed one is gone for good and the next
    // starts empty.
    void reopeningAndClosing()
    {
        FeedbackWin* form = openForm();
        fill(form, QStringLiteral("Ann"), QStringLiteral("a@b"), QString(), 2, QString(), QStringLiteral("kept"));
        app()->_HelpSendComment_Action();   // another Help item: the same form, as it was
        QCOMPARE(FeedbackWin::instance(), form);
        QCOMPARE(form->control<QPlainTextEdit>("CommentField")->toPlainText(), QStringLiteral("kept"));

        // The letter alone must not close the form; it takes the Control modifier below.
        QTest::keyClick(form, Qt::Key_W);
        QVERIFY(FeedbackWin::hasInstance());
        QTest::keyClick(form, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FeedbackWin::hasInstance());

        // The old pointer belongs to the closed form, so it is replaced before further use.
        form = openForm();
        QCOMPARE(form->control<QPlainTextEdit>("CommentField")->toPlainText(), QString());
        // The first form had index 2 chosen, so finding the first entry here shows that the choice
        // was not carried over.
        QCOMPARE(form->control<QComboBox>("TypePop")->currentText(), QStringLiteral("Feature Request"));
        form->control<QLineEdit>("nameField")->setText(QStringLiteral("x"));
        QTest::mouseClick(form->control<QPushButton>("PushButton1"), Qt::LeftButton);   // Close
        QVERIFY(!FeedbackWin::hasInstance());
        QCOMPARE(openForm()->control<QLineEdit>("nameField")->text(), QString());
    }
};

QB_REGISTER_TEST(FeedbackTest)
#include "FeedbackTest.moc"
