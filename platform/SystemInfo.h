#pragma once
// Answers the original platform's feature tests and plug-in functions gave.
#include <QImage>
#include <QString>
#include <optional>

namespace SystemInfo {
// The feature test: selector "menu" answers with the modern-layout bit (value 2) set.
std::optional<qint32> gestalt(const char* selector);
bool quickTimePresent();
bool quickTimeCrossFadeAvailable();
QImage iconImage(const QString& path, int size);   // a file's icon, ARGB32
QImage iconMask(const QString& path, int size);    // its mask: black opaque, white transparent
bool isPictureFile(const QString& path);           // by content
}
