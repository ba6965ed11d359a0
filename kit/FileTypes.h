#pragma once
// The seven named file types used as drop types and dialog filters.
#include <QString>
#include <QStringList>
#include <vector>

struct FileType {
    QString Name;
    QString Extensions;   // endings separated by ";"
    QString MacType;
    QString MacCreator;
};

namespace FileTypes {
void _Initialize();                          // registers the seven, in order
const std::vector<FileType>& registered();   // in registration order
const FileType* byName(const QString& name); // nullptr for a name no entry has
bool matches(const FileType& type, const QString& path);   // by ending or by type code
QString dialogFilter(const QString& name);   // a QFileDialog name filter; "" for any file
void _Release();                             // the exit path
}
