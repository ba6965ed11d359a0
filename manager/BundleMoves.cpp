#include "BundleMoves.h"
#include "WidgetState.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <cerrno>

namespace {

QString freeNameBeside(const QString& target)
{
    const QString folder = Files::parent(target);
    const QString base = QLatin1Char('.') + Files::name(target) + QStringLiteral(".qbcopy-");
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = Files::child(folder, base + QString::number(n));
        if (!Files::exists(candidate))
            return candidate;
    }
    throw PlatformFailure(QStringLiteral("No free name beside \"%1\"").arg(target), EEXIST);
}

// The first folder of path, from its end up, that is a bundle; "" when none is.
QString bundleAbove(QString folder)
{
    for (; !folder.isEmpty() && folder != QLatin1String("/"); folder = Files::parent(folder)) {
        if (WidgetState::isBundleName(Files::name(folder)))
            return folder;
    }
    return {};
}

// Removes what a failed copy made under its hidden name.
void removeUnfinished(const QString& temporary)
{
    try {
        Files::removeCopy(temporary);   // whatever modes the copy took
    } catch (const PlatformFailure&) {
        // The copy's own failure is the one to report.
    }
}

// A failure of the copy made under its hidden name, told as the copy the user chose: every path
// below the hidden name is named below target instead. placing: the failure of putting the whole
// copy in place, which is target's own.
PlatformFailure asTheUsersCopy(const PlatformFailure& failure, bool placing, const QString& source,
                               const QString& target, const QString& temporary)
{
    QString text = failure.text();
    if (placing)
        text = failure.code() == EEXIST ? QStringLiteral("\"%1\" already exists").arg(target)
                                        : QStringLiteral("\"%1\": %2").arg(target, Files::errorText(failure.code()));
    else
        text.replace(temporary, target);
    PlatformFailure told(QStringLiteral("Could not copy \"%1\" to \"%2\": %3").arg(source, target, text), failure.code());
    QString detail = failure.detail();
    told.setDetail(detail.replace(temporary, target));
    return told;
}

} // namespace

namespace BundleMoves {

void checkTarget(const QString& source, const QString& target)
{
    if (source.isEmpty() || !Files::exists(source))
        throw PlatformFailure(QStringLiteral("\"%1\" is not there").arg(source), ENOENT);
    if (target.isEmpty() || !Files::isValidName(Files::name(target)))
        throw PlatformFailure(QStringLiteral("\"%1\" is no name for an entry").arg(target), EINVAL);
    if (Files::exists(target) || Files::samePlace(source, target))
        throw PlatformFailure(QStringLiteral("\"%1\" already exists").arg(target), EEXIST);
    if (Files::isFolder(source) && Files::isInside(target, source))
        throw PlatformFailure(QStringLiteral("\"%1\" lies inside \"%2\"").arg(target, source), EINVAL);
    const QString folder = Files::parent(target);
    const QString place = Files::canonical(folder);
    if (!Files::isFolder(place))
        throw PlatformFailure(QStringLiteral("The folder \"%1\" is not there").arg(folder), ENOENT);
    // Nothing goes inside another bundle, by the path as given or by where its links lead.
    for (const QString& way : {folder, place}) {
        const QString bundle = bundleAbove(way);
        if (!bundle.isEmpty())
            throw PlatformFailure(QStringLiteral("\"%1\" lies inside the bundle \"%2\"").arg(target, bundle), EINVAL);
    }
}

void copy(const QString& source, const QString& target)
{
    checkTarget(source, target);
    const QString temporary = freeNameBeside(target);
    bool placing = false;
    try {
        // Whole or failed: the copy throws when it could not copy every entry (naming the
        // devices and sockets it left out), at any depth.
        Files::copyItem(source, temporary);
        placing = true;
        Files::rename(temporary, target);
    } catch (const PlatformFailure& failure) {
        removeUnfinished(temporary);
        throw asTheUsersCopy(failure, placing, source, target, temporary);
    } catch (...) {
        removeUnfinished(temporary);
        throw;
    }
}

void move(const QString& source, const QString& target)
{
    checkTarget(source, target);
    Files::rename(source, target);
}

} // namespace BundleMoves
