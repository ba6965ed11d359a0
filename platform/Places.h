#pragma once
// Where things are: the application folder, home, the mounted volumes, the Trash.
#include <QString>
#include <QStringList>
#include <optional>

namespace Places {
QString applicationFolder();   // the folder that holds the executable
QString home();                // the parent of the Desktop folder: $HOME
QStringList volumes();         // index 0 is "/", then mounted removable media, in mount order
QString desktop();             // home + "/Desktop"
bool isWriteable(const QString& folder);

// Moves a file or a folder (with its contents) into the freedesktop Trash; throws on failure,
// never deletes. Returns the path inside the Trash.
QString moveToTrash(const QString& path);

// Tests lay out a temporary tree; any field left empty keeps the real answer.
struct TestLayout {
    QString applicationFolder;
    QString home;
    QStringList volumes;
    std::optional<bool> writeable; // answer of isWriteable for the application folder
};
void setTestLayout(const std::optional<TestLayout>& layout);
}
