#include "platform/TypeCreator.h"

#include "platform/Failure.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const char* const TypeAttribute = "user.mac.type";
const char* const CreatorAttribute = "user.mac.creator";

// Errors that mean "this file system (or this kind of file) keeps no such attributes".
bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENODATA;
}

bool isLink(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A code that cannot be read is no code, as a missing one is: a file the user may not read (or
// one in a folder the user may not enter) has none, and its type is judged by its name.
QByteArray readAttribute(const QString& path, const char* name)
{
    const QByteArray native = Files::toBytes(path);
    char buffer[256];
    const ssize_t size = ::lgetxattr(native.constData(), name, buffer, sizeof buffer);
    if (size < 0)
        return {};
    return QByteArray(buffer, int(size));
}

void writeAttribute(const QString& path, const char* name, const QByteArray& value)
{
    if (value.isEmpty())
        return;
    const QByteArray native = Files::toBytes(path);
    if (isLink(native))
        return;   // user attributes cannot be set on a link itself
    if (::lsetxattr(native.constData(), name, value.constData(), size_t(value.size()), 0) != 0) {
        const int error = errno;
        if (unsupported(error))
            return;
        throw PlatformFailure(QStringLiteral("Could not set the attribute %1 of \"%2\": %3")
                                  .arg(QLatin1String(name), path, QString::fromLocal8Bit(std::strerror(error))),
                              error);
    }
}

void writeDescriptorAttribute(int fd, const char* name, const QByteArray& value)
{
    if (value.isEmpty())
        return;
    if (::fsetxattr(fd, name, value.constData(), size_t(value.size()), 0) != 0) {
        const int error = errno;
        if (unsupported(error))
            return;
        throw PlatformFailure(QStringLiteral("Could not set the attribute %1: %2")
                                  .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(error))),
                              error);
    }
}

QByteArray readDescriptorAttribute(int fd, const char* name)
{
    char buffer[256];
    const ssize_t size = ::fgetxattr(fd, name, buffer, sizeof buffer);
    if (size < 0)
        return {};   // no code, as for a path
    return QByteArray(buffer, int(size));
}

} // namespace

namespace TypeCreator {

QByteArray type(const QString& path)
{
    return readAttribute(path, TypeAttribute);
}

QByteArray creator(const QString& path)
{
    return readAttribute(path, CreatorAttribute);
}

void set(const QString& path, const QByteArray& typeCode, const QByteArray& creatorCode)
{
    writeAttribute(path, TypeAttribute, typeCode);
    writeAttribute(path, CreatorAttribute, creatorCode);
}

void copy(const QString& from, const QString& to)
{
    set(to, type(from), creator(from));
}

void copyToDescriptor(const QString& from, int fd)
{
    if (fd < 0)
        return;
    writeDescriptorAttribute(fd, TypeAttribute, type(from));
    writeDescriptorAttribute(fd, CreatorAttribute, creator(from));
}

void copyBetweenDescriptors(int from, int to)
{
    if (from < 0 || to < 0)
        return;
    const ssize_t listed = ::flistxattr(from, nullptr, 0);
    if (listed <= 0)
        return;
    writeDescriptorAttribute(to, TypeAttribute, readDescriptorAttribute(from, TypeAttribute));
    writeDescriptorAttribute(to, CreatorAttribute, readDescriptorAttribute(from, CreatorAttribute));
}

} // namespace TypeCreator
