#pragma once
// The settings tag files of the application folder: the watermark file "DefaultWatermark.txt"
// and the options file "QB_options". App's tag-file methods are implemented beside this header;
// the reading itself is TagFileReader.
//
// No setting takes its value from a tag file: the hooks that receive the read elements
// (PREFSCreateLoadSettingXML, CreateLoadSettingXMLDefault, CreateLoadSettingXML) do nothing but
// tell the observer, which tests install to see what was read.
#include <QByteArray>
#include <QString>
#include <functional>

namespace SettingsTags {
inline const QString WatermarkFile = QStringLiteral("DefaultWatermark.txt");
inline const QString OptionsFile = QStringLiteral("QB_options");
inline const QByteArray Creator = QByteArrayLiteral("ORVN");

using Observer = std::function<void(const QString& method, const QString& tag, const QString& value)>;
void setObserver(Observer observer);   // empty: none
void notify(const QString& method, const QString& tag = {}, const QString& value = {});
}
