#pragma once
// A temporary world for editor tests: a home with the two personal libraries, a first volume
// holding the Apple Widget Library, a writeable application folder, scripted dialogs, a
// recorder for "open with the system", and the main window made and opened in it.
// One fixture per test function; its destructor deletes the window and restores everything.
#include "platform/Dialogs.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

class Main;

class EditorFixture {
public:
    EditorFixture();
    ~EditorFixture();
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    bool ok() const { return main_ != nullptr; }   // QVERIFY(fixture.ok()) first
    Main* main() const { return main_; }

    QString root() const;          // the temporary tree
    QString home() const;          // home: Library/Widgets and Library/Widgets_Sandbox
    QString volume() const;        // volume 0: Library/Widgets (the Apple Widget Library)
    QString appFolder() const;
    QString appleWidgets() const;  // volume/Library/Widgets
    QString personalWidgets() const;  // home/Library/Widgets
    QString sandbox() const;          // home/Library/Widgets_Sandbox

    ScriptedDialogs dialogs;       // installed for the fixture's lifetime
    QStringList opened;            // what was opened with the system ("document:PATH", ...)

    // Writes a bundle folder `name` in `folder` with the given files (relative path -> bytes);
    // a relative path ending in "/" makes an empty folder. Answers the bundle's path.
    static QString makeBundle(const QString& folder, const QString& name,
                              const QMap<QString, QByteArray>& files);
    // A small bundle "Clock.wdgt"-like: Info.plist, NAME.html, NAME.js, NAME.css, Default.png,
    // Icon.png and a folder "Images" holding one picture.
    static QString makeSampleBundle(const QString& folder, const QString& name);
    // tests/fixtures/<relative> in the source tree (or in the folder QB_TEST_FIXTURES names).
    static QString fixturePath(const QString& relative);
    // Copies tests/fixtures/<relative> (a folder) into folder; answers the copy's path.
    static QString copyFixture(const QString& relative, const QString& folder);

    // Writes a bundle into the Personal Widget Library, loads it, and answers its working copy.
    QString loadBundle(const QString& name, const QMap<QString, QByteArray>& files);
    // Reads a file's bytes (empty when missing).
    static QByteArray read(const QString& path);

private:
    QTemporaryDir dir_;
    Main* main_ = nullptr;
};
