/*
 * Loads and saves the watermark and options tag files for App. A load reads the whole file and
 * passes its elements to a callback; what reaches the hooks goes on to the one shared observer.
 * The two dialog methods record the chosen file in QBName, QBfilePath and the window title, and
 * PrefsSaveAllXML1 later relies on that path. Loads and saves run inside guarded, so a failure
 * ends as a message instead of reaching the caller.
 */
#include "SettingsTags.h"

#include "App.h"
#include "Guarded.h"
#include "TagFileReader.h"

#include "editor/Main.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/TypeCreator.h"

namespace {
// A function-local static is built on first use, so the observer exists however early setObserver
// or notify is called.
SettingsTags::Observer& observer()
{
    static SettingsTags::Observer current;
    return current;
}

// Reads a tag file whole and hands each element to element. A file whose elements are not
// closed ends the reading with a failure (its reader's message).
void readTagFile(const QString& path, const TagFileReader::Element& element)
{
    const QString text = QString::fromUtf8(Files::read(path));
    if (TagFileReader::read(text, element) == TagFileReader::Outcome::Malformed)
        throw PlatformFailure(QStringLiteral("The settings file \"%1\" holds an element that is not closed").arg(path));
}

// Creates the file as a new text file holding text, with the creator code of ours.
void writeTagFile(const QString& path, const QString& text)
{
    Files::write(path, text.toUtf8());
    // The creator code is attached to the file itself, so the write has to come first.
    TypeCreator::set(path, QByteArray(), SettingsTags::Creator);
}

void showInTitle(const QString& name) { Main::instance()->setWindowTitle(QStringLiteral("Quillbox - ") + name); }
}

void SettingsTags::setObserver(Observer observer_) { observer() = std::move(observer_); }

void SettingsTags::notify(const QString& method, const QString& tag, const QString& value)
{
    // Calling an empty std::function throws std::bad_function_call, so without an observer the
    // call is skipped.
    if (observer())
        observer()(method, tag, value);
}

QString App::XMLCreateName(const QString& tag, const QString& value) { return TagFileReader::element(tag, value); }

void App::CreateLoadSettingXMLDefault() { SettingsTags::notify(QStringLiteral("CreateLoadSettingXMLDefault")); }

void App::CreateLoadSettingXMLonOpen() { }

void App::CreateLoadSettingXML(const QString& tag, const QString& value)
{
    SettingsTags::notify(QStringLiteral("CreateLoadSettingXML"), tag, value);
}

QString App::CreateSaveSettingXML() { return {}; }

void App::PREFSCreateLoadSettingXML(const QString& tag, const QString& value)
{
    SettingsTags::notify(QStringLiteral("PREFSCreateLoadSettingXML"), tag, value);
}

QString App::PREFSCreateSaveSettingXML() { return {}; }

void App::PrefsLoadAllXML1(const QString& path)
{
    guarded(QStringLiteral("Error in PrefsLoadAllXML1"), [&] {
        // Unlike the options loader there is no fallback file here: an empty path becomes a
        // failure that guarded shows.
        if (path.isEmpty())
            throw NilObjectFailure(QStringLiteral("no watermark file"));
        // The watermark reader passes over every element; no setting comes from it.
        readTagFile(path, [](const QString&, const QString&) {});
        // Reached only after a complete read; an unclosed element throws first and the observer
        // hears nothing.
        CreateLoadSettingXMLDefault();
    });
}

void App::PREFprefsLoadAllXML1(const QString& path)
{
    guarded(QStringLiteral("Error in PrefsLoadAllXML1"), [&] {
        // The options file beside the application unless the caller names it.
        QString file = path;
        if (file.isEmpty()) {
            const QString folder = Places::applicationFolder();
            if (folder.isEmpty())
                return;
            file = Files::child(folder, SettingsTags::OptionsFile);
        }
        // A missing options file is no error and ends quietly, while a malformed one throws and is
        // reported.
        if (!Files::exists(file))
            return;
        readTagFile(file, [this](const QString& tag, const QString& value) { PREFSCreateLoadSettingXML(tag, value); });
    });
}

void App::PrefsLoadAllXML()
{
    guarded(QStringLiteral("Error in PrefsLoadAllXML"), [&] {
        FileRequest request;
        request.fileType = QStringLiteral("anytype");
        const QString chosen = Dialogs::openFile(request);
        if (chosen.isEmpty() || !Files::exists(chosen))
            return;
        QBName = Files::name(chosen);
        showInTitle(QBName);
        QBfilePath = chosen;
        // This call has its own guarded, so a bad file is reported once, there, and does not throw
        // back into this body.
        PrefsLoadAllXML1(chosen);
    });
}

void App::PrefsSaveAllXML()
{
    guarded(QStringLiteral("Error in SavePref Prefs"), [&] {
        FileRequest request;
        request.prompt = QStringLiteral("Enter a name for this watermark");
        // Offers the name last loaded or saved, or DefaultWatermark.txt while there is none.
        request.defaultName = QBName.isEmpty() ? SettingsTags::WatermarkFile : QBName;
        request.title = QStringLiteral("Save your watermark");
        const QString chosen = Dialogs::saveFile(request);
        // An empty answer leaves the name, title and path as they were.
        if (chosen.isEmpty())
            return;
        QBName = Files::name(chosen);
        showInTitle(QBName);
        QBfilePath = chosen;
        writeTagFile(chosen, CreateSaveSettingXML());
    });
}

void App::PrefsSaveAllXML1()
{
    guarded(QStringLiteral("Error in PrefsSaveAllXML"), [&] {
        // With no path recorded yet the user is asked; PrefsSaveAllXML does the writing itself,
        // hence the return.
        if (QBfilePath.isEmpty()) {
            PrefsSaveAllXML();
            return;
        }
        writeTagFile(QBfilePath, CreateSaveSettingXML());
    });
}

void App::PREFSPrefssaveallxml1()
{
    guarded(QStringLiteral("Error in PrefsSaveAllXML"), [&] {
        const QString folder = Places::applicationFolder();
        if (folder.isEmpty())
            return;
        // The same path PREFprefsLoadAllXML1 falls back to when given an empty one.
        writeTagFile(Files::child(folder, SettingsTags::OptionsFile), PREFSCreateSaveSettingXML());
    });
}
