#pragma once
// A pop-up or contextual menu of ConItem entries, nested to any depth through entries that
// open submenus. The object keeps only the description: Open builds one platform menu for it
// and one for every submenu, lets the user choose, works out which menu and entry were chosen,
// and frees every platform menu before it returns.
#include "ConItem.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

class HCMenu {
public:
    HCMenu();
    explicit HCMenu(const QString& title);
    virtual ~HCMenu() = default;
    HCMenu(const HCMenu&) = delete;
    HCMenu& operator=(const HCMenu&) = delete;

    QList<std::shared_ptr<ConItem>> Items;
    qint32 LastMenu = 1000;         // this menu's id while built
    Carbon::MenuRef MenuNum = 0;    // the platform menu while built
    qint32 SelectedItem = 0;        // before: the visible entry put at the point; after: the chosen index
    QList<HCMenu*> HArray;          // while built: this menu, then every submenu in building order
    bool UseHelp = false;           // the contextual form, with a help entry
    QString HelpString = QStringLiteral("Help");
    qint32 FontSize = 0;
    QVariant UserData;
    bool SpaceForMark = true;
    qint32 DefaultItem = -1;
    QString Title;
    qint32 MousePlacement = 0;      // 0 at the point, 1 to its left, 2 above, 3 above and to the left

    // Shows the menu at a point in global screen coordinates. Returns the menu that holds the
    // chosen entry (with its SelectedItem set), this menu after the help entry (SelectedItem
    // -1), or nullptr when nothing or a disabled entry was chosen. The result is this menu or
    // one of its submenus, owned as before.
    virtual HCMenu* Open(int x, int y, QWidget* window);
    virtual HCMenu* Open(int x, int y);

    virtual void BuildHierOrder(qint32& counter);
    virtual void MakeMe();
    virtual void Cleanup(qsizetype last);
    virtual void OffsetToVisible(HCMenu* menu);
    virtual HCMenu* ShowMenu(int x, int y, QWidget* window);
    virtual void MakeFontMenu(bool showInFont);
    virtual void SetAllEnabled(bool enabled);
    virtual void AssertMenuItemProperties(HCMenu* menu);
    virtual void AddItem(const QString& text);
    virtual void InsertItem(const QString& text, qsizetype index);
    virtual void MakeMenuFromResource(qint32 number);
    virtual void AddItem(const std::shared_ptr<ConItem>& item);
    virtual void InsertItem(const std::shared_ptr<ConItem>& item, qsizetype index);

private:
    void checkTree() const;
};
