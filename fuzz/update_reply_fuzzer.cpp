// The update reply's reader on any text: it always ends, every value is a trimmed piece of the
// reply, and the version tests never call two versions newer than each other.
#include "services/UpdateReply.h"

#include <cstddef>
#include <cstdint>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

void check(const QString& data, const QString& name)
{
    const QString value = UpdateReply::StripTags(data, name);
    if (value != value.trimmed())
        __builtin_trap();
    if (!value.isEmpty() && !data.contains(value))
        __builtin_trap();
    if (!data.contains(QLatin1Char('<') + name + QLatin1Char('>'), Qt::CaseInsensitive) && !value.isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const UpdateReply::Values values = UpdateReply::read(text);
    for (const char* name : {"version", "OSX", "URL", "changes", "beta version", "beta OSX", "beta URL", "beta changes"})
        check(text, QString::fromLatin1(name));
    // An element name taken from the text itself.
    check(text, text.left(6));

    // The text's first line as the running version, against what the reply names.
    const QString running = UpdateReply::runningVersion(text.section(QLatin1Char('\n'), 0, 0));
    for (const QString& offered : {values.VersionData, values.bVersionData, text}) {
        if (UpdateReply::releaseIsNewer(running, offered) && UpdateReply::releaseIsNewer(offered, running))
            __builtin_trap();
        if (UpdateReply::releaseIsNewer(offered, offered))
            __builtin_trap();
        const UpdateReply::Version a = UpdateReply::parse(running);
        const UpdateReply::Version b = UpdateReply::parse(offered);
        if (a.valid && b.valid && sign(UpdateReply::compare(a, b)) != -sign(UpdateReply::compare(b, a)))
            __builtin_trap();
    }
    const QString message = UpdateReply::resultMessage(running, values);
    if (values.VersionData.isEmpty() != message.isEmpty())
        __builtin_trap();
    (void)UpdateReply::isWebAddress(values.DownloadURL);
    return 0;
}
