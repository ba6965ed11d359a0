/*
 * Decides from the bytes received so far whether an HTTP reply is whole, and splits it into
 * status, headers and body. The caller passes the full buffer each time, as nothing is kept
 * between calls. After readHead has parsed the head, one of three rules ends the body: its last
 * chunk, its declared length, or the close of the connection. More bytes are awaited only while
 * the connection is open; with atClose set, frame answers with a page or a failure.
 */
#include "platform/HttpReply.h"

namespace {

struct Head {
    bool complete = false;     // the empty line after the header lines has arrived
    bool valid = false;        // a status line was found
    int status = 0;
    InternetHeaders headers;
    qsizetype bodyStart = 0;
    // -1 when no usable length is known: the header is missing, unreadable or negative, or the
    // body is chunked.
    qint64 contentLength = -1;
    bool chunked = false;
};

// Where the header lines end (CR LF CR LF, or LF LF from a careless server), or -1.
qsizetype headerEnd(const QByteArray& data, qsizetype* bodyStart)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    // The earlier blank line wins, since the later one belongs to the body: in "A\n\nB\r\n\r\n" lf
    // is 1 and crlf 4, so the body starts at 3.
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

Head readHead(const QByteArray& data)
{
    Head head;
    qsizetype bodyStart = 0;
    const qsizetype end = headerEnd(data, &bodyStart);
    if (end < 0)
        return head;
    head.complete = true;
    head.bodyStart = bodyStart;
    QList<QByteArray> lines = data.left(end).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> statusParts = lines.value(0).split(' ');
    if (statusParts.size() < 2 || !statusParts[0].startsWith("HTTP/"))
        return head;
    bool ok = false;
    const int status = statusParts[1].toInt(&ok);
    // Three characters, from 100 up: "099" is refused, while "HTTP/1.0 200" without a reason text
    // passes.
    if (!ok || statusParts[1].size() != 3 || status < 100)
        return head;
    head.valid = true;
    head.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // A folded header line continues the value before it, joined by one blank.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !head.headers.lines.isEmpty()) {
            head.headers.lines.last().second += QLatin1Char(' ') + QString::fromLatin1(line.trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        head.headers.lines.append({QString::fromLatin1(line.left(colon).trimmed()),
                                   QString::fromLatin1(line.mid(colon + 1).trimmed())});
    }
    if (head.headers.contains(QStringLiteral("Content-Length"))) {
        bool lengthOk = false;
        const qint64 length = head.headers.value(QStringLiteral("Content-Length")).toLongLong(&lengthOk);
        if (lengthOk && length >= 0)
            head.contentLength = length;
    }
    head.chunked = head.headers.value(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"), Qt::CaseInsensitive);
    // Chunk sizes then decide the end of the body, and frame's checks ignore any declared length.
    if (head.chunked)
        head.contentLength = -1;
    return head;
}

enum class Chunks { Complete, Incomplete, TooLarge, Malformed };

// A chunked body, decoded into out.
Chunks decodeChunked(const QByteArray& data, QByteArray* out)
{
    // Start of the next size line. For "3\r\nabc\r\n0\r\n" it goes from 0 to 3, where "abc" is
    // taken, then to 8, where the size 0 ends the body; trailer lines after that are not waited
    // for.
    qsizetype at = 0;
    out->clear();
    while (true) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return Chunks::Incomplete;
        QByteArray sizeText = data.mid(at, lineEnd - at);
        // Chunk extensions are cut off before the hexadecimal size is read: "1A;x=1" gives 26.
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Chunks::Malformed;
        at = lineEnd + 2;
        if (size == 0)
            return Chunks::Complete;
        // Compared with the room left instead of adding size to what is decoded, a sum that a huge
        // size could overflow.
        if (size > HttpReply::MaxBodyBytes - out->size())
            return Chunks::TooLarge;
        if (size > data.size() - at)
            return Chunks::Incomplete;
        out->append(data.constData() + at, qsizetype(size));
        at += qsizetype(size) + 2;   // the chunk's CR LF
        // The chunk's data is here but its line end is not yet, so at would lie beyond the buffer.
        if (at > data.size())
            return Chunks::Incomplete;
    }
}

HttpReply::Framed failed(int error)
{
    HttpReply::Framed framed;
    framed.state = HttpReply::State::Failed;
    framed.error = error;
    return framed;
}

} // namespace

// The first of several lines with the same name wins. A missing header and one without a value
// both give an empty text; contains tells them apart.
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

namespace HttpReply {

Framed frame(const QByteArray& received, bool atClose)
{
    const Head head = readHead(received);
    if (!head.complete) {
        // Bounds the buffer when a server never ends its header lines.
        if (received.size() > MaxHeaderBytes)
            return failed(NotHttp);
        // A close before the first byte is a lost connection; a head cut short counts as no HTTP
        // reply.
        if (atClose)
            return failed(received.isEmpty() ? ConnectionLost : NotHttp);
        return {};
    }
    if (!head.valid || head.bodyStart > MaxHeaderBytes)
        return failed(NotHttp);

    const qint64 arrived = received.size() - head.bodyStart;
    // A chunked body carries its chunk lines beside the data: allow for them before decoding.
    if (arrived > MaxBodyBytes + (head.chunked ? MaxHeaderBytes : 0) || head.contentLength > MaxBodyBytes)
        return failed(ReplyTooLarge);

    Framed framed;
    if (head.chunked) {
        switch (decodeChunked(received.mid(head.bodyStart), &framed.body)) {
        case Chunks::Complete:
            break;
        case Chunks::TooLarge:
            return failed(ReplyTooLarge);
        case Chunks::Malformed:
            return failed(ConnectionLost);
        case Chunks::Incomplete:
            if (!atClose)
                return {};
            return failed(ConnectionLost);
        }
    } else if (head.contentLength >= 0) {
        // Bytes beyond the declared length are left out of the body, and a length of 0 completes
        // the reply as soon as its head is in, without waiting for the close.
        if (arrived < head.contentLength) {
            if (!atClose)
                return {};
            return failed(ConnectionLost);   // cut short
        }
        framed.body = received.mid(head.bodyStart, qsizetype(head.contentLength));
    } else {
        if (!atClose)
            return {};   // HTTP/1.0: the body ends where the connection does
        framed.body = received.mid(head.bodyStart);
    }
    framed.state = State::Page;
    framed.status = head.status;
    framed.headers = head.headers;
    return framed;
}

}
