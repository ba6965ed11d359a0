#pragma once
// Small helpers for tests that make or compare files.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace TestFiles {
// The bytes of a PNG picture of size x size pixels filled with one colour.
QByteArray png(const QColor& colour, int size = 8);
// Every path below folder (files, folders, links, hidden ones too), sorted: a snapshot to compare.
QStringList tree(const QString& folder);
}
