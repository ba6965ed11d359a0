/*
 * Sends one form post over a Qt socket and turns its outcome into a single queued signal. Post
 * copies the body kept by SetFormData into a request and opens a plain or TLS socket; arriving
 * bytes gather in reply_, and tryComplete asks HttpReply::frame whether they make a whole reply. A
 * reply or failure then passes through teardown, which lets go of the socket, and deliver, whose
 * generation number drops events overtaken by a later Post or close. The Server functions build
 * addresses from a build setting or a test's override.
 */
#include "platform/HttpPost.h"

#include "BuildSettings.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// The characters the form encoding escapes, in the order they are escaped ("%" first, so the
// percent signs of the escapes are never escaped again), then CR and LF.
const QString& escapedCharacters()
{
    static const QString characters = QStringLiteral("%&=,/\\][{}`~-_()*^$#!+") + QChar(13) + QChar(10);
    return characters;
}

std::optional<QString>& serverOverride()
{
    static std::optional<QString> address;
    return address;
}

} // namespace

HttpPost::HttpPost(QObject* parent)
    : QObject(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { fail(TimedOut); });
}

HttpPost::~HttpPost()
{
    teardown();
}

void HttpPost::SetFormData(const FormFields& fields)
{
    body_ = EncodeFormData(fields).toUtf8();
}

QString HttpPost::EscapeFormText(const QString& text)
{
    QString out;
    out.reserve(text.size() * 3);
    const QString& escaped = escapedCharacters();
    // One pass over the source, so no escape is escaped again: "a&b c" gives "a%26b+c", and LF,
    // padded to two digits, "%0A".
    for (const QChar c : text) {
        if (escaped.contains(c))
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else if (c == QLatin1Char(' '))
            out += QLatin1Char('+');
        else
            out += c;
    }
    return out;
}

QString HttpPost::EncodeFormData(const FormFields& fields)
{
    QString text;
    for (const auto& field : fields)
        text += QLatin1Char('&') + EscapeFormText(field.first) + QLatin1Char('=') + EscapeFormText(field.second);
    // Drops the "&" the loop puts before the first field too: "&a=1&b=2" becomes "a=1&b=2", and a
    // form without fields stays empty.
    return text.mid(1);
}

QByteArray HttpPost::request(const QString& url, const QByteArray& body)
{
    const QUrl address(url);
    QByteArray path = address.path(QUrl::FullyEncoded).toUtf8();
    // An address with nothing after the host has an empty path, but the request line needs one.
    if (path.isEmpty())
        path = "/";
    if (address.hasQuery())
        path += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    // A colon in the host means an IPv6 address, which QUrl gives without brackets; they keep it
    // apart from a port that follows.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    // The port is named only when it differs from the scheme's own: 8080 is added, 443 on https is
    // not.
    if (address.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(address.port());

    QByteArray bytes;
    bytes += "POST " + path + " HTTP/1.0\r\n";
    bytes += "Host: " + host + "\r\n";
    bytes += "Content-type: application/x-www-form-urlencoded\r\n";
    bytes += "Content-length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Accept: */*\r\n";
    bytes += "Accept-Language: en\r\n";
    bytes += "\r\n";
    bytes += body;
    return bytes;
}

void HttpPost::timeOutNowForTests()
{
    if (socket_ && timer_->isActive()) {
        timer_->stop();
        fail(TimedOut);
    }
}

void HttpPost::close()
{
    teardown();
    // Teardown cannot reach an event already queued; the new number makes deliver's check drop it.
    ++generation_;
}

void HttpPost::Post(const QString& url)
{
    close();
    url_ = url;
    reply_.clear();

    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    int refusal = 0;
    if (!address.isValid() || (!secure && scheme != QLatin1String("http")) || address.host().isEmpty())
        refusal = InvalidAddress;
    else if (secure && !QSslSocket::supportsSsl())
        refusal = SecureConnectionFailed;
    if (refusal) {
        fail(refusal);   // heard of later, like any other outcome
        return;
    }

    // Captured by value below, so a SetFormData made while the connection opens does not change
    // this post.
    const QByteArray request = HttpPost::request(url, body_);
    if (secure) {
        auto* socket = new QSslSocket(this);
        socket_ = socket;
        // Waits for encrypted rather than connected, which comes before the TLS handshake is done.
        connect(socket, &QSslSocket::encrypted, this, [this, request] {
            socket_->write(request);
        });
        socket->connectToHostEncrypted(address.host(), quint16(address.port(443)));
    } else {
        auto* socket = new QTcpSocket(this);
        socket_ = socket;
        connect(socket, &QTcpSocket::connected, this, [this, request] {
            socket_->write(request);
        });
        socket->connectToHost(address.host(), quint16(address.port(80)));
    }
    connect(socket_, &QAbstractSocket::readyRead, this, &HttpPost::onReadyRead);
    connect(socket_, &QAbstractSocket::disconnected, this, &HttpPost::finishAtClose);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &HttpPost::onSocketError);
    // Started once and not restarted as data arrives, so the limit covers the whole exchange,
    // connecting included.
    timer_->start(DefaultTimeoutMs);
}

