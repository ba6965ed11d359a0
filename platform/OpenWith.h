#pragma once
// Opening with the system. Tests install a recorder instead: every request is appended as
// "document:PATH", "folder:PATH", "widget:PATH" (what was opened for the bundle) or "url:URL".
#include <QStringList>
#include <QUrl>

namespace OpenWith {
void document(const QString& path);
void folder(const QString& path);     // in the file manager
// A widget bundle "in Dashboard": its main HTML page (MainHTML of Info.plist) in the browser;
// without one the first top-level ".html" file, else the folder.
void widget(const QString& bundlePath);
QString widgetPage(const QString& bundlePath);   // what widget() opens
// Web and mailto addresses. Refuses (answers false) anything else.
bool url(const QUrl& url);

void setRecorder(QStringList* record);   // nullptr: the real system again
}
