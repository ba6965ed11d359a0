#pragma once
// The Carbon-style Menu Manager and Font Manager calls that pop-up and contextual menus are
// built with, keeping the call semantics those menus rely on, over QMenu, QAction and
// QFontDatabase.
//
// A menu exists from NewMenu to DisposeMenu and is known by its reference. InsertMenu with -1
// puts it into the menu list under its menu id; an entry that opens a submenu names the
// submenu by that id (SetMenuItemHierarchicalID), and the selection calls report the chosen
// entry as (menu id, entry number from 1). DeleteMenu takes the id out of the list again.
// Texts are length-prefixed (Str255): one length byte, then at most 255 bytes of UTF-8.
//
// Tests install a RecordingMenuManager (MenuRecorder.h), which records every call in order
// and answers the selections from a script; the real menus are driven through the tracking
// hook below.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QIcon;
class QMenu;
class QMouseEvent;

namespace Carbon {
using MenuRef = quint32;          // 0: no menu
using MenuID = qint16;
using MenuItemIndex = quint16;    // entries count from 1
using OSStatus = qint32;
using IconRef = quint32;          // 0: no icon

constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus menuNotFoundErr = -5623;
constexpr OSStatus menuItemNotFoundErr = -5620;

// Mark characters.
constexpr char32_t noMark = 0;
constexpr char32_t checkMark = 18;

// Text style bits.
enum StyleBits : quint8 {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 16,
    condense = 32,
    extend = 64,
};

// SetMenuItemIconHandle: the handle is an icon reference (RegisterIconRef).
constexpr quint8 kMenuIconRefType = 6;
// ChangeMenuItemAttributes: the entry that opens a submenu can itself be chosen.
constexpr quint32 kMenuItemAttrSubmenuParentChoosable = 4;
// ContextualMenuSelect help types and selection types.
constexpr quint32 kCMHelpItemNoHelp = 0;
constexpr quint32 kCMHelpItemOtherHelp = 2;
constexpr quint32 kCMNothingSelected = 0;
constexpr quint32 kCMMenuItemSelected = 1;
constexpr quint32 kCMShowHelpSelected = 3;

// A length-prefixed text. Made from a QString it holds the text's UTF-8 bytes, cut before the
// first whole character that would take it past 255 bytes: it never overflows and never ends
// in part of a character.
struct Str255 {
    unsigned char bytes[256] = {};

    Str255() = default;
    explicit Str255(const QString& text);
    int length() const { return bytes[0]; }
    QByteArray data() const;      // the bytes after the length byte
    QString text() const;
};

// A selection descriptor: type and data, 8 bytes; both 0 is "no selection".
struct AEDesc {
    quint32 descriptorType = 0;
    quint32 dataHandle = 0;
};

// The calls, as one interface: the real one over Qt, or a test's recorder.
class MenuManagerBackend {
public:
    virtual ~MenuManagerBackend() = default;

    virtual MenuRef NewMenu(MenuID id, const Str255& title) = 0;
    virtual void InsertMenu(MenuRef menu, MenuID beforeID) = 0;
    virtual void DeleteMenu(MenuID id) = 0;
    virtual void DisposeMenu(MenuRef menu) = 0;
    virtual OSStatus SetMenuExcludesMarkColumn(MenuRef menu, bool excludes) = 0;
    virtual OSStatus SetMenuFont(MenuRef menu, qint16 fontID, quint16 size) = 0;
    virtual void CalcMenuSize(MenuRef menu) = 0;
    virtual qint16 GetMenuWidth(MenuRef menu) = 0;
    virtual qint16 GetMenuHeight(MenuRef menu) = 0;

