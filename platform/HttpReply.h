#pragma once
// Reading an HTTP reply as it arrives: a pure function of the bytes received so far, so that
// it can be tested and fuzzed without a socket. It answers whether the reply is still coming,
// complete (status, header lines, body) or failed (an error code of HttpPost).
//
// Reading always ends: the header lines are searched once (at most 64 KiB of them), a chunked
// body is walked forwards chunk by chunk, and a body may not exceed the cap.
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

// The header lines of a reply, in the reply's order.
struct InternetHeaders {
    QList<QPair<QString, QString>> lines;
    QString value(const QString& name) const;   // the first line of that name (case ignored); "" when none
    bool contains(const QString& name) const;
    int count() const { return int(lines.size()); }
};
Q_DECLARE_METATYPE(InternetHeaders)

namespace HttpReply {

// Error codes of a failed request (HttpPost::ErrorCode uses the same numbers).
enum Error {
    ConnectionLost = 102,   // refused, reset, or closed before the reply was complete
    HostNotFound = 103,
    InvalidAddress = 107,   // not an http or https address with a host
    TimedOut = 110,
    ReplyTooLarge = 111,
    NotHttp = 112,          // the server's answer has no HTTP status line
    SecureConnectionFailed = 113,
};

inline constexpr qint64 MaxBodyBytes = qint64(1) << 20;
inline constexpr qint64 MaxHeaderBytes = 64 * 1024;

enum class State { Incomplete, Page, Failed };

struct Framed {
    State state = State::Incomplete;
    int status = 0;             // Page: the status code (100 to 999)
    InternetHeaders headers;    // Page: the header lines
    QByteArray body;            // Page: the body, chunked transfer decoded; at most MaxBodyBytes
    int error = 0;              // Failed: one of Error
};

// What the bytes received so far make. atClose: the server has closed the connection, so a
// reply without a length ends here and one cut short has failed.
Framed frame(const QByteArray& received, bool atClose);

}
