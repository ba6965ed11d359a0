#pragma once
// The application's one menu bar: File, Edit, Orvane Design and Help, 34 items. Items are
// QActions named like the items; choosing one dispatches through the menu-handler registry.
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

struct MenuItemSpec {
    const char* name;
    const char* text;
    const char* shortcut;   // Qt notation ("Ctrl+O"); "" for none
    bool autoEnable;
    enum Kind { Item, Quit, About } kind;
};

class Menu : public QObject {
    Q_OBJECT
public:
    static Menu* instance();            // the accessor Menu: built at the first call
    static void release();              // the exit path
    ~Menu() override;

    // The four menus in order, and their items as built.
    const QList<QMenu*>& menus() const { return menus_; }
    QAction* item(const QString& name) const;   // anywhere in the bar; nullptr when none
    QList<QAction*> allItems() const;           // menu titles excluded, in bar order
    bool autoEnable(const QString& name) const;

    // Puts the four menus into a window's menu bar.
    void attachTo(QMenuBar* bar) const;

    // Refreshes the items: AutoEnable items enabled, the standard editing items as the focused
    // text field answers them, the others disabled until the front window's EnableMenuItems
    // enables them.
    void refresh();

    static const QList<QList<MenuItemSpec>>& layout();   // the bar as data
    static QStringList titles();
    static QStringList titleNames();

private:
    Menu();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void buildMenu(int index);

    QList<QMenu*> menus_;
    QList<QString> autoEnabled_;
};

QAction* EditFind();
QAction* EditReplace();
