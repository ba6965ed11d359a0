#pragma once
// A real HTTP server on 127.0.0.1 for tests: it records every request as raw bytes and answers
// each with the canned reply, then closes the connection (as an HTTP/1.0 server does).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr);   // listens on a free port
    ~LoopbackHttpServer() override;

    quint16 port() const;
    QString address() const;                 // "http://127.0.0.1:PORT"
    QString url(const QString& path) const;  // address() + path

    // The answer to every request: a status line, Content-Length and the given headers, the body.
    void setReply(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    void setRawReply(const QByteArray& bytes);   // sent exactly as given
    // One answer per request, in order (the last one again for any further request); each is
    // sent exactly as given, or is one of the canned behaviours below.
    void setReplies(const QList<QByteArray>& replies);
    void setSilent(bool silent);                 // records the request but never answers
    void setCloseWithoutReply(bool close);       // closes the connection without a byte

    // What arrived: each complete request, raw.
    QList<QByteArray> requests;
    int connections = 0;
    QByteArray lastRequest() const { return requests.isEmpty() ? QByteArray() : requests.last(); }
    QByteArray lastRequestLine() const;          // "POST /path HTTP/1.0"
    QByteArray lastBody() const;
    QByteArray lastHeader(const QByteArray& name) const;   // "" when absent
    QList<QByteArray> lastHeaderLines() const;   // "Name: value", in order

    // Runs the event loop until count requests have arrived (no clock: ctest's timeout watches).
    void waitForRequests(int count = 1);

    static QByteArray reasonPhrase(int status);
    // The bytes of a complete reply: status line, Content-Type, the headers, Content-Length, body.
    static QByteArray page(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {});

    // Canned behaviours, for tables of cases (setReplies, or setCanned for every request).
    static const QByteArray Silent;              // never answers
    static const QByteArray CloseWithoutReply;   // closes the connection without a byte
    void setCanned(const QByteArray& reply);     // one of them, or raw reply bytes

signals:
    void requestReceived(const QByteArray& request);

private:
    void onConnection();
    void onData(QTcpSocket* socket);

    QTcpServer* server_;
    QByteArray reply_;
    QList<QByteArray> replies_;
    bool silent_ = false;
    bool closeWithoutReply_ = false;
};
