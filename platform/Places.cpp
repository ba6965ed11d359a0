#include "platform/Places.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::optional<Places::TestLayout>& layout()
{
    static std::optional<Places::TestLayout> current;
    return current;
}

// Mount points in /proc/mounts escape blanks, tabs, new lines and backslashes as octal.
QString unescapeMountPoint(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return Files::fromBytes(out);
}

bool isRemovableMountPoint(const QString& point)
{
    return point.startsWith(QLatin1String("/media/")) || point.startsWith(QLatin1String("/run/media/"));
}

QStringList removableMedia()
{
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    QStringList result;
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        const QString point = unescapeMountPoint(fields[1]);
        if (isRemovableMountPoint(point) && !result.contains(point))
            result.append(point);
    }
    return result;
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The home folder the system's user database gives for this user; "" for none.
QString accountHome()
{
    if (layout() && layout()->accountHome)
        return *layout()->accountHome;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return Files::fromBytes(QByteArray(found->pw_dir));
}

[[noreturn]] void trashFailed(const QString& path, const QString& why, int error)
{
    throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash: %2").arg(path, why), error);
}

// A folder of the Trash, made when missing (only for this user).
void trashFolder(const QString& path, const QString& item)
{
    if (::mkdir(Files::toBytes(path).constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        trashFailed(item, QStringLiteral("no folder \"%1\" (%2)").arg(path, QString::fromLocal8Bit(std::strerror(error))), error);
    }
    if (!Files::leadsToFolder(path))
        trashFailed(item, QStringLiteral("\"%1\" is not a folder").arg(path), ENOTDIR);
}

dev_t deviceOf(const QString& path, bool follow)
{
    struct stat st;
    const QByteArray bytes = Files::toBytes(path);
    if ((follow ? ::stat(bytes.constData(), &st) : ::lstat(bytes.constData(), &st)) != 0)
        return dev_t(-1);
    return st.st_dev;
}

// The top folder of the volume that holds folder.
QString volumeTop(const QString& folder)
{
    const dev_t device = deviceOf(folder, true);
    QString top = Files::canonical(folder);
    for (QString above = Files::parent(top); !above.isEmpty() && deviceOf(above, true) == device; above = Files::parent(above))
        top = above;
    return top;
}

// The name of the Trash entry at a given attempt: the item's own name, with ".N" appended after
// the first attempt. Where the record's name (this name and ".trashinfo") would pass the
// longest name the Trash's folder takes, the name is cut, between two characters; the record
// keeps the whole original path, and the Trash allows any name for its entries.
QByteArray trashName(const QByteArray& name, int attempt, qsizetype longest)
{
    const QByteArray suffix = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    const qsizetype room = longest - qsizetype(std::strlen(".trashinfo")) - suffix.size();
    if (name.size() <= room)
        return name + suffix;
    qsizetype cut = qMax<qsizetype>(room, 1);
    while (cut > 1 && (uchar(name[cut]) & 0xC0) == 0x80)   // not inside a UTF-8 sequence
        --cut;
    return name.left(cut) + suffix;
}

} // namespace

