/*
 * Ties menu commands, start-up, document opening, settings files and shutdown to one application
 * object. The start-up functions need that object to exist: one hands it the menu bar, another
 * binds menu names to its member functions, and Event_Open builds the version string, reads two
 * settings files if they are there and turns on quitting with the last window. Most menu commands
 * pass straight on to a window's shared instance or to Main. QBName and QBfilePath carry the
 * chosen watermark file from a dialog to later saves. An exception that escapes an event handler
 * ends in notify as a report and an exit request.
 */
#include "App.h"

#include "BuildSettings.h"
#include "kit/FileTypes.h"
#include "kit/Menu.h"
#include "kit/MenuHandlers.h"
#include "kit/Guarded.h"
#include "kit/Prefs.h"
#include "kit/Required.h"
#include "kit/SettingsTags.h"

#include "kit/Pictures.h"

#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "editor/QBPrefs.h"
#include "manager/ManagerWin.h"
#include "services/About.h"
#include "services/Assistant.h"
#include "services/FeedbackWin.h"
#include "services/HelpWin.h"
#include "services/UpdateProjectWin.h"
#include "wizard/WidgetWizardWin.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Modal.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"
#include "platform/SystemInfo.h"

#include <QDebug>
#include <QFileOpenEvent>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <exception>

// The version numbers are copied into members, so a value changed between construction and
// Event_Open is the one the version string shows.
App::App(int& argc, char** argv)
    : AppCore(argc, argv)
    , MajorVersion(BuildSettings::MajorVersion)
    , MinorVersion(BuildSettings::MinorVersion)
    , BugVersion(BuildSettings::BugVersion)
    , StageCode(BuildSettings::StageCode)
    , NonReleaseVersion(BuildSettings::NonReleaseVersion)
{
    // Qt builds the default locations of QSettings and QStandardPaths from the application and
    // organization names, so changing either one moves those locations.
    setApplicationName(QStringLiteral("Quillbox X"));
    setOrganizationName(QStringLiteral("Orvane Design"));
    // AutoQuit is off until the open event turns it on.
    setQuitOnLastWindowClosed(false);
    // Focus can change while MenuBar is null, before _NewAppInstance sets it and after
    // releaseAtExit clears it, hence the test in the handler.
    connect(this, &QGuiApplication::focusWindowChanged, this, [this] {
        if (MenuBar)
            MenuBar->refresh();
    });
}

App::~App() = default;

// The cast gives nullptr when there is no application object and also when the existing one is of
// another class, so callers that may run early or late must test the result.
App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

void App::Event_Open()
{
    guarded(QStringLiteral("startup error 001  App.open"), [&] {
        QString suffix;
        if (StageCode == 1)
            suffix = QStringLiteral(" Alpha ") + QString::number(NonReleaseVersion);
        else if (StageCode == 2)
            suffix = QStringLiteral(" Beta ") + QString::number(NonReleaseVersion);
        CurrentVersionOrvane = suffix;
        // The suffix is stored first and then wrapped, so the order of these two assignments
        // matters. Version 2.1.0 with stage 2 and non-release 5 gives the suffix " Beta 5" and
        // then "2.1.0  Beta 5", with two spaces; a stage other than 1 or 2 has an empty suffix and
        // gives "2.1.0 " with a space at the end.
        CurrentVersionOrvane = QString::number(MajorVersion) + "." + QString::number(MinorVersion) + "."
            + QString::number(BugVersion) + " " + CurrentVersionOrvane;
        IsBeta = false;
        Prefs::usecgx = true;
        kBreak = QStringLiteral(":");
        CheckX();
        quick = SystemInfo::quickTimeCrossFadeAvailable() ? 1 : 0;
        KCr = QString(QChar(13));
        CreateLoadSettingXMLonOpen();
        const QString folder = Places::applicationFolder();
        // The throw leaves the whole lambda: neither settings file is read, and quitting with the
        // last window stays off as the constructor set it.
        if (folder.isEmpty())
            throw NilObjectFailure(QStringLiteral("no application folder"));
        const QString watermark = Files::child(folder, QStringLiteral("DefaultWatermark.txt"));
        // The file is optional. The test belongs here because PrefsLoadAllXML1 rejects only an
        // empty path and does not ask whether the file exists.
        if (Files::exists(watermark))
            PrefsLoadAllXML1(watermark);
        // Qt acts on its own flag, set in the next line, and not on this member, so the two must
        // change together.
        AutoQuit = true;
        setQuitOnLastWindowClosed(true);
        const QString options = Files::child(folder, QStringLiteral("QB_options"));
        if (Files::exists(options))
            PREFprefsLoadAllXML1(options);
    });
}

