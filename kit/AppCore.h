#pragma once
// What every layer may read of the one application object: the version string, the menu
// feature answer, the menu bar, the drop hook and the way to the editor. App (at the top,
// knowing every window) derives from it; windows and the application kit reach it through
// AppCore::instance().
#include <QApplication>
#include <QString>

class Menu;
class WidgetEditor;

class AppCore : public QApplication {
    Q_OBJECT
public:
    AppCore(int& argc, char** argv);
    ~AppCore() override;

    static AppCore* instance();   // nullptr when no application object of ours exists

    bool XAvailable = false;
    QString CurrentVersionOrvane;
    Menu* MenuBar = nullptr;

    // A document opened from the desktop or dropped on the main window; does nothing.
    void ProcessDrop(const QString& item);

    // Refreshing the menus: the front window enables the items it answers.
    virtual void enableFrontWindowMenuItems() {}

    // The editor's implicit instance (made when none is open), for the windows below it.
    virtual WidgetEditor* widgetEditor() { return nullptr; }
};
