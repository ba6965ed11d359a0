// Paths: what stands at a path (a link looked at, or followed), the path rules (name, parent,
// child, the canonical form, one place inside another, a way through a link), and what every
// file operation shares to reach the system: a path's exact bytes, its entry looked at, its
// folder opened, and a failure with the system's own text.
#include "platform/FilesInternal.h"

#include "platform/Failure.h"

#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    // The three-argument arg fills all places in one pass, so a "%1" inside a path stays as it is.
    throw PlatformFailure(QStringLiteral("%1 \"%2\": %3").arg(what, path, systemText(error)), error);
}

[[noreturn]] void refuse(const QString& what, int error)
{
    throw PlatformFailure(what, error);
}

// An empty path answers false without a system call, so errno then says nothing about it; readUpTo
// puts ENOENT in its place.
bool linkStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::lstat(native(path).constData(), &st) == 0;
}

bool followStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0;
}

// Works on the text alone: ".." is dropped together with the name before it, even if that name is
// a link, so "/a/link/../b" becomes "/a/b". An empty path gives the current folder.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Compares text and resolves no link, so both paths must already be in the same clean form.
bool sameOrInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The slash keeps "/a/bc" from counting as inside "/a/b"; "/" already ends in one.
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// The caller owns the descriptor; -1 leaves errno to report. The root has no parent and is opened
// itself.
int openParent(const QString& path)
{
    const QString folder = Files::parent(absolute(path));
    return ::open(native(folder.isEmpty() ? QStringLiteral("/") : folder).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArray lastName(const QString& path)
{
    return native(Files::name(path));
}

// A dangling link exists here, which is why rename refuses one as its new name.
bool exists(const QString& path)
{
    struct stat st;
    return linkStat(path, st);
}

bool isFolder(const QString& path)
{
    struct stat st;
    return linkStat(path, st) && S_ISDIR(st.st_mode);
}

bool isSymLink(const QString& path)
{
    struct stat st;
    return linkStat(path, st) && S_ISLNK(st.st_mode);
}

bool leadsToFolder(const QString& path)
{
    struct stat st;
    return followStat(path, st) && S_ISDIR(st.st_mode);
}

bool leadsToFile(const QString& path)
{
    struct stat st;
    return followStat(path, st) && S_ISREG(st.st_mode);
}

qint64 fileSize(const QString& path)
{
    struct stat st;
    // -1 sets what is no readable-through file apart from an empty one, which gives 0.
    return followStat(path, st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

bool missing(const QString& path)
{
    struct stat st;
    if (path.isEmpty())
        return true;
    if (::lstat(native(path).constData(), &st) == 0)
        return false;
    // Other errors, such as a folder that may not be searched, leave it unknown whether the entry
    // is there, so they do not count as missing.
    return errno == ENOENT || errno == ENOTDIR;
}

bool reachedThroughLink(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QString top = absolute(root);
    // For "/r/a/b" under "/r" this looks at "/r/a/b" and "/r/a". The root itself is not looked at,
    // and a path outside it ends the loop at once.
    for (QString step = absolute(path); !step.isEmpty() && step != top && sameOrInside(step, top); step = parent(step))
        if (isSymLink(step))
            return true;
    return false;
}

QString name(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/"))
        return {};
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parent(const QString& path)
{
    const QString clean = absolute(path);
    // The empty answer for "/" is what ends loops that climb by parent.
    if (clean == QLatin1String("/"))
        return {};
    const int slash = int(clean.lastIndexOf(QLatin1Char('/')));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString child(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {
// Empty when realpath fails, as it does when any part of the path is missing.
QString resolved(const QString& path)
{
    char* real = ::realpath(native(path).constData(), nullptr);
    if (!real)
        return {};
    const QString text = fromBytes(QByteArray(real));
    std::free(real);
    return text;
}
}

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString whole = resolved(path);
    if (!whole.isEmpty())
        return whole;
    // Missing (or a dangling link): the nearest existing folder above, resolved, plus the rest.
    QString rest;
    QString above = absolute(path);
    while (!above.isEmpty() && above != QLatin1String("/")) {
        const QString folder = resolved(above);
        // rest is still empty when cleaning alone made the path resolvable: "/gone/../etc" fails
        // as given, but "/etc" resolves.
        if (!folder.isEmpty())
            return rest.isEmpty() ? folder : child(folder, rest);
        const QString last = name(above);
        // With "/l" a link to "/data" and no "x" in it, "/l/x/y" gathers "y", then "x/y", and ends
        // as "/data/x/y".
        rest = rest.isEmpty() ? last : last + QLatin1Char('/') + rest;
        above = parent(above);
    }
    return QLatin1Char('/') + rest;
}

bool samePlace(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return canonical(a) == canonical(b);
}

bool isInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = canonical(path);
    QString outer = canonical(folder);
    // A folder is not inside itself here, unlike in sameOrInside.
    if (inner == outer)
        return false;
    if (!outer.endsWith(QLatin1Char('/')))
        outer += QLatin1Char('/');
    return inner.startsWith(outer);
}

QDateTime modified(const QString& path)
{
    struct stat st;
    if (!linkStat(path, st))
        return {};
    struct stat target;
    // A dangling link keeps its own time.
    if (S_ISLNK(st.st_mode) && followStat(path, target))
        st = target;
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QString errorText(int code)
{
    return systemText(code);
}

} // namespace Files
