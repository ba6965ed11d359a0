#include "platform/Places.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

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
    return QFile::decodeName(out);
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

// The Trash's "files" folder the moved item must now lie in: the home Trash, or a volume's
// ".Trash-UID" or ".Trash/UID".
bool liesInTrash(const QString& trashed)
{
    const QString files = Files::parent(Files::canonical(trashed));
    if (Files::name(files) != QLatin1String("files"))
        return false;
    const QString trash = Files::parent(files);
    const QString uid = QString::number(::getuid());
    if (Files::samePlace(trash, Files::child(dataFolder(), QStringLiteral("Trash"))))
        return true;
    if (Files::name(trash) == QLatin1String(".Trash-") + uid)
        return true;
    return Files::name(trash) == uid && Files::name(Files::parent(trash)) == QLatin1String(".Trash");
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
    const QString fromEnvironment = qEnvironmentVariable("HOME");
    return fromEnvironment.isEmpty() ? QDir::homePath() : QDir::cleanPath(fromEnvironment);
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
    return Files::child(home(), QStringLiteral("Desktop"));
}

bool isWriteable(const QString& folder)
{
    if (layout() && layout()->writeable && Files::samePlace(folder, applicationFolder()))
        return *layout()->writeable;
    if (!QFileInfo(folder).isDir())
        return false;
    // Permission bits are no answer (root may write anywhere but on a read-only volume): try it.
    QTemporaryFile probe(Files::child(folder, QStringLiteral(".qb-probe-XXXXXX")));
    return probe.open();
}

QString moveToTrash(const QString& path)
{
    if (!Files::exists(path))
        throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash: it does not exist").arg(path), ENOENT);
    // Without the data folder Qt moves the item into "files" of the working folder and still
    // reports success; make the folder first.
    const QString data = dataFolder();
    if (data.isEmpty() || !QDir().mkpath(data))
        throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash: no data folder \"%2\"").arg(path, data), ENOENT);

    const QString original = QFileInfo(path).absoluteFilePath();
    // Where a failed move would put it, and what stood there before.
    const QString stray = QDir::currentPath();
    const bool strayFiles = Files::exists(Files::child(stray, QStringLiteral("files")));
    const bool strayInfo = Files::exists(Files::child(stray, QStringLiteral("info")));
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed) || trashed.isEmpty())
        throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash").arg(path), EIO);
    trashed = QFileInfo(trashed).absoluteFilePath();
    if (liesInTrash(trashed) && Files::exists(trashed))
        return trashed;

    // It went somewhere else: put it back where it was, take away the record Qt wrote beside
    // it (and the folders it made for them in the working folder), and report the failure.
    if (Files::exists(trashed) && !Files::exists(original)) {
        try {
            Files::rename(trashed, original);
        } catch (const PlatformFailure& failure) {
            throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash; it was left at \"%2\"").arg(original, trashed),
                                  failure.code());
        }
        const QString root = Files::parent(Files::parent(trashed));
        QFile::remove(Files::child(root, QStringLiteral("info/") + Files::name(trashed) + QStringLiteral(".trashinfo")));
        if (Files::samePlace(root, stray)) {
            if (!strayFiles)
                QDir(stray).rmdir(QStringLiteral("files"));
            if (!strayInfo)
                QDir(stray).rmdir(QStringLiteral("info"));
        }
    }
    throw PlatformFailure(QStringLiteral("Could not move \"%1\" to the Trash").arg(original), EIO);
}

void setTestLayout(const std::optional<TestLayout>& testLayout)
{
    layout() = testLayout;
}

} // namespace Places
