#include "platform/HttpPost.h"

#include "BuildSettings.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qint64 MaxHeaderBytes = 64 * 1024;

// The characters the form encoding escapes, in the order they are escaped ("%" first, so the
// percent signs of the escapes are never escaped again), then CR and LF.
const QString& escapedCharacters()
{
    static const QString characters = QStringLiteral("%&=,/\\][{}`~-_()*^$#!+") + QChar(13) + QChar(10);
    return characters;
}

struct ParsedReply {
    bool headersComplete = false;
    bool valid = false;        // a status line was found
    int status = 0;
    InternetHeaders headers;
    qsizetype bodyStart = 0;
    qint64 contentLength = -1;
    bool chunked = false;
};

qsizetype headerEnd(const QByteArray& data, qsizetype* bodyStart)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf <= lf)) {
        *bodyStart = crlf + 4;
        return crlf;
    }
    if (lf >= 0) {
        *bodyStart = lf + 2;
        return lf;
    }
    return -1;
}

ParsedReply parseHead(const QByteArray& data)
{
    ParsedReply reply;
    qsizetype bodyStart = 0;
    const qsizetype end = headerEnd(data, &bodyStart);
    if (end < 0)
        return reply;
    reply.headersComplete = true;
    reply.bodyStart = bodyStart;
    QList<QByteArray> lines = data.left(end).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> statusParts = lines.value(0).split(' ');
    if (statusParts.size() < 2 || !statusParts[0].startsWith("HTTP/"))
        return reply;
    bool ok = false;
    const int status = statusParts[1].toInt(&ok);
    if (!ok || statusParts[1].size() != 3 || status < 100)
        return reply;
    reply.valid = true;
    reply.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if ((line.startsWith(' ') || line.startsWith('\t')) && !reply.headers.lines.isEmpty()) {
            reply.headers.lines.last().second += QLatin1Char(' ') + QString::fromLatin1(line.trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        reply.headers.lines.append({QString::fromLatin1(line.left(colon).trimmed()),
                                    QString::fromLatin1(line.mid(colon + 1).trimmed())});
    }
    if (reply.headers.contains(QStringLiteral("Content-Length"))) {
        bool lengthOk = false;
        const qint64 length = reply.headers.value(QStringLiteral("Content-Length")).toLongLong(&lengthOk);
        if (lengthOk && length >= 0)
            reply.contentLength = length;
    }
    reply.chunked = reply.headers.value(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"), Qt::CaseInsensitive);
    if (reply.chunked)
        reply.contentLength = -1;
    return reply;
}

// A chunked body, decoded; nullopt-like empty flag when it is not complete or not well formed.
bool decodeChunked(const QByteArray& data, QByteArray* out)
{
    qsizetype at = 0;
    out->clear();
    while (true) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return false;
        QByteArray sizeText = data.mid(at, lineEnd - at);
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        at = lineEnd + 2;
        if (size == 0)
            return true;
        if (at + size > data.size())
            return false;
        out->append(data.mid(at, size));
        at += size + 2;   // the chunk's CR LF
    }
}

QString& serverOverride()
{
    static QString address;
    return address;
}

} // namespace

QString InternetHeaders::value(const QString& name) const
{
    for (const auto& line : lines) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    }
    return {};
}

bool InternetHeaders::contains(const QString& name) const
{
    for (const auto& line : lines) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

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
    return text.mid(1);
}

QByteArray HttpPost::request(const QString& url, const QByteArray& body)
{
    const QUrl address(url);
    QByteArray path = address.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (address.hasQuery())
        path += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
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

void HttpPost::setTimeout(int milliseconds)
{
    timeoutMs_ = milliseconds > 0 ? milliseconds : DefaultTimeoutMs;
}

void HttpPost::close()
{
    teardown();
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

    const QByteArray request = HttpPost::request(url, body_);
    if (secure) {
        auto* socket = new QSslSocket(this);
        socket_ = socket;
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
    timer_->start(timeoutMs_);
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
    const ParsedReply head = parseHead(reply_);
    if (!head.headersComplete) {
        if (reply_.size() > MaxHeaderBytes) {
            fail(NotHttp);
            return true;
        }
        if (atClose) {
            fail(reply_.isEmpty() ? ConnectionLost : NotHttp);
            return true;
        }
        return false;
    }
    if (!head.valid) {
        fail(NotHttp);
        return true;
    }
    const qint64 received = reply_.size() - head.bodyStart;
    if (received > MaxReplyBytes + (head.chunked ? 64 * 1024 : 0) || head.contentLength > MaxReplyBytes) {
        fail(ReplyTooLarge);
        return true;
    }
    QByteArray body;
    if (head.chunked) {
        if (!decodeChunked(reply_.mid(head.bodyStart), &body)) {
            if (!atClose)
                return false;
            fail(ConnectionLost);
            return true;
        }
        if (body.size() > MaxReplyBytes) {
            fail(ReplyTooLarge);
            return true;
        }
    } else if (head.contentLength >= 0) {
        if (received < head.contentLength) {
            if (!atClose)
                return false;
            fail(ConnectionLost);   // cut short
            return true;
        }
        body = reply_.mid(head.bodyStart, head.contentLength);
    } else {
        if (!atClose)
            return false;   // HTTP/1.0: the body ends where the connection does
        body = reply_.mid(head.bodyStart);
    }

    const QString url = url_;
    const int status = head.status;
    const InternetHeaders headers = head.headers;
    const QString content = QString::fromUtf8(body);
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
    QString value = serverOverride().isEmpty() ? QString::fromUtf8(BuildSettings::ServerUrl) : serverOverride();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

void setAddressForTests(const QString& address)
{
    serverOverride() = address;
}

QString url(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return address() + path;
    return address() + QLatin1Char('/') + path;
}

} // namespace Server