    virtual OSStatus AppendMenuItemText(MenuRef menu, const Str255& text) = 0;
    virtual void SetMenuItemText(MenuRef menu, MenuItemIndex item, const Str255& text) = 0;
    virtual OSStatus SetMenuItemIndent(MenuRef menu, MenuItemIndex item, quint32 indent) = 0;
    virtual void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked) = 0;
    virtual void SetItemMark(MenuRef menu, MenuItemIndex item, char32_t mark) = 0;
    virtual void SetItemIcon(MenuRef menu, MenuItemIndex item, qint16 iconIndex) = 0;
    virtual OSStatus SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, quint8 iconType, quint32 handle) = 0;
    virtual void SetItemStyle(MenuRef menu, MenuItemIndex item, quint8 style) = 0;
    virtual void DisableMenuItem(MenuRef menu, MenuItemIndex item) = 0;
    virtual void EnableMenuItemIcon(MenuRef menu, MenuItemIndex item) = 0;
    virtual void DisableMenuItemIcon(MenuRef menu, MenuItemIndex item) = 0;
    virtual OSStatus SetMenuItemFontID(MenuRef menu, MenuItemIndex item, qint16 fontID) = 0;
    virtual OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID) = 0;
    virtual OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, quint32 setAttributes,
        quint32 clearAttributes)
        = 0;

    // The chosen menu's id in the high 16 bits, the entry number in the low 16; 0: nothing.
    virtual qint32 PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem) = 0;
    virtual OSStatus ContextualMenuSelect(MenuRef menu, QPoint globalLocation, bool reserved, quint32 helpType,
        const Str255& helpItemString, const AEDesc* selection, quint32* outUserSelectionType, MenuID* outMenuID,
        MenuItemIndex* outMenuItem)
        = 0;

    // Font Manager: a font's number from its name; 0 (the system font) for a name not installed.
    virtual void GetFNum(const Str255& name, qint16* familyID) = 0;
    // The installed fonts, in the platform's order of the font list.
    virtual QStringList FontFamilies() = 0;
};

MenuRef NewMenu(MenuID id, const Str255& title);
void InsertMenu(MenuRef menu, MenuID beforeID);
void DeleteMenu(MenuID id);
void DisposeMenu(MenuRef menu);
OSStatus SetMenuExcludesMarkColumn(MenuRef menu, bool excludes);
OSStatus SetMenuFont(MenuRef menu, qint16 fontID, quint16 size);
void CalcMenuSize(MenuRef menu);
qint16 GetMenuWidth(MenuRef menu);
qint16 GetMenuHeight(MenuRef menu);
OSStatus AppendMenuItemText(MenuRef menu, const Str255& text);
void SetMenuItemText(MenuRef menu, MenuItemIndex item, const Str255& text);
OSStatus SetMenuItemIndent(MenuRef menu, MenuItemIndex item, quint32 indent);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked);
void SetItemMark(MenuRef menu, MenuItemIndex item, char32_t mark);
void SetItemIcon(MenuRef menu, MenuItemIndex item, qint16 iconIndex);
OSStatus SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, quint8 iconType, quint32 handle);
void SetItemStyle(MenuRef menu, MenuItemIndex item, quint8 style);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
void EnableMenuItemIcon(MenuRef menu, MenuItemIndex item);
void DisableMenuItemIcon(MenuRef menu, MenuItemIndex item);
OSStatus SetMenuItemFontID(MenuRef menu, MenuItemIndex item, qint16 fontID);
OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID);
OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, quint32 setAttributes, quint32 clearAttributes);
qint32 PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem);
OSStatus ContextualMenuSelect(MenuRef menu, QPoint globalLocation, bool reserved, quint32 helpType,
    const Str255& helpItemString, const AEDesc* selection, quint32* outUserSelectionType, MenuID* outMenuID,
    MenuItemIndex* outMenuItem);
void GetFNum(const Str255& name, qint16* familyID);
QStringList FontFamilies();

// Whether a mouse-down asks for a contextual menu (the right button).
bool IsShowContextualMenuClick(const QMouseEvent* event);

// Icon references for SetMenuItemIconHandle: registered once, valid for the whole run.
IconRef RegisterIconRef(const QIcon& icon);

// The backend in use; nullptr restores the real menus.
void setBackend(MenuManagerBackend* backend);
MenuManagerBackend* backend();

// Tests: called inside the real menu's tracking, once per showing, with the top menu shown; it
// chooses an entry (a click, keys) or closes the menu. One hook at a time; none: the user.
using TrackingHook = std::function<void(QMenu*)>;
void setTrackingHook(TrackingHook hook);
}
