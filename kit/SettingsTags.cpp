/*
 * Reads and writes tag files as UTF-8 text: reading loads the file whole and passes its elements
 * to the caller's callback, while a separate process-wide observer hears whatever is given to
 * notify.
 */
#include "SettingsTags.h"

#include "TagFileReader.h"

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/TypeCreator.h"

namespace {
SettingsTags::Observer& observer()
{
    static SettingsTags::Observer current;
    return current;
}
}

void SettingsTags::setObserver(Observer observer_) { observer() = std::move(observer_); }

void SettingsTags::notify(const QString& method, const QString& tag, const QString& value)
{
    if (observer())
        observer()(method, tag, value);
}

void SettingsTags::read(const QString& path, const TagFileReader::Element& element)
{
    const QString text = QString::fromUtf8(Files::read(path));
    // Elements ahead of the unclosed one have already reached the callback when this throws, so a
    // caller may be left with part of the file.
    if (TagFileReader::read(text, element) == TagFileReader::Outcome::Malformed)
        throw PlatformFailure(QStringLiteral("The settings file \"%1\" holds an element that is not closed").arg(path));
}

void SettingsTags::write(const QString& path, const QString& text)
{
    Files::write(path, text.toUtf8());
    TypeCreator::set(path, QByteArray(), Creator);
}

QString SettingsTags::optionsFile()
{
    const QString folder = Places::applicationFolder();
    return folder.isEmpty() ? QString() : Files::child(folder, OptionsFile);
}
