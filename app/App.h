#pragma once
// The one application object: the version string, the operating-system test, the
// application's menu handlers, the settings tag files and the report of unhandled failures.
#include "kit/AppCore.h"

#include <QStringList>

class App : public AppCore {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    static App* instance();   // the accessor App

    // Version settings (build settings, read only; tests may set them before Event_Open).
    int MajorVersion, MinorVersion, BugVersion, StageCode, NonReleaseVersion;

    QString kBreak;
    QString KCr;
    QString OpenOnce;
    int quick = 0;
    QString name;
    bool IsBeta = false;
    QStringList prefsValue{QString()};
    QString QBName;
    QString QBfilePath;
    bool GotDropped = false;
    bool AutoQuit = false;

    // Events.
    void Event_Open();
    void Event_OpenDocument(const QString& item);
    void Event_EnableMenuItems() {}
    bool Event_HandleAppleEvent() { return false; }

    // The twenty menu handlers, in binding order.
    bool _AppleAbout_Action();
    bool _OrvaneHome_Action();
    bool _OrvaneSupport_Action();
    bool _OrvaneDownloads_Action();
    bool _HelpCheckforupdates_Action();
    bool _HelpSetupAssistant_Action();
    bool _HelpBuiltinHelp_Action();
    bool _HelpRequestNewFeature_Action();
    bool _HelpSubmitaBug_Action();
    bool _HelpSendComment_Action();
    bool _ToolbarOptions_Action();
    bool _HelpSendbugreport_Action();
    bool _OrvaneDesignOnlineTutorial_Action();
    bool _FileLoadWidget_Action();
    bool _FileSaveWidget_Action();
    bool _FileSaveWidgetAs_Action();
    bool _FilePreview_Action();
    bool _FileWidgetManager_Action();
    bool _FileBuildandPreview_Action();
    bool _FileWidgetWizard_Action();

    void CheckX();
    void CheckQuick();

    // Settings tag files (the tag-file module implements them).
    void CreateLoadSettingXMLonOpen();
    void PrefsLoadAllXML1(const QString& path);
    void PREFprefsLoadAllXML1(const QString& path);
    // --- the other tag-file methods (the files themselves: kit/SettingsTags.h) ---
    QString XMLCreateName(const QString& tag, const QString& value);
    void CreateLoadSettingXMLDefault();
    void PrefsLoadAllXML();
    void PrefsSaveAllXML();
    void PrefsSaveAllXML1();
    void CreateLoadSettingXML(const QString& tag, const QString& value);
    QString CreateSaveSettingXML();
    void PREFSCreateLoadSettingXML(const QString& tag, const QString& value);
    QString PREFSCreateSaveSettingXML();
    void PREFSPrefssaveallxml1();
    // --- end of the tag-file methods ---

    // The platform's report of unhandled failures; the program then shuts down normally.
    void reportUnhandled(const QString& what);
    QStringList unhandledReports;   // what was reported (tests read it)

    bool notify(QObject* receiver, QEvent* event) override;
    // A document opened from the desktop (the platform's file-open event) is OpenDocument.
    bool event(QEvent* event) override;

    // Refreshing the menus: the front window enables the items it answers.
    void enableFrontWindowMenuItems() override;
    // Main's implicit instance.
    WidgetEditor* widgetEditor() override;

    // Opens a page of the product site ("/", "/support.html", ...).
    static void openProductPage(const QString& path);
};

// Start-up steps.
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// The exit path, after the event loop has ended: the windows still there, the cached pictures,
// the file types, the last find and replace texts and the menu bar are released.
void releaseAtExit();