void App::Event_OpenDocument(const QString& item)
{
    guarded(QStringLiteral("error in app.openDocument"), [&] {
        GotDropped = true;
        ProcessDrop(item);
    });
}

bool App::event(QEvent* event)
{
    // The cast below is valid only for this event type. Returning true marks the event as handled
    // and keeps it from the base class.
    if (event->type() == QEvent::FileOpen) {
        Event_OpenDocument(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return AppCore::event(event);
}


void App::CheckX()
{
    // An absent answer leaves XAvailable as it was. Otherwise the bit of value 2 decides: an
    // answer of 3 sets the flag (3 & 2 is 2), an answer of 1 does not (1 & 2 is 0).
    const auto answer = SystemInfo::gestalt("menu");
    if (answer && (qint32(*answer) & 2) > 0)
        XAvailable = true;
}

void App::CheckQuick()
{
    // Asks whether a picture can be saved beside the application; nothing calls it.
    const bool ok = guarded(QStringLiteral("Error in CheckQuick in app"), [&] {
        quick = 1;
        const QString folder = Places::applicationFolder();
        const QString logo = folder.isEmpty() ? QString() : Files::child(folder, QStringLiteral("logo.jpeg"));
        if (logo.isEmpty() || !Files::exists(logo))
            quick = 0;
    });
    if (!ok)
        quick = 0;
}

void App::openProductPage(const QString& path)
{
    // The path is joined to the site text with nothing put between them, so callers bring their
    // own leading slash.
    OpenWith::url(QUrl(QString::fromUtf8(BuildSettings::ProductSite) + path));
}

// Works for a class with a static instance() whose result has Show(); the menu commands that only
// bring up a window go through it.
template <class W>
static void showWindow()
{
    W::instance()->Show();
}

bool App::_AppleAbout_Action()
{
    showWindow<About>();
    return false;
}

bool App::_OrvaneHome_Action()
{
    openProductPage(QStringLiteral("/"));
    return false;
}

bool App::_OrvaneSupport_Action()
{
    openProductPage(QStringLiteral("/support.html"));
    return false;
}

bool App::_OrvaneDownloads_Action()
{
    openProductPage(QStringLiteral("/new.html"));
    return false;
}


bool App::_HelpCheckforupdates_Action()
{
    UpdateProjectWin::instance()->Show();
    // Clicking the window's own button makes the menu command run whatever is connected to that
    // button. The name must match the button's in UpdateProjectWin, and Qt ignores click() while a
    // button is disabled.
    required<QPushButton>(UpdateProjectWin::instance(), "PushButton1")->click();
    return false;
}

bool App::_HelpSetupAssistant_Action()
{
    showWindow<Assistant>();
    return false;
}

bool App::_HelpBuiltinHelp_Action()
{
    showWindow<HelpWin>();
    return false;
}

bool App::_HelpRequestNewFeature_Action()
{
    showWindow<FeedbackWin>();
    return false;
}

bool App::_HelpSubmitaBug_Action()
{
    showWindow<FeedbackWin>();
    return false;
}

bool App::_HelpSendComment_Action()
{
    showWindow<FeedbackWin>();
    return false;
}

bool App::_ToolbarOptions_Action() { return false; }
bool App::_HelpSendbugreport_Action()
{
    showWindow<FeedbackWin>();
    return false;
}

bool App::_OrvaneDesignOnlineTutorial_Action()
{
    openProductPage(QStringLiteral("/howto.html"));
    return false;
}


bool App::_FileLoadWidget_Action()
{
    guarded(QStringLiteral("error in TCNewButton.action"), [] {
        Main* main = Main::instance();
        Modal::run(LoadWidgetWindow::instance(), main);
        // NewWidgetItem is read only after Modal::run has returned, so LoadWidget gets the value
        // it holds at that moment, not the one from before the window was shown.
        main->LoadWidget(main->NewWidgetItem);
    });
    return false;
}

bool App::_FileSaveWidget_Action()
{
    guarded(QStringLiteral("error in TCOptionsButton.action"), [] { Main::instance()->SaveWidget(); });
    return false;
}

bool App::_FileSaveWidgetAs_Action()
{
    guarded(QStringLiteral("error in TCOptionsButton.action"), [] { Main::instance()->SaveWidgetAs(); });
    return false;
}

bool App::_FilePreview_Action()
{
    Main::instance()->PreviewWidget();
    return false;
}

bool App::_FileWidgetManager_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { showWindow<ManagerWin>(); });
    return false;
}

bool App::_FileBuildandPreview_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { Main::instance()->BuildAndPreview(); });
    return false;
}

bool App::_FileWidgetWizard_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { showWindow<WidgetWizardWin>(); });
    return false;
}

