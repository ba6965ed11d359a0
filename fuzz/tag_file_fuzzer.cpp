// The tag-file reader on any text: it always ends, every element it hands on was cut out of
// the text, and an element as the writers make it reads back as itself.
#include "kit/TagFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // tag ">" value "</" tag ">", and the "<" (or other character) before the tag unless the
    // text began with ">": each element takes at least that much of the text.
    qsizetype consumed = 0;
    TagFileReader::read(text, [&](const QString& tag, const QString& value) {
        if (tag.contains(QLatin1Char('>')))
            __builtin_trap();
        consumed += 2 * tag.size() + value.size() + 4;
    });
    if (consumed > text.size())
        __builtin_trap();

    // Round trip, for a tag without ">" and a value that does not close the element early.
    const QString tag = text.left(4);
    const QString value = text.mid(4);
    const QString closing = QLatin1String("</") + tag + QLatin1Char('>');
    if (!tag.contains(QLatin1Char('>')) && (value + closing).indexOf(closing, 0, Qt::CaseInsensitive) == value.size()) {
        int elements = 0;
        const auto outcome = TagFileReader::read(TagFileReader::element(tag, value), [&](const QString& t, const QString& v) {
            ++elements;
            if (t != tag || v != value)
                __builtin_trap();
        });
        if (outcome != TagFileReader::Outcome::Complete || elements != 1)
            __builtin_trap();
    }
    return 0;
}
