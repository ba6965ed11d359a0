#pragma once
// Where things are: the application folder, home, the mounted volumes, the Trash.
#include <QString>
#include <QStringList>
#include <optional>

namespace Places {
QString applicationFolder();   // the folder that holds the executable
// The parent of the Desktop folder: $HOME, or when that is empty or unset the user's home in the
// system's user database; "" when neither gives one (nothing may then be made "in the home").
QString home();
QStringList volumes();         // index 0 is "/", then mounted removable media, in mount order
QString desktop();             // home + "/Desktop"; "" without a home
bool isWriteable(const QString& folder);

// Moves a file, a folder (with its contents) or a symbolic link itself (never what it leads to)
// into the freedesktop Trash; throws on failure, never deletes. Returns the path inside the Trash.
QString moveToTrash(const QString& path);

// Tests lay out a temporary tree; any field left empty keeps the real answer.
struct TestLayout {
    QString applicationFolder;
    QString home;
    QStringList volumes;
    std::optional<bool> writeable; // answer of isWriteable for the application folder
    std::optional<QString> accountHome = std::nullopt; // what the user database answers ("" for none)
};
void setTestLayout(const std::optional<TestLayout>& layout);
}
