// The HTTP reply framing on any bytes: it always ends, a page's body is never over the cap, the
// answer before the close stands at the close, and a reply cut anywhere is still coming, the
// same page, or a failure.
#include "platform/HttpReply.h"

#include <cstddef>
#include <cstdint>

namespace {

bool samePage(const HttpReply::Framed& a, const HttpReply::Framed& b)
{
    return a.state == HttpReply::State::Page && b.state == HttpReply::State::Page && a.status == b.status
        && a.body == b.body && a.headers.lines == b.headers.lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char*>(data), qsizetype(size));
    const HttpReply::Framed open = HttpReply::frame(received, false);
    const HttpReply::Framed closed = HttpReply::frame(received, true);

    for (const HttpReply::Framed* framed : {&open, &closed}) {
        if (framed->state == HttpReply::State::Page) {
            if (framed->body.size() > HttpReply::MaxBodyBytes || framed->body.size() > received.size())
                __builtin_trap();
            if (framed->status < 100 || framed->status > 999)
                __builtin_trap();
        }
        if (framed->state == HttpReply::State::Failed && framed->error == 0)
            __builtin_trap();
    }
    // At the close, nothing is still coming; a complete page stays the same page.
    if (closed.state == HttpReply::State::Incomplete)
        __builtin_trap();
    if (open.state != HttpReply::State::Incomplete && open.state != closed.state)
        __builtin_trap();
    if (open.state == HttpReply::State::Page && !samePage(open, closed))
        __builtin_trap();

    // A reply that is complete before the close, cut short anywhere: still coming, or already
    // that page (its body arrived), or failed for a reason that the whole reply shares.
    if (open.state == HttpReply::State::Page && size > 0) {
        const qsizetype cut = qsizetype(data[0]) * qsizetype(size) / 256;
        const HttpReply::Framed part = HttpReply::frame(received.left(cut), false);
        if (part.state == HttpReply::State::Failed)
            __builtin_trap();
        if (part.state == HttpReply::State::Page && !samePage(part, open))
            __builtin_trap();
    }
    return 0;
}
