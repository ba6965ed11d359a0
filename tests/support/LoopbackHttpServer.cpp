#include "LoopbackHttpServer.h"

#include "Waiting.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// The complete request in buffer, or empty when more is to come.
QByteArray completeRequest(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return {};
    qint64 length = 0;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qint64 total = end + 4 + length;
    if (buffer.size() < total)
        return {};
    return buffer.left(total);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this))
{
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("LoopbackHttpServer: cannot listen on 127.0.0.1: %s", qPrintable(server_->errorString()));
    connect(server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    setReply(200, "OK");
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const
{
    return server_->serverPort();
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return address() + path;
}

QByteArray LoopbackHttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

const QByteArray LoopbackHttpServer::Silent = QByteArrayLiteral("\x01" "silent");
const QByteArray LoopbackHttpServer::CloseWithoutReply = QByteArrayLiteral("\x01" "close");

QByteArray LoopbackHttpServer::page(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray bytes = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    bytes += "Content-Type: text/html\r\n";
    for (const auto& header : headers)
        bytes += header.first + ": " + header.second + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    bytes += body;
    return bytes;
}

void LoopbackHttpServer::setReply(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    reply_ = page(status, body, headers);
}

void LoopbackHttpServer::setReplies(const QList<QByteArray>& replies)
{
    replies_ = replies;
}

void LoopbackHttpServer::setCanned(const QByteArray& reply)
{
    silent_ = reply == Silent;
    closeWithoutReply_ = reply == CloseWithoutReply;
    if (!silent_ && !closeWithoutReply_)
        reply_ = reply;
}

void LoopbackHttpServer::setRawReply(const QByteArray& bytes)
{
    reply_ = bytes;
}

void LoopbackHttpServer::setSilent(bool silent)
{
    silent_ = silent;
}

void LoopbackHttpServer::setCloseWithoutReply(bool close)
{
    closeWithoutReply_ = close;
}

QByteArray LoopbackHttpServer::lastRequestLine() const
{
    const QByteArray request = lastRequest();
    const qsizetype end = request.indexOf("\r\n");
    return end < 0 ? request : request.left(end);
}

QByteArray LoopbackHttpServer::lastBody() const
{
    const QByteArray request = lastRequest();
    const qsizetype end = request.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : request.mid(end + 4);
}

QList<QByteArray> LoopbackHttpServer::lastHeaderLines() const
{
    const QByteArray request = lastRequest();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return {};
    QList<QByteArray> lines = request.left(end).split('\n');
    lines.removeFirst();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray LoopbackHttpServer::lastHeader(const QByteArray& name) const
{
    for (const QByteArray& line : lastHeaderLines()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void LoopbackHttpServer::waitForRequests(int count)
{
    Waiting::until([&] { return requests.size() >= count; });
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections;
        socket->setParent(this);
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onData(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const QByteArray request = completeRequest(buffer);
    if (request.isEmpty() || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    requests.append(request);
    emit requestReceived(request);
    QByteArray reply = reply_;
    bool silent = silent_;
    bool closeAtOnce = closeWithoutReply_;
    if (!replies_.isEmpty()) {
        reply = replies_.value(requests.size() - 1, replies_.last());
        silent = reply == Silent;
        closeAtOnce = reply == CloseWithoutReply;
    }
    if (silent)
        return;
    if (closeAtOnce) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply);
    socket->disconnectFromHost();   // after the written bytes have gone
}