void HttpPost::onReadyRead()
{
    if (!socket_)
        return;
    reply_ += socket_->readAll();
    tryComplete(false);
}

void HttpPost::onSocketError()
{
    if (!socket_)
        return;
    switch (socket_->error()) {
    // Qt reports the peer's close as an error, yet it can be the normal end of a reply, so the
    // bytes received decide.
    case QAbstractSocket::RemoteHostClosedError:
        finishAtClose();
        return;
    case QAbstractSocket::HostNotFoundError:
        fail(HostNotFound);
        return;
    case QAbstractSocket::SocketTimeoutError:
        fail(TimedOut);
        return;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        fail(SecureConnectionFailed);
        return;
    default:
        // A reset after a complete reply still delivers the reply.
        reply_ += socket_->readAll();
        if (!tryComplete(true) && socket_)
            fail(ConnectionLost);
        return;
    }
}

void HttpPost::finishAtClose()
{
    if (!socket_)
        return;
    reply_ += socket_->readAll();
    if (!tryComplete(true) && socket_)
        fail(ConnectionLost);
}

// Delivers the reply when it is complete; answers whether the request has ended (delivered
// or failed).
bool HttpPost::tryComplete(bool atClose)
{
    const HttpReply::Framed framed = HttpReply::frame(reply_, atClose);
    switch (framed.state) {
    case HttpReply::State::Incomplete:
        return false;
    case HttpReply::State::Failed:
        fail(framed.error);
        return true;
    case HttpReply::State::Page:
        break;
    }
    // The event holds its own copies, so a handler that posts again, which overwrites url_ and
    // reply_, still has the reply it was given.
    const QString url = url_;
    const int status = framed.status;
    const InternetHeaders headers = framed.headers;
    const QString content = QString::fromUtf8(framed.body);
    teardown();
    deliver([this, url, status, headers, content] { emit PageReceived(url, status, headers, content); });
    return true;
}

void HttpPost::fail(int code)
{
    teardown();
    deliver([this, code] { emit Error(code); });
}

// The event goes out from the event loop, never from inside a socket's signal or a call of
// ours: a handler may post again or delete this object. A later Post or close drops it.
void HttpPost::deliver(std::function<void()> event)
{
    const quint64 generation = ++generation_;
    QTimer::singleShot(0, this, [this, generation, event = std::move(event)] {
        if (generation == generation_)
            event();
    });
}

void HttpPost::teardown()
{
    if (timer_)
        timer_->stop();
    if (!socket_)
        return;
    // The order matters: abort can emit signals, so socket_ is cleared and the slots disconnected
    // first, or finishAtClose could run for a request already ended. The socket is deleted later
    // because teardown may be running inside one of its own signals.
    QAbstractSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    reply_.clear();
}

namespace Server {

QString address()
{
    // Only an override without a value falls back to the build setting; an empty one counts as it
    // is. Blanks and closing slashes go, so "host//" becomes "host" and a lone "/" counts as not
    // set.
    QString value = serverOverride().value_or(QString::fromUtf8(BuildSettings::ServerUrl)).trimmed();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

bool isSet()
{
    return !address().isEmpty();
}

void setAddressForTests(std::optional<QString> address)
{
    serverOverride() = std::move(address);
}

QString url(const QString& path)
{
    if (!isSet())
        return {};
    if (path.startsWith(QLatin1Char('/')))
        return address() + path;
    return address() + QLatin1Char('/') + path;
}

} // namespace Server