void App::enableFrontWindowMenuItems()
{
    // hasInstance comes first so that a menu refresh does not itself call Main::instance(), the
    // call _MakeDefaultView uses to bring the main window about. With another window active,
    // nothing is enabled here.
    if (Main::hasInstance() && QApplication::activeWindow() == Main::instance())
        Main::instance()->Event_EnableMenuItems();
}

WidgetEditor* App::widgetEditor() { return Main::instance(); }

void App::reportUnhandled(const QString& what)
{
    // The list and the log get the text before the dialog is shown, so the record does not depend
    // on the dialog. The exit call at the end only asks the event loop to stop: control still
    // returns to the caller.
    unhandledReports << what;
    qCritical().noquote() << "Unhandled failure:" << what;
    Dialogs::message(QStringLiteral("An unexpected error occurred and Quillbox X must quit.\n\n") + what);
    // The normal shutdown follows the report.
    QCoreApplication::exit(1);
}

bool App::notify(QObject* receiver, QEvent* event)
{
    // A dialog that the receiver's handler shows belongs to the receiver's window.
    const Dialogs::Acting acting(receiver);
    // No exception may cross Qt's event loop: what a handler lets through is reported here.
    try {
        // The acting object is declared outside the try block, so it is still alive in the catch
        // clauses and the report's dialog is also shown on behalf of this receiver. After a report
        // the event counts as not handled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        reportUnhandled(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        reportUnhandled(QStringLiteral("unknown failure"));
    }
    return false;
}

// --- settings tag files ---

// The settings file in use is named in the main window's title.
static void showSettingsName(const QString& name)
{
    Main::instance()->setWindowTitle(QStringLiteral("Quillbox - ") + name);
}

QString App::XMLCreateName(const QString& tag, const QString& value) { return TagFileReader::element(tag, value); }

void App::CreateLoadSettingXMLDefault() { SettingsTags::notify(QStringLiteral("CreateLoadSettingXMLDefault")); }

void App::CreateLoadSettingXMLonOpen() { }

void App::CreateLoadSettingXML(const QString& tag, const QString& value)
{
    SettingsTags::notify(QStringLiteral("CreateLoadSettingXML"), tag, value);
}

QString App::CreateSaveSettingXML() { return {}; }

// PREFprefsLoadAllXML1 calls this for the elements its reader hands over. The pair is passed on
// under this method's name, and no member of App changes.
void App::PREFSCreateLoadSettingXML(const QString& tag, const QString& value)
{
    SettingsTags::notify(QStringLiteral("PREFSCreateLoadSettingXML"), tag, value);
}

QString App::PREFSCreateSaveSettingXML() { return {}; }

void App::PrefsLoadAllXML1(const QString& path)
{
    guarded(QStringLiteral("Error in PrefsLoadAllXML1"), [&] {
        if (path.isEmpty())
            throw NilObjectFailure(QStringLiteral("no watermark file"));
        // The watermark reader passes over every element; no setting comes from it.
        SettingsTags::read(path, [](const QString&, const QString&) {});
        // Comes after the read, so a read that throws skips this notice.
        CreateLoadSettingXMLDefault();
    });
}

void App::PREFprefsLoadAllXML1(const QString& path)
{
    guarded(QStringLiteral("Error in PrefsLoadAllXML1"), [&] {
        // The options file beside the application unless the caller names it.
        QString file = path;
        // An empty path means the default options file. If that has no path either, or the file
        // does not exist, the method returns quietly, whereas PrefsLoadAllXML1 throws on an empty
        // path.
        if (file.isEmpty()) {
            file = SettingsTags::optionsFile();
            if (file.isEmpty())
                return;
        }
        if (!Files::exists(file))
            return;
        SettingsTags::read(file, [this](const QString& tag, const QString& value) { PREFSCreateLoadSettingXML(tag, value); });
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
        // Name, title and path are set before the load, so they refer to the chosen file even if
        // reading it fails. From then on PrefsSaveAllXML1 writes to that file without asking.
        QBName = Files::name(chosen);
        showSettingsName(QBName);
        QBfilePath = chosen;
        PrefsLoadAllXML1(chosen);
    });
}

void App::PrefsSaveAllXML()
{
    guarded(QStringLiteral("Error in SavePref Prefs"), [&] {
        FileRequest request;
        request.prompt = QStringLiteral("Enter a name for this watermark");
        // Offers the current name again, or the standard watermark name while none has been
        // chosen.
        request.defaultName = QBName.isEmpty() ? SettingsTags::WatermarkFile : QBName;
        request.title = QStringLiteral("Save your watermark");
        const QString chosen = Dialogs::saveFile(request);
        if (chosen.isEmpty())
            return;
        // Reached only once a file has been chosen; a cancelled dialog leaves name, title and path
        // untouched. The stored path lets the next PrefsSaveAllXML1 skip the dialog.
        QBName = Files::name(chosen);
        showSettingsName(QBName);
        QBfilePath = chosen;
        SettingsTags::write(chosen, CreateSaveSettingXML());
    });
}

