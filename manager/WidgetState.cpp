/*
 * Derives a widget's state and its next name from the name text alone; the renaming itself is left
 * to the caller.
 */
#include "WidgetState.h"

#include "platform/Files.h"

namespace WidgetState {

bool isEnabledName(const QString& name)
{
    // A name without "." is compared whole; a name ending in "." has an empty last part.
    return sameText(Files::extension(name), QStringLiteral("wdgt"));
}

QString stateText(const QString& name)
{
    return isEnabledName(name) ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

QString disabledName(const QString& name)
{
    return name + QLatin1Char('1');
}

QString enabledName(const QString& name)
{
    // The cut is at the first dot, so "A.b.wdgt1" becomes "A.wdgt".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".wdgt");
}

bool isBundleName(const QString& name)
{
    // "Clock.wdgt11" has 12 characters; end stops at 10, and the five before it are ".wdgt".
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char('1'))
        --end;
    const QString ending = QStringLiteral(".wdgt");
    return end >= ending.size() && sameText(name.mid(end - ending.size(), ending.size()), ending);
}

} // namespace WidgetState
