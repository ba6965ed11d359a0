#pragma once
// The HTTP form post: one HTTP/1.0 POST of form fields (application/x-www-form-urlencoded) to
// an address, sent without waiting; the reply comes back later, on the interface thread, as one
// PageReceived (any reply with a status line, whatever the status) or one Error (no connection,
// no reply within 30 s, a reply over 1 MiB, or an answer that is no HTTP reply).
#include "platform/HttpReply.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QAbstractSocket;
class QTimer;

// A form: its fields in the order they go on the wire.
using FormFields = QList<QPair<QString, QString>>;

class HttpPost : public QObject {
    Q_OBJECT
public:
    // Error codes (the callers show one message whatever the code).
    enum ErrorCode {
        ConnectionLost = HttpReply::ConnectionLost,   // refused, reset, or closed before the reply was complete
        HostNotFound = HttpReply::HostNotFound,
        InvalidAddress = HttpReply::InvalidAddress,   // not an http or https address with a host
        TimedOut = HttpReply::TimedOut,
        ReplyTooLarge = HttpReply::ReplyTooLarge,
        NotHttp = HttpReply::NotHttp,                 // the server's answer has no HTTP status line
        SecureConnectionFailed = HttpReply::SecureConnectionFailed,
    };

    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr qint64 MaxReplyBytes = HttpReply::MaxBodyBytes;

    explicit HttpPost(QObject* parent = nullptr);
    ~HttpPost() override;

    // Keeps the form's encoding as the body of the next post.
    void SetFormData(const FormFields& fields);
    // Sends the post and returns at once; an earlier request still open is closed first and
    // gives no event.
    void Post(const QString& url);

    bool isOpen() const { return socket_ != nullptr; }
    void close();                        // drops an open request without an event
    // Tests: the open request times out now, as it would after DefaultTimeoutMs of silence.
    void timeOutNowForTests();
    QByteArray body() const { return body_; }

    // The form encoding: "key=value" pairs joined by "&", each text escaped (EscapeFormText).
    static QString EncodeFormData(const FormFields& fields);
    // "%&=,/\][{}`~-_()*^$#!+", CR and LF become "%" and two hexadecimal digits, blanks "+";
    // every other character passes unchanged.
    static QString EscapeFormText(const QString& text);
    // The whole request as it goes on the wire.
    static QByteArray request(const QString& url, const QByteArray& body);

signals:
    void PageReceived(const QString& url, int status, const InternetHeaders& headers, const QString& content);
    void Error(int code);

private:
    void onConnected();
    void onReadyRead();
    void onSocketError();
    void finishAtClose();
    bool tryComplete(bool atClose);
    void fail(int code);
    void deliver(std::function<void()> event);
    void teardown();

    QByteArray body_;
    QString url_;
    QAbstractSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    QByteArray reply_;
    quint64 generation_ = 0;
};

// The maker's web server: a build setting (QB_SERVER_URL), empty unless the build names one;
// tests point it at a loopback server. With none set there is no address to post to: a post
// then fails as an invalid address and opens no connection.
namespace Server {
QString address();   // scheme and host (and port), no "/" at the end; "" when none is set
bool isSet();
// std::nullopt restores the build setting; an empty text stands for a build that names none.
void setAddressForTests(std::optional<QString> address);
QString url(const QString& path);   // address() + path, e.g. "/ver/update.php"; "" when none is set
}
