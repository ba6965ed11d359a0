#pragma once
// What every layer may read of the one application object: the version string, the menu
// feature answer, the menu bar and the drop hook. App (at the top, knowing every window)
// derives from it; windows and the application kit reach it through AppCore::instance().
#include <QApplication>
#include <QString>

class Menu;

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
};
