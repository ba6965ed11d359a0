#pragma once
// The application's numbered resources beyond pictures and cursors: 'MENU' descriptions and
// colour icons ('cicn'), by kind and number. A resource is looked up first among those put
// into the store at run time, then among the compiled-in files ":/carbon/<kind>/<number>".
// An absent resource reads as empty data.
#include <QByteArray>
#include <QImage>

namespace CarbonResources {
QByteArray get(const QByteArray& kind, qint32 number);
void put(const QByteArray& kind, qint32 number, const QByteArray& data);
void remove(const QByteArray& kind, qint32 number);
void clear();   // forgets everything put into the store

// The colour icon with that resource number, as an image (PNG data); null when absent.
QImage colorIcon(qint32 number);
}
