/*
 * Stands in for the real menus in tests: it writes each menu call down as text, in order, and
 * shows nothing on screen. Constructing a recorder makes it the current backend and destroying it
 * brings the former one back. It keeps a small model of which menus live, which ids are listed and
 * what texts the entries have, while other settings are recorded and otherwise dropped. Selections
 * are answered from two queues that the test fills beforehand.
 */
#include "MenuRecorder.h"

using namespace Carbon;

namespace {
QString quoted(const Str255& text) { return QLatin1Char('"') + text.text() + QLatin1Char('"'); }
// Takes 64 bits so that signed ids and unsigned 32-bit references both print at their true value.
QString number(qint64 value) { return QString::number(value); }
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
}

// The former backend is saved before this one takes its place. Recorders can therefore nest,
// provided they are destroyed in the reverse order.
RecordingMenuManager::RecordingMenuManager()
    : previous_(Carbon::backend())
{
    Carbon::setBackend(this);
}

RecordingMenuManager::~RecordingMenuManager() { Carbon::setBackend(previous_); }

// Queues one answer for PopUpMenuSelect, packed as the real call returns it: choose(5, 3) queues
// 327683. Narrowing the item to 16 bits keeps it out of the id's half.
void RecordingMenuManager::choose(MenuID menuID, int item)
{
    popUpAnswers.push_back(qint32((quint32(quint16(menuID)) << 16) | quint32(quint16(item))));
}

// Queues one answer for ContextualMenuSelect; this queue is separate from the pop-up one.
void RecordingMenuManager::chooseContextual(quint32 selectionType, MenuID menuID, int item)
{
    contextualAnswers.push_back({ selectionType, menuID, MenuItemIndex(item) });
}

// Compares the part before the first bracket with the names, so a name must match in full. The
// calls keep their order and repeats stay in.
QStringList RecordingMenuManager::callsNamed(const QStringList& names) const
{
    QStringList picked;
    for (const QString& call : calls) {
        if (names.contains(call.section(QLatin1Char('('), 0, 0)))
            picked << call;
    }
    return picked;
}

void RecordingMenuManager::record(const QString& name, const QStringList& arguments)
{
    // Gives lines such as SetMenuFont(1, 0, 12), the form that tests compare against.
    calls << name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

MenuRef RecordingMenuManager::NewMenu(MenuID id, const Str255& title)
{
    record(QStringLiteral("NewMenu"), { number(id), quoted(title) });
    const MenuRef ref = next_++;
    liveMenus.insert(ref, id);
    // The empty list marks the menu as known, which is what AppendMenuItemText checks.
    entries.insert(ref, {});
    return ref;
}

// As with the real menus, beforeID does not affect the position. A reference that is not live is
// recorded but lists nothing.
void RecordingMenuManager::InsertMenu(MenuRef menu, MenuID beforeID)
{
    record(QStringLiteral("InsertMenu"), { number(menu), number(beforeID) });
    if (liveMenus.contains(menu))
        menuList << liveMenus.value(menu);
}

void RecordingMenuManager::DeleteMenu(MenuID id)
{
    record(QStringLiteral("DeleteMenu"), { number(id) });
    // Removes one occurrence, so an id inserted twice stays listed until a second call.
    menuList.removeOne(id);
}

// Leaves menuList alone, unlike the real backend: an id stays listed until DeleteMenu is called,
// so a test can see when that call was left out.
void RecordingMenuManager::DisposeMenu(MenuRef menu)
{
    record(QStringLiteral("DisposeMenu"), { number(menu) });
    liveMenus.remove(menu);
    entries.remove(menu);
}

// Reports success even for an unknown menu, as do the other setters here that just record.
// AppendMenuItemText is the one that can fail.
OSStatus RecordingMenuManager::SetMenuExcludesMarkColumn(MenuRef menu, bool excludes)
{
    record(QStringLiteral("SetMenuExcludesMarkColumn"), { number(menu), flag(excludes) });
    return noErr;
}

OSStatus RecordingMenuManager::SetMenuFont(MenuRef menu, qint16 fontID, quint16 size)
{
    record(QStringLiteral("SetMenuFont"), { number(menu), number(fontID), number(size) });
    return noErr;
}

void RecordingMenuManager::CalcMenuSize(MenuRef menu) { record(QStringLiteral("CalcMenuSize"), { number(menu) }); }

// The same preset width for any menu, known or not.
qint16 RecordingMenuManager::GetMenuWidth(MenuRef menu)
{
    record(QStringLiteral("GetMenuWidth"), { number(menu) });
    return menuWidth;
}

qint16 RecordingMenuManager::GetMenuHeight(MenuRef menu)
{
    record(QStringLiteral("GetMenuHeight"), { number(menu) });
    return menuHeight;
}

OSStatus RecordingMenuManager::AppendMenuItemText(MenuRef menu, const Str255& text)
{
    record(QStringLiteral("AppendMenuItemText"), { number(menu), quoted(text) });
    // Checked before the index operator is used, since that would create an entry list for an
    // unknown menu.
    if (!entries.contains(menu))
        return menuNotFoundErr;
    entries[menu] << text.text();
    return noErr;
}

void RecordingMenuManager::SetMenuItemText(MenuRef menu, MenuItemIndex item, const Str255& text)
{
    record(QStringLiteral("SetMenuItemText"), { number(menu), number(item), quoted(text) });
    // Entry numbers start at 1 and list positions at 0. A number out of range is recorded and
    // changes nothing.
    if (entries.contains(menu) && item >= 1 && item <= entries[menu].size())
        entries[menu][item - 1] = text.text();
}

OSStatus RecordingMenuManager::SetMenuItemIndent(MenuRef menu, MenuItemIndex item, quint32 indent)
{
    record(QStringLiteral("SetMenuItemIndent"), { number(menu), number(item), number(indent) });
    return noErr;
}

void RecordingMenuManager::CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked)
{
    record(QStringLiteral("CheckMenuItem"), { number(menu), number(item), flag(checked) });
}

