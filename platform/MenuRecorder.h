#pragma once
// Test double of the Menu Manager: records every call, in order, as a line of text
// ("AppendMenuItemText(1, \"Cut\")"), hands out menu references 1, 2, 3, ..., keeps which menus
// exist and which ids are in the menu list, and answers the selection calls from a script.
// It installs itself and restores the previous backend when it goes.
#include "MenuManager.h"

#include <QMap>
#include <QSet>
#include <deque>
#include <functional>

class RecordingMenuManager : public Carbon::MenuManagerBackend {
public:
    RecordingMenuManager();
    ~RecordingMenuManager() override;

    QStringList calls;                       // every call, in order
    QStringList fonts;                       // the installed fonts; GetFNum answers position + 1
    qint16 menuWidth = 0;                    // what GetMenuWidth and GetMenuHeight answer
    qint16 menuHeight = 0;

    struct Contextual {
        quint32 selectionType = Carbon::kCMNothingSelected;
        Carbon::MenuID menuID = 0;
        Carbon::MenuItemIndex item = 0;
    };
    std::deque<qint32> popUpAnswers;         // PopUpMenuSelect; empty: nothing chosen
    std::deque<Contextual> contextualAnswers;
    // Runs inside each selection call, before it answers (to look at the menus as shown).
    std::function<void()> whileShown;

    // Queues the pop-up answer "entry item of the menu with that id".
    void choose(Carbon::MenuID menuID, int item);
    void chooseContextual(quint32 selectionType, Carbon::MenuID menuID = 0, int item = 0);

    // The calls whose names are in the list, in order.
    QStringList callsNamed(const QStringList& names) const;
    // The state of the platform menus.
    QMap<Carbon::MenuRef, Carbon::MenuID> liveMenus;   // made and not yet disposed
    QList<Carbon::MenuID> menuList;                    // ids in the menu list (InsertMenu)
    QMap<Carbon::MenuRef, QStringList> entries;        // the texts of each live menu's entries

    Carbon::MenuRef NewMenu(Carbon::MenuID id, const Carbon::Str255& title) override;
    void InsertMenu(Carbon::MenuRef menu, Carbon::MenuID beforeID) override;
    void DeleteMenu(Carbon::MenuID id) override;
    void DisposeMenu(Carbon::MenuRef menu) override;
    Carbon::OSStatus SetMenuExcludesMarkColumn(Carbon::MenuRef menu, bool excludes) override;
    Carbon::OSStatus SetMenuFont(Carbon::MenuRef menu, qint16 fontID, quint16 size) override;
    void CalcMenuSize(Carbon::MenuRef menu) override;
    qint16 GetMenuWidth(Carbon::MenuRef menu) override;
    qint16 GetMenuHeight(Carbon::MenuRef menu) override;
    Carbon::OSStatus AppendMenuItemText(Carbon::MenuRef menu, const Carbon::Str255& text) override;
    void SetMenuItemText(Carbon::MenuRef menu, Carbon::MenuItemIndex item, const Carbon::Str255& text) override;
    Carbon::OSStatus SetMenuItemIndent(Carbon::MenuRef menu, Carbon::MenuItemIndex item, quint32 indent) override;
    void CheckMenuItem(Carbon::MenuRef menu, Carbon::MenuItemIndex item, bool checked) override;
    void SetItemMark(Carbon::MenuRef menu, Carbon::MenuItemIndex item, char32_t mark) override;
    void SetItemIcon(Carbon::MenuRef menu, Carbon::MenuItemIndex item, qint16 iconIndex) override;
    Carbon::OSStatus SetMenuItemIconHandle(Carbon::MenuRef menu, Carbon::MenuItemIndex item, quint8 iconType,
        quint32 handle) override;
    void SetItemStyle(Carbon::MenuRef menu, Carbon::MenuItemIndex item, quint8 style) override;
    void DisableMenuItem(Carbon::MenuRef menu, Carbon::MenuItemIndex item) override;
    void EnableMenuItemIcon(Carbon::MenuRef menu, Carbon::MenuItemIndex item) override;
    void DisableMenuItemIcon(Carbon::MenuRef menu, Carbon::MenuItemIndex item) override;
    Carbon::OSStatus SetMenuItemFontID(Carbon::MenuRef menu, Carbon::MenuItemIndex item, qint16 fontID) override;
    Carbon::OSStatus SetMenuItemHierarchicalID(Carbon::MenuRef menu, Carbon::MenuItemIndex item,
        Carbon::MenuID hierID) override;
    Carbon::OSStatus ChangeMenuItemAttributes(Carbon::MenuRef menu, Carbon::MenuItemIndex item,
        quint32 setAttributes, quint32 clearAttributes) override;
    qint32 PopUpMenuSelect(Carbon::MenuRef menu, int top, int left, int popUpItem) override;
    Carbon::OSStatus ContextualMenuSelect(Carbon::MenuRef menu, QPoint globalLocation, bool reserved,
        quint32 helpType, const Carbon::Str255& helpItemString, const Carbon::AEDesc* selection,
        quint32* outUserSelectionType, Carbon::MenuID* outMenuID, Carbon::MenuItemIndex* outMenuItem) override;
    void GetFNum(const Carbon::Str255& name, qint16* familyID) override;
    QStringList FontFamilies() override;

private:
    void record(const QString& name, const QStringList& arguments);
    Carbon::MenuManagerBackend* previous_ = nullptr;
    Carbon::MenuRef next_ = 1;
};