namespace Places {

QString applicationFolder()
{
    if (layout() && !layout()->applicationFolder.isEmpty())
        return layout()->applicationFolder;
    return QCoreApplication::applicationDirPath();
}

QString home()
{
    if (layout() && !layout()->home.isEmpty())
        return layout()->home;
    // Qt's home path is "/" without $HOME: never a home to make folders in.
    const QByteArray fromEnvironment = qgetenv("HOME");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(Files::fromBytes(fromEnvironment));
    const QString fromAccount = accountHome();
    return fromAccount.isEmpty() ? QString() : QDir::cleanPath(fromAccount);
}

QStringList volumes()
{
    if (layout() && !layout()->volumes.isEmpty())
        return layout()->volumes;
    QStringList result{QStringLiteral("/")};
    result.append(removableMedia());
    return result;
}

QString desktop()
{
    const QString folder = home();
    return folder.isEmpty() ? QString() : Files::child(folder, QStringLiteral("Desktop"));
}

bool isWriteable(const QString& folder)
{
    if (layout() && layout()->writeable && Files::samePlace(folder, applicationFolder()))
        return *layout()->writeable;
    if (!Files::leadsToFolder(folder))
        return false;
    // Permission bits are no answer (root may write anywhere but on a read-only volume): try it.
    QByteArray probe = Files::toBytes(Files::child(folder, QStringLiteral(".qb-probe-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

QString moveToTrash(const QString& path)
{
    if (!Files::exists(path))
        trashFailed(path, QStringLiteral("it does not exist"), ENOENT);
    // The entry itself, never what a link leads to: its folder is resolved, its name is not.
    const QString item = Files::child(Files::canonical(Files::parent(path)), Files::name(path));
    const QString data = dataFolder();
    if (data.isEmpty())
        trashFailed(item, QStringLiteral("no data folder"), ENOENT);
    try {
        Files::createFolders(data);
    } catch (const PlatformFailure& failure) {
        trashFailed(item, failure.text(), failure.code());
    }

    // The home Trash for what lies on the home's volume; else the volume's own ".Trash-UID".
    QString trash = Files::child(data, QStringLiteral("Trash"));
    QString recorded = item;   // the path the record gives, absolute for the home Trash
    if (deviceOf(item, false) != deviceOf(data, true)) {
        const QString top = volumeTop(Files::parent(item));
        trash = Files::child(top, QStringLiteral(".Trash-") + QString::number(::getuid()));
        recorded = item.mid(top.endsWith(QLatin1Char('/')) ? top.size() : top.size() + 1);
    }
    trashFolder(trash, item);
    const QString files = Files::child(trash, QStringLiteral("files"));
    const QString info = Files::child(trash, QStringLiteral("info"));
    trashFolder(files, item);
    trashFolder(info, item);

    // A free name, taken by making its record first (one step), as the Trash's readers expect.
    const long named = ::pathconf(Files::toBytes(info).constData(), _PC_NAME_MAX);
    const qsizetype longest = named > 0 ? qsizetype(qMin<long>(named, NAME_MAX)) : NAME_MAX;
    const QByteArray name = Files::toBytes(Files::name(item));
    QString record;
    QString trashed;
    int fd = -1;
    for (int attempt = 1; attempt < 10000 && fd < 0; ++attempt) {
        const QString candidate = Files::fromBytes(trashName(name, attempt, longest));
        trashed = Files::child(files, candidate);
        record = Files::child(info, candidate + QStringLiteral(".trashinfo"));
        if (Files::exists(trashed))
            continue;
        fd = ::open(Files::toBytes(record).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            trashFailed(item, QStringLiteral("no record \"%1\" (%2)").arg(record, QString::fromLocal8Bit(std::strerror(error))), error);
        }
    }
    if (fd < 0)
        trashFailed(item, QStringLiteral("no free name"), EEXIST);
    const QByteArray text = "[Trash Info]\nPath=" + Files::toBytes(recorded).toPercentEncoding("/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + "\n";
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    const bool closed = ::close(fd) == 0;
    const QByteArray recordBytes = Files::toBytes(record);
    if (!written || !closed) {
        ::unlink(recordBytes.constData());
        trashFailed(item, QStringLiteral("its record could not be written"), EIO);
    }
    const QByteArray from = Files::toBytes(item);
    const QByteArray to = Files::toBytes(trashed);
    int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) && !Files::exists(trashed))
        moved = ::rename(from.constData(), to.constData());
    if (moved != 0) {
        const int error = errno;
        ::unlink(recordBytes.constData());
        trashFailed(item, QString::fromLocal8Bit(std::strerror(error)), error);
    }
    return trashed;
}

void setTestLayout(const std::optional<TestLayout>& testLayout)
{
    layout() = testLayout;
}

} // namespace Places
