#include "FileTypes.h"

#include "platform/Files.h"
#include "platform/TypeCreator.h"

namespace {
std::vector<FileType>& table()
{
    static std::vector<FileType> types;
    return types;
}
}

void FileTypes::_Initialize()
{
    auto& types = table();
    types.clear();
    // In this order: drop acceptance and dialog filters refer to them by name.
    types.push_back({"anytype", "*.*", "????", "????"});
    types.push_back({"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw"});
    types.push_back({"image/gif", ".gif", "GIFf", "prvw"});
    types.push_back({"image/png", ".png", "PNGf", "prvw"});
    types.push_back({"special/folder", "", "fold", "MACS"});
    types.push_back({"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????"});
    types.push_back({"CSS", "*.css", "????", "????"});
}

const std::vector<FileType>& FileTypes::registered() { return table(); }

const FileType* FileTypes::byName(const QString& name)
{
    for (const auto& type : table())
        if (sameText(type.Name, name))
            return &type;
    return nullptr;
}

static QStringList endings(const FileType& type)
{
    QStringList list;
    for (QString ending : type.Extensions.split(';', Qt::SkipEmptyParts)) {
        if (ending.startsWith('*'))
            ending.remove(0, 1);   // "*.css" -> ".css"; "*.*" -> ".*"
        list << ending;
    }
    return list;
}

bool FileTypes::matches(const FileType& type, const QString& path)
{
    if (type.MacType == "fold")
        return Files::isFolder(path);
    if (Files::isFolder(path))
        return false;
    const QByteArray code = TypeCreator::type(path);   // none when it cannot be read: the name decides
    if (!code.isEmpty() && type.MacType != "????" && code == type.MacType.toLatin1())
        return true;
    const QString name = Files::name(path);
    for (const QString& ending : endings(type)) {
        if (ending == ".*")
            return true;
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString FileTypes::dialogFilter(const QString& name)
{
    const FileType* type = byName(name);
    if (!type || type->Extensions.isEmpty() || type->Extensions == "*.*")
        return {};
    QStringList patterns;
    for (const QString& ending : endings(*type))
        patterns << "*" + ending;
    return QStringLiteral("%1 (%2)").arg(type->Name, patterns.join(' '));
}

void FileTypes::_Release() { table().clear(); }
