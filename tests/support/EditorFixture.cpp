#include "TestFiles.h"
#include "EditorFixture.h"

#include "app/App.h"
#include "editor/Main.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <filesystem>

namespace {
void mkpath(const QString& path)
{
    QDir().mkpath(path);
}

// Deletes the main window, if there is one (not closing it: its close quits the application). It
// is hidden first, as a closed window is, so that its leaving the front (which the minimal
// platform reports at once, where the offscreen one reports nothing) finds it whole.
void deleteMain()
{
    if (!Main::hasInstance())
        return;
    Main::instance()->hide();
    delete Main::instance();
}

}

EditorFixture::EditorFixture()
{
    if (!dir_.isValid())
        return;
    mkpath(home() + QStringLiteral("/Desktop"));
    mkpath(personalWidgets());
    mkpath(sandbox());
    mkpath(appleWidgets());
    mkpath(appFolder());

    Places::TestLayout layout;
    layout.applicationFolder = appFolder();
    layout.home = home();
    layout.volumes = QStringList{volume()};
    layout.writeable = true;
    Places::setTestLayout(layout);
    OpenWith::setRecorder(&opened);

    // The application's start-up steps, once per test program.
    static bool started = false;
    if (!started) {
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
        started = true;
    }

    deleteMain();
    main_ = Main::instance();
    main_->show();
    main_->Event_Open();
}

EditorFixture::~EditorFixture()
{
    deleteMain();
    OpenWith::setRecorder(nullptr);
    Places::setTestLayout(std::nullopt);
}

QString EditorFixture::root() const { return dir_.path(); }
QString EditorFixture::home() const { return root() + QStringLiteral("/home"); }
QString EditorFixture::volume() const { return root() + QStringLiteral("/volume0"); }
QString EditorFixture::appFolder() const { return root() + QStringLiteral("/app"); }
QString EditorFixture::appleWidgets() const { return volume() + QStringLiteral("/Library/Widgets"); }
QString EditorFixture::personalWidgets() const { return home() + QStringLiteral("/Library/Widgets"); }
QString EditorFixture::sandbox() const { return home() + QStringLiteral("/Library/Widgets_Sandbox"); }

QString EditorFixture::makeBundle(const QString& folder, const QString& name, const QMap<QString, QByteArray>& files)
{
    const QString bundle = folder + QLatin1Char('/') + name;
    mkpath(bundle);
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = bundle + QLatin1Char('/') + it.key();
        if (it.key().endsWith(QLatin1Char('/'))) {
            mkpath(path);
            continue;
        }
        mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(it.value());
    }
    return bundle;
}

QString EditorFixture::makeSampleBundle(const QString& folder, const QString& name)
{
    const QString base = name.endsWith(QStringLiteral(".wdgt")) ? name.chopped(5) : name;
    const QByteArray b = base.toUtf8();
    return makeBundle(folder, name,
        {
            {QStringLiteral("Info.plist"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.widget." + b + "</string>\n"
             "\t<key>CFBundleName</key>\n\t<string>" + b + "</string>\n"
             "\t<key>MainHTML</key>\n\t<string>" + b + ".html</string>\n</dict>\n</plist>\n"},
            {base + QStringLiteral(".html"), "<html><head><script src=\"" + b + ".js\"></script></head><body></body></html>\n"},
            {base + QStringLiteral(".js"), "function setup() { return 1; }\n"},
            {base + QStringLiteral(".css"), "body { margin: 0; }\n"},
            {QStringLiteral("Default.png"), TestFiles::png(Qt::blue, 8)},
            {QStringLiteral("Icon.png"), TestFiles::png(Qt::red, 8)},
            {QStringLiteral("Images/face.png"), TestFiles::png(Qt::green, 4)},
        });
}

QString EditorFixture::fixturePath(const QString& relative)
{
    // ctest names the folder (a run from a copy of the tests finds its own); else the one beside
    // this source.
    QString folder = qEnvironmentVariable("QB_TEST_FIXTURES");
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../fixtures");
    return QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

QString EditorFixture::copyFixture(const QString& relative, const QString& folder)
{
    const QString source = fixturePath(relative);
    const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    std::error_code error;
    std::filesystem::copy(source.toStdString(), target.toStdString(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    return target;
}

QByteArray EditorFixture::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString EditorFixture::loadBundle(const QString& name, const QMap<QString, QByteArray>& files)
{
    const QString bundle = makeBundle(personalWidgets(), name, files);
    main()->LoadWidget(bundle);
    return sandbox() + QLatin1Char('/') + name;
}
