#include "HCMenu.h"

#include "MenuResource.h"

#include "platform/CarbonResources.h"
#include "platform/Failure.h"

#include <QSet>

using namespace Carbon;

HCMenu::HCMenu()
    : HCMenu(QStringLiteral("M"))
{
}

HCMenu::HCMenu(const QString& title)
    : Title(title)
{
}

HCMenu* HCMenu::Open(int x, int y) { return Open(x, y, nullptr); }

HCMenu* HCMenu::Open(int x, int y, QWidget* window)
{
    checkTree();
    MakeMe();
    HCMenu* chosen = nullptr;
    try {
        chosen = ShowMenu(x, y, window);
    } catch (...) {
        Cleanup(HArray.size() - 1);
        throw;
    }
    Cleanup(HArray.size() - 1);
    if (!chosen)
        return nullptr;
    if (chosen == this && chosen->SelectedItem == -1)
        return chosen;
    const qsizetype index = chosen->SelectedItem;
    if (index < 0 || index >= chosen->Items.size() || !chosen->Items.at(index)->Enabled)
        return nullptr;
    return chosen;
}

// Before anything is built: every menu of the tree appears once, and every id the showing
// needs, from LastMenu up, is a menu id (1 to 32767).
void HCMenu::checkTree() const
{
    QSet<const HCMenu*> seen;
    std::function<qint64(const HCMenu&, qint64)> highestId = [&](const HCMenu& menu, qint64 id) -> qint64 {
        if (seen.contains(&menu))
            throw PlatformFailure(QStringLiteral("A menu is used twice in its own menu tree"));
        seen.insert(&menu);
        qint64 counter = id;
        qint64 highest = id;
        for (const auto& item : menu.Items) {
            if (!item->Visible || !item->Hierarchical || !item->HierMenu)
                continue;
            ++counter;
            const qint64 last = highestId(*item->HierMenu, counter);
            highest = qMax(highest, last);
            counter = last + 1;
        }
        return highest;
    };
    if (LastMenu < 1 || LastMenu > 32767 || highestId(*this, LastMenu) > 32767)
        throw PlatformFailure(QStringLiteral("The menu needs menu ids beyond 1 to 32767"));
}

void HCMenu::MakeMe()
{
    HArray.clear();
    HArray.append(this);
    MenuNum = NewMenu(MenuID(LastMenu), Str255(QStringLiteral("M")));
    InsertMenu(MenuNum, -1);
    if (!SpaceForMark)
        SetMenuExcludesMarkColumn(MenuNum, true);
    SetMenuFont(MenuNum, 0, quint16(qBound(0, FontSize, 65535)));
    qint32 counter = LastMenu;
    int hidden = 0;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        ConItem& item = *Items.at(i);
        if (item.Visible)
            item.Setup(MenuNum, int(i + 1 - hidden), counter, HArray, UseHelp, LastMenu);
        else
            ++hidden;
    }
}

void HCMenu::BuildHierOrder(qint32& counter)
{
    ++counter;
    LastMenu = counter;
    MakeMe();
    counter = HArray.last()->LastMenu + 1;
}

HCMenu* HCMenu::ShowMenu(int x, int y, QWidget*)
{
    int horizontal = x;
    int vertical = y;
    CalcMenuSize(MenuNum);
    const int width = GetMenuWidth(MenuNum);
    const int height = GetMenuHeight(MenuNum);
    switch (MousePlacement) {
    case 1:
        horizontal -= width;
        break;
    case 2:
        vertical -= height;
        break;
    case 3:
        horizontal -= width;
        vertical -= height;
        break;
    default:
        break;
    }

    quint32 selectionType = kCMNothingSelected;
    MenuID menuID = 0;
    MenuItemIndex entry = 0;
    if (UseHelp) {
        const AEDesc noSelection;
        ContextualMenuSelect(MenuNum, QPoint(horizontal, vertical), false, kCMHelpItemOtherHelp, Str255(HelpString),
            &noSelection, &selectionType, &menuID, &entry);
    } else {
        const qint32 result = PopUpMenuSelect(MenuNum, vertical, horizontal, SelectedItem + 1);
        menuID = MenuID(quint32(result) >> 16);
        entry = MenuItemIndex(quint32(result) & 0xFFFF);
        selectionType = menuID != 0 ? kCMMenuItemSelected : kCMNothingSelected;
    }

    if (selectionType == kCMMenuItemSelected) {
        if (entry < 1)
            return nullptr;
        for (HCMenu* menu : std::as_const(HArray)) {
            if (menu && menu->LastMenu == menuID) {
                menu->SelectedItem = entry - 1;
                OffsetToVisible(menu);
                return menu;
            }
        }
        return nullptr;
    }
    if (selectionType == kCMShowHelpSelected) {
        SelectedItem = -1;
        return this;
    }
    return nullptr;
}