void App::PrefsSaveAllXML1()
{
    guarded(QStringLiteral("Error in PrefsSaveAllXML"), [&] {
        // Without a known file this becomes a save with a dialog. PrefsSaveAllXML does its own
        // writing, so the return prevents a second write.
        if (QBfilePath.isEmpty()) {
            PrefsSaveAllXML();
            return;
        }
        SettingsTags::write(QBfilePath, CreateSaveSettingXML());
    });
}

void App::PREFSPrefssaveallxml1()
{
    guarded(QStringLiteral("Error in PrefsSaveAllXML"), [&] {
        const QString file = SettingsTags::optionsFile();
        // Only an empty path stops the write; unlike the load, it does not require the file to
        // exist already.
        if (file.isEmpty())
            return;
        SettingsTags::write(file, PREFSCreateSaveSettingXML());
    });
}

// --- start-up steps ---

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance()
{
    // The application object must be constructed before this step. The throw is outside any
    // guarded call here, so it goes to the caller.
    App* app = App::instance();
    if (!app)
        throw NilObjectFailure(QStringLiteral("no application object"));
    app->MenuBar = Menu::instance();
}

void _ApplicationAddMenuHandlers()
{
    App* app = App::instance();
    // Each row pairs a menu name with a member function of the same signature. A new command needs
    // its declaration in App.h and a row here, or its name gets no handler from this table.
    const std::pair<const char*, bool (App::*)()> bindings[] = {
        {"AppleAbout", &App::_AppleAbout_Action},
        {"OrvaneHome", &App::_OrvaneHome_Action},
        {"OrvaneSupport", &App::_OrvaneSupport_Action},
        {"OrvaneDownloads", &App::_OrvaneDownloads_Action},
        {"HelpCheckforupdates", &App::_HelpCheckforupdates_Action},
        {"HelpSetupAssistant", &App::_HelpSetupAssistant_Action},
        {"HelpBuiltinHelp", &App::_HelpBuiltinHelp_Action},
        {"HelpRequestNewFeature", &App::_HelpRequestNewFeature_Action},
        {"HelpSubmitaBug", &App::_HelpSubmitaBug_Action},
        {"HelpSendComment", &App::_HelpSendComment_Action},
        {"ToolbarOptions", &App::_ToolbarOptions_Action},
        {"HelpSendbugreport", &App::_HelpSendbugreport_Action},
        {"OrvaneDesignOnlineTutorial", &App::_OrvaneDesignOnlineTutorial_Action},
        {"FileLoadWidget", &App::_FileLoadWidget_Action},
        {"FileSaveWidget", &App::_FileSaveWidget_Action},
        {"FileSaveWidgetAs", &App::_FileSaveWidgetAs_Action},
        {"FilePreview", &App::_FilePreview_Action},
        {"FileWidgetManager", &App::_FileWidgetManager_Action},
        {"FileBuildandPreview", &App::_FileBuildandPreview_Action},
        {"FileWidgetWizard", &App::_FileWidgetWizard_Action},
    };
    for (const auto& binding : bindings) {
        // The member pointer is copied because the table is local and gone when this function
        // returns, while the lambda is kept for later. The captured app is a plain pointer, so the
        // handlers must not run after App is destroyed.
        const auto handler = binding.second;
        MenuHandlers::addApplicationHandler(QString::fromLatin1(binding.first), [app, handler] { return (app->*handler)(); });
    }
}

// The result is dropped on purpose: the call is made for its effect of bringing the main window
// about.
void _MakeDefaultView() { Main::instance(); }

void releaseAtExit()
{
    // No more menu refreshes while the windows go.
    if (App* app = App::instance())
        app->MenuBar = nullptr;
    // Our windows delete themselves when closed; those the loop left open go now (a window
    // takes the ones it owns with it).
    QList<QPointer<QWidget>> windows;
    // The windows are gathered before the first delete. Those without the delete-on-close
    // attribute are left alone, since they are not ours to delete here.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_DeleteOnClose))
            windows << window;
    // Deleting one window can delete others in the list. If the list holds a window and a dialog
    // it owns, deleting the first destroys both, the dialog's QPointer turns null and its delete
    // does nothing; plain pointers would delete it twice.
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // The pictures go after the windows because a Canvas holds on to its backdrop picture until it
    // is destroyed.
    Pictures::releaseAll();
    FileTypes::_Release();
    QBPrefs::LastFindItem.clear();
    QBPrefs::LastReplaceitem.clear();
    // App's own pointer to the menu bar was cleared at the start, so it does not dangle after this
    // release.
    Menu::release();
}
