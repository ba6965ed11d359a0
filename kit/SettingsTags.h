#pragma once
// The settings tag files of the application folder: the watermark file "DefaultWatermark.txt"
// and the options file "QB_options": reading and writing them. App's tag-file methods use these;
// the reading itself is TagFileReader.
//
// No setting takes its value from a tag file: the hooks that receive the read elements
// (PREFSCreateLoadSettingXML, CreateLoadSettingXMLDefault, CreateLoadSettingXML) do nothing but
// tell the observer, which tests install to see what was read.
#include "TagFileReader.h"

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

// Reads a tag file whole and hands each element to element. A file whose elements are not
// closed ends the reading with a failure (its reader's message).
void read(const QString& path, const TagFileReader::Element& element);
// Creates the file as a new text file holding text, with the creator code of ours.
void write(const QString& path, const QString& text);
// The options file beside the application; empty when the application folder is unknown.
QString optionsFile();
}
