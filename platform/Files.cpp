#include "platform/Files.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw PlatformFailure(QStringLiteral("%1 \"%2\": %3").arg(what, path, systemText(error)), error);
}

bool linkStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::lstat(native(path).constData(), &st) == 0;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// A fresh name beside target for a file that then replaces it in one rename.
QString temporaryNameBeside(const QString& target)
{
    const QString folder = Files::parent(absolute(target));
    const QString base = Files::name(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = Files::child(
            folder, QStringLiteral(".%1.qb-%2").arg(base).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        struct stat st;
        if (!linkStat(candidate, st))
            return candidate;
    }
    throw PlatformFailure(QStringLiteral("Could not find a free temporary name beside \"%1\"").arg(target), EEXIST);
}

void removeQuietly(const QString& path)
{
    ::unlink(native(path).constData());
}

void replaceWith(const QString& temporary, const QString& target)
{
    if (::rename(native(temporary).constData(), native(target).constData()) != 0) {
        const int error = errno;
        removeQuietly(temporary);
        fail(QStringLiteral("Could not replace"), target, error);
    }
}

void copyLink(const QString& source, const QString& target)
{
    QByteArray linkTarget(4096, '\0');
    const ssize_t length = ::readlink(native(source).constData(), linkTarget.data(), size_t(linkTarget.size()));
    if (length < 0)
        fail(QStringLiteral("Could not read the link"), source, errno);
    linkTarget.truncate(int(length));
    const QString temporary = temporaryNameBeside(target);
    if (::symlink(linkTarget.constData(), native(temporary).constData()) != 0)
        fail(QStringLiteral("Could not make the link"), temporary, errno);
    replaceWith(temporary, target);
}

void copyRegularFile(const QString& source, const QString& target, const struct stat& sourceStat)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw PlatformFailure(QStringLiteral("Could not open \"%1\": %2").arg(source, in.errorString()), ENOENT);

    const QString temporary = temporaryNameBeside(target);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformFailure(QStringLiteral("Could not write in the folder of \"%1\": %2").arg(target, out.errorString()), EACCES);

    bool ok = true;
    QString problem;
    QByteArray chunk;
    while (ok && !in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            ok = false;
            problem = in.errorString();
        } else if (out.write(chunk) != chunk.size()) {
            ok = false;
            problem = out.errorString();
        }
    }
    if (ok && in.error() != QFileDevice::NoError) {
        ok = false;
        problem = in.errorString();
    }
    if (ok && !out.flush()) {
        ok = false;
        problem = out.errorString();
    }
    if (ok) {
        ::fchmod(out.handle(), sourceStat.st_mode & 07777);
        try {
            TypeCreator::copyToDescriptor(source, out.handle());
        } catch (const PlatformFailure& failure) {
            ok = false;
            problem = failure.text();
        }
    }
    if (ok) {
        const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        ::futimens(out.handle(), times);
    }
    out.close();
    if (ok && out.error() != QFileDevice::NoError) {
        ok = false;
        problem = out.errorString();
    }
    if (!ok) {
        removeQuietly(temporary);
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\" to \"%2\": %3").arg(source, target, problem), EIO);
    }
    replaceWith(temporary, target);
}

} // namespace

namespace Files {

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

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString whole = QFileInfo(path).canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    // Missing (or a dangling link): the nearest existing folder above, resolved, plus the rest.
    QString rest;
    QString above = absolute(path);
    while (!above.isEmpty() && above != QLatin1String("/")) {
        const QString resolved = QFileInfo(above).canonicalFilePath();
        if (!resolved.isEmpty())
            return rest.isEmpty() ? resolved : child(resolved, rest);
        const QString last = name(above);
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
    if (S_ISLNK(st.st_mode) && ::stat(native(path).constData(), &target) == 0)
        st = target;
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QByteArray read(const QString& path)
{
    if (isFolder(path))
        throw PlatformFailure(QStringLiteral("Could not read \"%1\": it is a folder").arg(path), EISDIR);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformFailure(QStringLiteral("Could not open \"%1\": %2").arg(path, file.errorString()),
                              exists(path) ? EACCES : ENOENT);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformFailure(QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()), EIO);
    return bytes;
}

void write(const QString& path, const QByteArray& bytes)
{
    if (isFolder(path))
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": it is a folder").arg(path), EISDIR);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()), EACCES);
    if (file.write(bytes) != bytes.size()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, problem), EIO);
    }
    // QSaveFile renames a new file over the old one: the codes go onto the new file first.
    if (exists(path)) {
        try {
            TypeCreator::copyToDescriptor(isSymLink(path) ? canonical(path) : path, int(file.handle()));
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    // A short write of buffered bytes shows only here: commit() would not report it.
    if (!file.flush()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, problem), EIO);
    }
    if (!file.commit())
        throw PlatformFailure(QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()), EIO);
}

void createEmptyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (exists(path))
            throw PlatformFailure(QStringLiteral("Could not create \"%1\": it already exists").arg(path), EEXIST);
        throw PlatformFailure(QStringLiteral("Could not create \"%1\": %2").arg(path, file.errorString()), EACCES);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw PlatformFailure(QStringLiteral("Could not create \"%1\": %2").arg(path, file.errorString()), EIO);
}

void createFolder(const QString& path)
{
    if (path.isEmpty())
        throw PlatformFailure(QStringLiteral("Could not create a folder without a name"), EINVAL);
    if (::mkdir(native(path).constData(), 0777) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && isFolder(path))
        return;
    fail(QStringLiteral("Could not create the folder"), path, error);
}

void createFolders(const QString& path)
{
    if (path.isEmpty())
        throw PlatformFailure(QStringLiteral("Could not create a folder without a name"), EINVAL);
    if (isFolder(path))
        return;
    if (exists(path))
        throw PlatformFailure(QStringLiteral("Could not create the folder \"%1\": a file of that name exists").arg(path), EEXIST);
    const QString above = parent(path);
    if (!above.isEmpty() && !isFolder(above)) {
        struct stat st;
        if (::stat(native(above).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            createFolders(above);
    }
    createFolder(path);
}

void copyFile(const QString& source, const QString& target)
{
    struct stat sourceStat;
    if (!linkStat(source, sourceStat))
        fail(QStringLiteral("Could not copy"), source, ENOENT);
    if (S_ISDIR(sourceStat.st_mode))
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\": it is a folder").arg(source), EISDIR);
    struct stat targetStat;
    if (linkStat(target, targetStat)) {
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            throw PlatformFailure(QStringLiteral("Could not copy \"%1\" onto itself").arg(source), EINVAL);
        if (S_ISDIR(targetStat.st_mode))
            throw PlatformFailure(QStringLiteral("Could not copy \"%1\": \"%2\" is a folder").arg(source, target), EISDIR);
    }
    const QString folder = parent(absolute(target));
    if (!isFolder(folder) && !QFileInfo(folder).isDir())
        fail(QStringLiteral("Could not copy into"), folder, ENOENT);

    if (S_ISLNK(sourceStat.st_mode))
        copyLink(source, target);
    else if (S_ISREG(sourceStat.st_mode))
        copyRegularFile(source, target, sourceStat);
    else
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\": not a file").arg(source), EINVAL);
}

void copyItem(const QString& source, const QString& target)
{
    struct stat sourceStat;
    if (!linkStat(source, sourceStat))
        fail(QStringLiteral("Could not copy"), source, ENOENT);
    if (exists(target))
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\": \"%2\" already exists").arg(source, target), EEXIST);
    if (!S_ISDIR(sourceStat.st_mode)) {
        copyFile(source, target);
        return;
    }
    if (samePlace(source, target) || isInside(target, source))
        throw PlatformFailure(QStringLiteral("Could not copy the folder \"%1\" into itself").arg(source), EINVAL);
    // The entries are taken before the copy starts, so nothing made here is copied again.
    const QStringList names = Entries::names(source);
    if (::mkdir(native(target).constData(), sourceStat.st_mode & 07777) != 0)
        fail(QStringLiteral("Could not create the folder"), target, errno);
    for (const QString& entry : names)
        copyItem(child(source, entry), child(target, entry));
}

void rename(const QString& path, const QString& newPath)
{
    if (!exists(path))
        fail(QStringLiteral("Could not rename"), path, ENOENT);
    if (newPath.isEmpty())
        fail(QStringLiteral("Could not rename"), path, EINVAL);
    if (exists(newPath))
        throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
    const QByteArray from = native(path);
    const QByteArray to = native(newPath);
    // Never replaces: the check and the rename are one step where the file system allows it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        if (isFolder(path) && (samePlace(path, newPath) || isInside(newPath, path)))
            fail(QStringLiteral("Could not move a folder into itself:"), path, EINVAL);
        if (exists(newPath))
            throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
        if (::rename(from.constData(), to.constData()) == 0)
            return;
        error = errno;
    }
    if (error == EEXIST)
        throw PlatformFailure(QStringLiteral("Could not rename \"%1\": \"%2\" already exists").arg(path, newPath), EEXIST);
    throw PlatformFailure(QStringLiteral("Could not rename \"%1\" to \"%2\": %3").arg(path, newPath, systemText(error)), error);
}

void removeTree(const QString& path)
{
    struct stat st;
    if (!linkStat(path, st))
        return;
    if (S_ISDIR(st.st_mode)) {
        for (const QString& entry : Entries::names(path))
            removeTree(child(path, entry));
        if (::rmdir(native(path).constData()) != 0)
            fail(QStringLiteral("Could not remove the folder"), path, errno);
        return;
    }
    if (::unlink(native(path).constData()) != 0)
        fail(QStringLiteral("Could not remove"), path, errno);
}

QString errorText(int code)
{
    return systemText(code);
}

bool isValidName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString extension(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? name : name.mid(dot + 1);
}

} // namespace Files

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