void RecordingMenuManager::SetItemMark(MenuRef menu, MenuItemIndex item, char32_t mark)
{
    // The mark is written as its character code, so a check mark appears as 18.
    record(QStringLiteral("SetItemMark"), { number(menu), number(item), number(mark) });
}

void RecordingMenuManager::SetItemIcon(MenuRef menu, MenuItemIndex item, qint16 iconIndex)
{
    record(QStringLiteral("SetItemIcon"), { number(menu), number(item), number(iconIndex) });
}

OSStatus RecordingMenuManager::SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, quint8 iconType,
    quint32 handle)
{
    record(QStringLiteral("SetMenuItemIconHandle"), { number(menu), number(item), number(iconType), number(handle) });
    return noErr;
}

void RecordingMenuManager::SetItemStyle(MenuRef menu, MenuItemIndex item, quint8 style)
{
    record(QStringLiteral("SetItemStyle"), { number(menu), number(item), number(style) });
}

void RecordingMenuManager::DisableMenuItem(MenuRef menu, MenuItemIndex item)
{
    record(QStringLiteral("DisableMenuItem"), { number(menu), number(item) });
}

void RecordingMenuManager::EnableMenuItemIcon(MenuRef menu, MenuItemIndex item)
{
    record(QStringLiteral("EnableMenuItemIcon"), { number(menu), number(item) });
}

void RecordingMenuManager::DisableMenuItemIcon(MenuRef menu, MenuItemIndex item)
{
    record(QStringLiteral("DisableMenuItemIcon"), { number(menu), number(item) });
}

OSStatus RecordingMenuManager::SetMenuItemFontID(MenuRef menu, MenuItemIndex item, qint16 fontID)
{
    record(QStringLiteral("SetMenuItemFontID"), { number(menu), number(item), number(fontID) });
    return noErr;
}

OSStatus RecordingMenuManager::SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID)
{
    record(QStringLiteral("SetMenuItemHierarchicalID"), { number(menu), number(item), number(hierID) });
    return noErr;
}

OSStatus RecordingMenuManager::ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, quint32 setAttributes,
    quint32 clearAttributes)
{
    // The bits to set come before the bits to clear, as in the call.
    record(QStringLiteral("ChangeMenuItemAttributes"),
        { number(menu), number(item), number(setAttributes), number(clearAttributes) });
    return noErr;
}

qint32 RecordingMenuManager::PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem)
{
    record(QStringLiteral("PopUpMenuSelect"), { number(menu), number(top), number(left), number(popUpItem) });
    // Runs after the call is recorded and before an answer is taken, so it can still queue the
    // answer, and calls it makes are listed after this one.
    if (whileShown)
        whileShown();
    // An empty queue acts like a user who closes the menu without choosing.
    if (popUpAnswers.empty())
        return 0;
    const qint32 answer = popUpAnswers.front();
    popUpAnswers.pop_front();
    return answer;
}

OSStatus RecordingMenuManager::ContextualMenuSelect(MenuRef menu, QPoint globalLocation, bool reserved,
    quint32 helpType, const Str255& helpItemString, const AEDesc* selection, quint32* outUserSelectionType,
    MenuID* outMenuID, MenuItemIndex* outMenuItem)
{
    // Tells a missing descriptor, written as null, from an empty one, written as {0, 0}.
    const QString descriptor = selection
        ? QStringLiteral("{%1, %2}").arg(selection->descriptorType).arg(selection->dataHandle)
        : QStringLiteral("null");
    record(QStringLiteral("ContextualMenuSelect"),
        { number(menu), QStringLiteral("(%1, %2)").arg(globalLocation.x()).arg(globalLocation.y()), flag(reserved),
            number(helpType), quoted(helpItemString), descriptor });
    if (whileShown)
        whileShown();
    // With nothing queued, the values of a default-made answer are handed out. An answer is used
    // up even if the caller passes no output pointers.
    Contextual answer;
    if (!contextualAnswers.empty()) {
        answer = contextualAnswers.front();
        contextualAnswers.pop_front();
    }
    if (outUserSelectionType)
        *outUserSelectionType = answer.selectionType;
    if (outMenuID)
        *outMenuID = answer.menuID;
    if (outMenuItem)
        *outMenuItem = answer.item;
    return noErr;
}

void RecordingMenuManager::GetFNum(const Str255& name, qint16* familyID)
{
    record(QStringLiteral("GetFNum"), { quoted(name) });
    if (familyID) {
        // A font's number is its position in the test's own list plus one, and 0 if it is not
        // there. The comparison minds case, unlike the real lookup.
        const qsizetype index = fonts.indexOf(name.text());
        *familyID = index < 0 ? 0 : qint16(index + 1);
    }
}

QStringList RecordingMenuManager::FontFamilies() { return fonts; }