void HCMenu::OffsetToVisible(HCMenu* menu)
{
    if (!menu)
        return;
    for (qsizetype i = 0; i < menu->Items.size(); ++i) {
        if (!menu->Items.at(i)->Visible)
            ++menu->SelectedItem;
        if (menu->SelectedItem == i)
            break;
    }
}

void HCMenu::Cleanup(qsizetype last)
{
    for (qsizetype i = 0; i <= last && i < HArray.size(); ++i) {
        HCMenu* menu = HArray.at(i);
        if (!menu)
            continue;
        DeleteMenu(MenuID(menu->LastMenu));
        DisposeMenu(menu->MenuNum);
        menu->LastMenu = 1000;
        menu->MenuNum = 0;
        HArray[i] = nullptr;
    }
    HArray.clear();
}

void HCMenu::MakeFontMenu(bool showInFont)
{
    const QStringList fonts = FontFamilies();
    Items.clear();
    Items.reserve(fonts.size());
    for (const QString& name : fonts) {
        auto item = std::make_shared<ConItem>(name);
        if (showInFont)
            item->Font = name;
        Items.append(item);
    }
}

void HCMenu::SetAllEnabled(bool enabled)
{
    for (const auto& item : std::as_const(Items))
        item->Enabled = enabled;
}

void HCMenu::AssertMenuItemProperties(HCMenu* menu)
{
    if (!menu || menu->Items.isEmpty() || MenuNum == 0)
        return;
    // The submenus of the earlier build are freed before they are built again.
    for (qsizetype i = HArray.size() - 1; i >= 1; --i) {
        HCMenu* submenu = HArray.at(i);
        if (!submenu || submenu == this)
            continue;
        DeleteMenu(MenuID(submenu->LastMenu));
        DisposeMenu(submenu->MenuNum);
        submenu->LastMenu = 1000;
        submenu->MenuNum = 0;
    }
    HArray.clear();
    HArray.append(this);
    qint32 counter = LastMenu;
    int hidden = 0;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        ConItem& item = *Items.at(i);
        if (!item.Visible) {
            ++hidden;
            continue;
        }
        if (i < menu->Items.size())
            menu->Items.at(i)->InhibitNewItem = true;
        item.Setup(MenuNum, int(i + 1 - hidden), counter, HArray, UseHelp, LastMenu);
    }
}

void HCMenu::AddItem(const QString& text) { AddItem(std::make_shared<ConItem>(text)); }

void HCMenu::InsertItem(const QString& text, qsizetype index) { InsertItem(std::make_shared<ConItem>(text), index); }

void HCMenu::AddItem(const std::shared_ptr<ConItem>& item)
{
    if (item)
        Items.append(item);
}

void HCMenu::InsertItem(const std::shared_ptr<ConItem>& item, qsizetype index)
{
    if (!item)
        return;
    if (index < 0 || index > Items.size())
        throw PlatformFailure(QStringLiteral("Menu entry index out of bounds"));
    Items.insert(index, item);
}

namespace {
void fill(HCMenu& menu, const MenuResource::Menu& read)
{
    if (!read.present) {
        menu.Items.clear();
        return;
    }
    menu.Title = read.title;
    for (const MenuResource::Entry& entry : read.entries) {
        auto item = std::make_shared<ConItem>(entry.record.text);
        item->IconID = qint32(entry.record.icon) + 256;
        if (entry.record.opensSubmenu()) {
            item->Hierarchical = true;
            item->HierMenu = std::make_shared<HCMenu>();
            if (entry.submenu)
                fill(*item->HierMenu, *entry.submenu);
        }
        menu.Items.append(item);
    }
}
}

void HCMenu::MakeMenuFromResource(qint32 number)
{
    const auto read = MenuResource::read(number, [](qint32 resource) { return CarbonResources::get("MENU", resource); });
    fill(*this, *read);
}
