#pragma once
// The shared module of the application core.
#include <QString>

namespace Prefs {
extern bool usecgx;
// Copies every entry of source into destination, recursively, creating destination when
// missing; merges: what destination holds beyond source stays, same-named files are replaced.
// A nil or missing source copies nothing. Failures show "Error in CopyEntireFolder".
void CopyEntireFolder(const QString& source, const QString& destination);
}
