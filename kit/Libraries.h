#pragma once
// The widget libraries, worked out from the places of the file system. Each call looks anew;
// nothing is kept. A library may be a folder or a symbolic link to one (common on Linux).
#include <QString>

namespace Libraries {
// "Library/Widgets" of the first mounted volume that has it, volumes in the platform's order;
// empty (nil) when no volume has one.
QString appleWidgets();
// "Library/Widgets" in the user's home folder: the Personal Widget Library (may not exist yet).
// Both personal libraries throw when there is no home folder (Places::home() empty).
QString personalWidgets();
// "Library/Widgets_Sandbox" in the user's home folder: the Personal Sandbox (may not exist yet).
QString personalSandbox();
// "Developer/Examples/Dashboard/Sample Widgets" of the first volume that has it; empty when none.
QString developerExamples();

// Whether the path is a folder or a symbolic link to one.
bool isFolder(const QString& path);
// Creates the folder with its parents when it is not there (as a folder or a link to one);
// throws when it cannot be made.
void ensureFolder(const QString& path);
}
