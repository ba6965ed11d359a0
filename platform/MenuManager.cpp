/*
 * Turns Carbon-style menu calls into real QMenu pop-ups. The menu calls at the end go to the
 * current backend, which is either the one installed by setBackend or the Qt one built here. The
 * Qt backend keeps a record per menu whose entries store the properties as they were set; an edit
 * changes the stored entry first and then redraws its QAction from it. Submenus are stored as
 * plain ids and wired together just for the length of one selection. Font numbers and icon
 * references index two process-wide lists that only grow, so a number stays good once handed out.
 */
#include "MenuManager.h"

#include "CarbonResources.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <cstring>
#include <vector>

using namespace Carbon;

// --- length-prefixed texts ---

Str255::Str255(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 255) {
        // Cut before the character that does not fit whole: never inside a UTF-8 sequence.
        qsizetype cut = 255;
        // Byte 255 is the first that does not fit. If it continues a character, the cut moves back
        // to that character's lead byte: 254 ASCII bytes followed by a two-byte "é" give cut 255,
        // then 254, so the whole "é" is dropped.
        while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        utf8.truncate(cut);
    }
    // The cut above keeps the size within 255, so it fits the single length byte and the copy
    // stays inside the array.
    bytes[0] = uchar(utf8.size());
    std::memcpy(bytes + 1, utf8.constData(), size_t(utf8.size()));
}

// Goes by the length byte and not by a terminator, so a zero byte inside the text is kept.
QByteArray Str255::data() const { return QByteArray(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

QString Str255::text() const { return QString::fromUtf8(data()); }

// --- icons and fonts shared by the real menus ---

namespace {
// An IconRef is a position in this list plus one. Removing or reordering icons would make
// references already handed out show other icons.
QList<QIcon>& iconRefs()
{
    static QList<QIcon> icons;
    return icons;
}

// Font numbers are handed out on first lookup and stay valid for the run; 0 is the system font.
QStringList& numberedFonts()
{
    static QStringList fonts;
    return fonts;
}

// Gives 0 for an empty name, for a family that is not installed and when the numbers have run out.
// The installed spelling is what gets stored, so names that differ only in case share one number.
qint16 fontNumber(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QStringList families = QFontDatabase::families();
    const auto found = std::find_if(families.begin(), families.end(),
        [&](const QString& family) { return family.compare(name, Qt::CaseInsensitive) == 0; });
    if (found == families.end())
        return 0;
    QStringList& numbered = numberedFonts();
    qsizetype index = numbered.indexOf(*found);
    if (index < 0) {
        // The number returned is index + 1 and must fit a qint16: the last font accepted lands at
        // index 32766 and gets 32767.
        if (numbered.size() >= 32767)
            return 0;
        numbered.append(*found);
        index = numbered.size() - 1;
    }
    return qint16(index + 1);
}

// The reverse of fontNumber. Number 0, a negative one or one not handed out gives an empty name,
// which callers take as "keep the font you have".
QString fontFamily(qint16 number)
{
    if (number <= 0)
        return {};
    return numberedFonts().value(number - 1);
}

// --- the real menus ---

struct Entry {
    // Owned by the QMenu as its child, so it goes when the menu is deleted.
    QAction* action = nullptr;
    QString text;
    // In levels, not spaces: apply() writes four spaces for each level.
    quint32 indent = 0;
    char32_t mark = noMark;
    QIcon icon;
    bool iconEnabled = true;
    // 0 leaves the entry in the menu's own font.
    qint16 fontID = 0;
    quint8 style = 0;
    // 0 means no submenu. The id is looked up when a selection starts, not when it is set.
    MenuID hierID = 0;
    quint32 attributes = 0;
};

// Entry number n is entries[n - 1]. Entries are appended and not reordered, which keeps these
// numbers matched to the order of the actions in the QMenu.
struct MenuRecord {
    QMenu* menu = nullptr;
    MenuID id = 0;
    bool excludesMark = false;
    std::vector<Entry> entries;
};

// Draws a mark character as a 16 by 16 icon, for marks other than the check mark. The colour is
// read from the palette at the time of the call.
QIcon glyphIcon(char32_t mark, const QFont& font)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::Text));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUcs4(&mark, 1));
    // Painting has to end before the pixmap is passed on to the icon.
    painter.end();
    return QIcon(pixmap);
}

// The backend over Qt. Setters go through change(), which finds the entry, edits it and calls
// apply(); both selection calls build a Tracking around track(), which blocks until the menu
// closes.
class QtMenus : public MenuManagerBackend {
public:
    // When set, track() queues it for each showing; when empty, the user does the choosing.
    TrackingHook hook;

    // References start at 1, which leaves 0 for "no menu", and a disposed menu's number is not
    // given out again by the counter.
    MenuRef NewMenu(MenuID id, const Str255& title) override
    {
        MenuRef ref = next_++;
        MenuRecord record;
        // Has no parent widget, so DisposeMenu must delete it.
        record.menu = new QMenu;
        record.menu->setTitle(title.text());
        record.menu->setFont(QApplication::font("QMenu"));
        record.id = id;
        menus_.insert(ref, std::move(record));
        return ref;
    }

    // The second argument is not used: the menu goes to the end of the list whatever it says. An
    // unknown reference is ignored.
    void InsertMenu(MenuRef menu, MenuID) override
    {
        if (MenuRecord* record = find(menu))
            inserted_.append({ record->id, menu });
    }

    // Takes out the newest entry with this id, the same one insertedRef() would find. With menus A
    // and then B inserted under id 5, DeleteMenu(5) removes B and id 5 leads to A again. The menu
    // itself lives on until DisposeMenu.
    void DeleteMenu(MenuID id) override
    {
        for (qsizetype i = inserted_.size() - 1; i >= 0; --i) {
            if (inserted_.at(i).first == id) {
                inserted_.removeAt(i);
                return;
            }
        }
    }

    void DisposeMenu(MenuRef menu) override
    {
        auto found = menus_.find(menu);
        if (found == menus_.end())
            return;
        // The list is cleared of this menu first, so that no id leads to a reference that is gone.
        // A menu inserted more than once loses all its places.
        inserted_.removeIf([menu](const QPair<MenuID, MenuRef>& entry) { return entry.second == menu; });
        delete found->menu;
        menus_.erase(found);
    }

    OSStatus SetMenuExcludesMarkColumn(MenuRef menu, bool excludes) override
    {
        MenuRecord* record = find(menu);
        if (!record)
            return menuNotFoundErr;
        record->excludesMark = excludes;
        // Whether a mark shows depends on this menu-wide flag, so entries that already exist must
        // be drawn again.
        for (Entry& entry : record->entries)
            apply(*record, entry);
        return noErr;
    }

    // Starts from the application's menu font and not from the menu's present one, so font 0 or
    // size 0 puts that part back to the default.
    OSStatus SetMenuFont(MenuRef menu, qint16 fontID, quint16 size) override
    {
        MenuRecord* record = find(menu);
        if (!record)
            return menuNotFoundErr;
        QFont font = QApplication::font("QMenu");
        const QString family = fontFamily(fontID);
        if (!family.isEmpty())
            font.setFamilies({ family });
        if (size > 0)
            font.setPointSize(size);
        record->menu->setFont(font);
        // Entries carry their own copy of the font, derived from the menu's, and would keep the
        // old one without this.
        for (Entry& entry : record->entries)
            apply(*record, entry);
        return noErr;
    }

    // Polishing first lets the style settle fonts and margins before the size is worked out.
    void CalcMenuSize(MenuRef menu) override
    {
        if (MenuRecord* record = find(menu)) {
            record->menu->ensurePolished();
            record->menu->adjustSize();
        }
    }

    qint16 GetMenuWidth(MenuRef menu) override
    {
        MenuRecord* record = find(menu);
        // Clamped to what a qint16 holds, so a hint of 40000 is reported as 32767. An unknown menu
        // measures 0.
        return record ? qint16(qBound(0, record->menu->sizeHint().width(), 32767)) : 0;
    }

    qint16 GetMenuHeight(MenuRef menu) override
    {
        MenuRecord* record = find(menu);
        return record ? qint16(qBound(0, record->menu->sizeHint().height(), 32767)) : 0;
    }

    OSStatus AppendMenuItemText(MenuRef menu, const Str255& text) override
    {
        MenuRecord* record = find(menu);
        if (!record)
            return menuNotFoundErr;
        // Keeps entry numbers at 32767 or below, so they fit the 16 bits that the selection result
        // has for them.
        if (record->entries.size() >= 32767)
            return paramErr;
        Entry entry;
        entry.action = new QAction(record->menu);
        entry.text = text.text();
        record->menu->addAction(entry.action);
        record->entries.push_back(entry);
        // The entry is taken from the vector after the push, since push_back stores a copy and may
        // move the older ones.
        apply(*record, record->entries.back());
        return noErr;
    }

    // The text "-" turns the entry into a separator, and any other text turns it back. A wrong
    // menu or entry number passes silently, as this call has no status to return.
    void SetMenuItemText(MenuRef menu, MenuItemIndex item, const Str255& text) override
    {
        change(menu, item, [&](Entry& entry) { entry.text = text.text(); });
    }

    OSStatus SetMenuItemIndent(MenuRef menu, MenuItemIndex item, quint32 indent) override
    {
        // 32 levels at most, which is 128 spaces in front of the text.
        return change(menu, item, [&](Entry& entry) { entry.indent = qMin<quint32>(indent, 32); });
    }

    void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked) override
    {
        // Unchecking clears whatever mark the entry has, including one set by SetItemMark.
        change(menu, item, [&](Entry& entry) { entry.mark = checked ? checkMark : noMark; });
    }

    void SetItemMark(MenuRef menu, MenuItemIndex item, char32_t mark) override
    {
        change(menu, item, [&](Entry& entry) { entry.mark = mark; });
    }

    void SetItemIcon(MenuRef menu, MenuItemIndex item, qint16 iconIndex) override
    {
        change(menu, item, [&](Entry& entry) {
            // A classic icon number: the colour icon resource numbered 256 above it; 0 is none.
            const QImage image = iconIndex == 0 ? QImage() : CarbonResources::colorIcon(iconIndex + 256);
            // A resource that yields no image clears the icon rather than leaving the former one.
            // Icon number 1, for example, asks for resource 257.
            entry.icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
        });
    }

    OSStatus SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, quint8 iconType, quint32 handle) override
    {
        // The type is checked before the menu, so a wrong type gives paramErr even when the menu
        // does not exist.
        if (iconType != kMenuIconRefType)
            return paramErr;
        return change(menu, item, [&](Entry& entry) {
            // Reference 1 is the icon at index 0. A reference beyond the list yields a null icon,
            // so the entry simply shows none.
            entry.icon = handle == 0 ? QIcon() : iconRefs().value(qsizetype(handle) - 1);
        });
    }

    void SetItemStyle(MenuRef menu, MenuItemIndex item, quint8 style) override
    {
        change(menu, item, [&](Entry& entry) { entry.style = style; });
    }

    void DisableMenuItem(MenuRef menu, MenuItemIndex item) override
    {
        // The disabled state is kept on the QAction alone. Entry has no field for it and apply()
        // does not touch it, so it survives later edits.
        change(menu, item, [&](Entry& entry) { entry.action->setEnabled(false); });
    }

    void EnableMenuItemIcon(MenuRef menu, MenuItemIndex item) override
    {
        change(menu, item, [&](Entry& entry) { entry.iconEnabled = true; });
    }

    void DisableMenuItemIcon(MenuRef menu, MenuItemIndex item) override
    {
        change(menu, item, [&](Entry& entry) { entry.iconEnabled = false; });
    }

    OSStatus SetMenuItemFontID(MenuRef menu, MenuItemIndex item, qint16 fontID) override
    {
        return change(menu, item, [&](Entry& entry) { entry.fontID = fontID; });
    }

    // Stores the id without looking for the submenu, so the submenu may be created and inserted
    // later, as long as it is in the list when the selection starts.
    OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID) override
    {
        return change(menu, item, [&](Entry& entry) { entry.hierID = hierID; });
    }

    OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, quint32 setAttributes,
        quint32 clearAttributes) override
    {
        return change(menu, item, [&](Entry& entry) {
            // Clearing comes last, so a bit named in both arguments ends up clear: setting 4 and
            // clearing 4 gives 0.
            entry.attributes = (entry.attributes | setAttributes) & ~clearAttributes;
        });
    }

    // Shows the menu and blocks until it closes. With popUpItem in range, that entry is placed at
    // the given point; 0 or a number past the end places the menu's corner there.
    qint32 PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem) override
    {
        MenuRecord* record = find(menu);
        if (!record)
            return 0;
        Tracking tracking(*this, menu);
        QAction* at = nullptr;
        if (popUpItem >= 1 && size_t(popUpItem) <= record->entries.size())
            at = record->entries[size_t(popUpItem - 1)].action;
        // The call takes top before left, while QPoint wants x first.
        QAction* chosen = track(record->menu, QPoint(left, top), at);
        // An action without a recorded place, or no action at all, yields entry number 0, which
        // counts as nothing chosen.
        const auto place = tracking.places.value(chosen, { 0, 0 });
        if (!chosen || place.second == 0)
            return 0;
        // Menu 5, entry 3 gives 0x00050003, which is 327683. A negative menu id makes the whole
        // result negative.
        return qint32((quint32(quint16(place.first)) << 16) | quint32(place.second));
    }

    // Returns noErr when the user dismisses the menu too; the selection type tells the difference.
    // For an unknown menu it returns before any output is written.
    OSStatus ContextualMenuSelect(MenuRef menu, QPoint globalLocation, bool, quint32 helpType,
        const Str255& helpItemString, const AEDesc*, quint32* outUserSelectionType, MenuID* outMenuID,
        MenuItemIndex* outMenuItem) override
    {
        quint32 type = kCMNothingSelected;
        QPair<MenuID, MenuItemIndex> place { 0, 0 };
        MenuRecord* record = find(menu);
        if (!record)
            return menuNotFoundErr;
        {
            Tracking tracking(*this, menu);
            QAction* separator = nullptr;
            QAction* help = nullptr;
            // The help entry and its separator exist for this showing alone. They are not in the
            // tracking's places, so the help entry is recognised by its pointer.
            if (helpType == kCMHelpItemOtherHelp) {
                separator = record->menu->addSeparator();
                help = record->menu->addAction(escaped(helpItemString.text()));
            }
            QAction* chosen = track(record->menu, globalLocation, nullptr);
            // The first test matters: with no help entry and nothing chosen both pointers are null
            // and would compare equal.
            if (chosen && chosen == help) {
                type = kCMShowHelpSelected;
            } else if (chosen && tracking.places.contains(chosen)) {
                type = kCMMenuItemSelected;
                place = tracking.places.value(chosen);
            }
            // Deleting an action also takes it out of the menu, so the next showing starts without
            // it. Both pointers are null when no help was asked for, which delete accepts.
            delete help;
            delete separator;
        }
        // Each output is optional. Menu id and entry number are 0 unless an ordinary entry was
        // chosen.
        if (outUserSelectionType)
            *outUserSelectionType = type;
        if (outMenuID)
            *outMenuID = place.first;
        if (outMenuItem)
            *outMenuItem = place.second;
        return noErr;
    }

    // The first lookup of an installed font is what gives it a number, so numbers follow the order
    // of lookups and not the order of the font list.
    void GetFNum(const Str255& name, qint16* familyID) override
    {
        if (familyID)
            *familyID = fontNumber(name.text());
    }

    QStringList FontFamilies() override { return QFontDatabase::families(); }

private:
    // While a menu is tracked: its submenus are attached to their entries, parents that can be
    // chosen get an entry of their own at the top of their submenu, and every action knows its
    // menu id and entry number. Undone when the tracking ends.
    struct Tracking {
        QtMenus& menus;
        // Turns the action that exec() returns back into a menu id and entry number.
        QHash<QAction*, QPair<MenuID, MenuItemIndex>> places;
        QList<QAction*> withSubmenu;
        // The extra actions made for this showing, deleted by the destructor.
        QList<QAction*> added;

        Tracking(QtMenus& owner, MenuRef top)
            : menus(owner)
        {
            QSet<MenuRef> path { top };
            attach(top, path);
        }

        // Puts the menus back as they were. Detaching does not delete the submenus, which belong
        // to their own records, and deleting the added actions removes them from their submenus.
        // The menus involved must still exist at this point.
        ~Tracking()
        {
            for (QAction* action : withSubmenu)
                action->setMenu(static_cast<QMenu*>(nullptr));
            qDeleteAll(added);
        }

        // Notes the place of each entry, then goes down into its submenu. path holds the menus
        // between the top one and this one, and stops menus that open each other from recursing
        // without end.
        void attach(MenuRef ref, QSet<MenuRef>& path)
        {
            MenuRecord* record = menus.find(ref);
            if (!record)
                return;
            for (size_t i = 0; i < record->entries.size(); ++i) {
                Entry& entry = record->entries[i];
                const QPair<MenuID, MenuItemIndex> place { record->id, MenuItemIndex(i + 1) };
                places.insert(entry.action, place);
                if (entry.hierID == 0)
                    continue;
                const MenuRef subRef = menus.insertedRef(entry.hierID);
                MenuRecord* sub = menus.find(subRef);
                // Skips an id that is not in the menu list, a submenu that is already open further
                // up (A opens B, B names A), and an entry that got its submenu through another
                // parent in this same tracking.
                if (!sub || path.contains(subRef) || entry.action->menu())
                    continue;
                entry.action->setMenu(sub->menu);
                withSubmenu.append(entry.action);
                if (entry.attributes & kMenuItemAttrSubmenuParentChoosable) {
                    // Null for an empty submenu, in which case insertAction appends. Both
                    // insertions go before this same action, so the order becomes the parent's
                    // entry, the separator, then the old first entry.
                    QAction* first = sub->menu->actions().value(0);
                    auto* self = new QAction(entry.action->text(), sub->menu);
                    self->setEnabled(entry.action->isEnabled());
                    self->setFont(entry.action->font());
                    auto* separator = new QAction(sub->menu);
                    separator->setSeparator(true);
                    sub->menu->insertAction(first, self);
                    sub->menu->insertAction(first, separator);
                    added << self << separator;
                    // The copy reports the parent's menu id and number, so choosing it counts as
                    // choosing the parent.
                    places.insert(self, place);
                }
                path.insert(subRef);
                attach(subRef, path);
                // Taken off again so that a sibling entry may open the same submenu; only
                // ancestors are barred.
                path.remove(subRef);
            }
        }
    };

    // The pointer leads into the hash and holds only until a menu is added or removed.
    MenuRecord* find(MenuRef ref)
    {
        auto found = menus_.find(ref);
        return found == menus_.end() ? nullptr : &*found;
    }

    // Searches from the end, so the menu inserted last wins when two share an id. Gives 0, which
    // find() does not know, when there is none.
    MenuRef insertedRef(MenuID id) const
    {
        for (qsizetype i = inserted_.size() - 1; i >= 0; --i) {
            if (inserted_.at(i).first == id)
                return inserted_.at(i).second;
        }
        return 0;
    }

    // The common path of the entry setters. Numbers run from 1 to the entry count; on a bad menu
    // or number the edit is not run and the matching error is returned.
    template <class F>
    OSStatus change(MenuRef menu, MenuItemIndex item, F&& edit)
    {
        MenuRecord* record = find(menu);
        if (!record)
            return menuNotFoundErr;
        if (item < 1 || item > record->entries.size())
            return menuItemNotFoundErr;
        Entry& entry = record->entries[item - 1];
        edit(entry);
        apply(*record, entry);
        return noErr;
    }

    // Qt takes a single "&" in an action's text as the sign for a shortcut letter, so it is
    // doubled to show as itself.
    static QString escaped(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

    // Shows an entry as its properties say.
    static void apply(const MenuRecord& record, Entry& entry)
    {
        QAction* action = entry.action;
        if (entry.text == QLatin1String("-")) {
            action->setSeparator(true);
        } else {
            action->setSeparator(false);
            action->setText(QString(int(entry.indent) * 4, QLatin1Char(' ')) + escaped(entry.text));
        }
        // Built afresh from the menu's font on each call, so a style bit that was removed leaves
        // no trace. The outline and shadow bits have no effect here, and condense wins when extend
        // is set as well.
        QFont font = record.menu->font();
        const QString family = fontFamily(entry.fontID);
        if (!family.isEmpty())
            font.setFamilies({ family });
        if (entry.style & bold)
            font.setBold(true);
        if (entry.style & italic)
            font.setItalic(true);
        if (entry.style & underline)
            font.setUnderline(true);
        if (entry.style & condense)
            font.setStretch(QFont::Condensed);
        else if (entry.style & extend)
            font.setStretch(QFont::Expanded);
        action->setFont(font);

        // A menu without a mark column shows no marks.
        const bool marked = entry.mark != noMark && !record.excludesMark;
        // Checkable is set before checked, since only a checkable action can be checked.
        action->setCheckable(marked);
        action->setChecked(marked);
        QIcon icon = entry.icon;
        // The entry's own icon has priority over a mark glyph. The check mark needs no glyph, as
        // the checked state already shows it.
        if (icon.isNull() && marked && entry.mark != checkMark)
            icon = glyphIcon(entry.mark, font);
        // Greys the icon while the entry itself stays enabled.
        if (!icon.isNull() && !entry.iconEnabled)
            icon = QIcon(icon.pixmap(QSize(16, 16), QIcon::Disabled));
        action->setIcon(icon);
    }

    QAction* track(QMenu* menu, QPoint where, QAction* at)
    {
        if (hook) {
            TrackingHook run = hook;
            // exec() blocks, so the hook is queued beforehand and runs once the menu's own event
            // loop is turning. It works on a copy of the hook, and the timer is dropped if the
            // menu is destroyed first.
            QTimer::singleShot(0, menu, [menu, run] { run(menu); });
        }
        return menu->exec(where, at);
    }

    QHash<MenuRef, MenuRecord> menus_;
    // Menu id and reference pairs, oldest first; an id may occur more than once.
    QList<QPair<MenuID, MenuRef>> inserted_;
    MenuRef next_ = 1;
};

QtMenus& realMenus()
{
    // Never destroyed: its menus must not outlive the application object in a static destructor.
    static QtMenus* menus = new QtMenus;
    return *menus;
}

// Null stands for the real menus. It returns a reference so that setBackend can assign through it.
MenuManagerBackend*& current()
{
    static MenuManagerBackend* backend = nullptr;
    return backend;
}
}

// --- the calls ---

MenuManagerBackend* Carbon::backend() { return current() ? current() : &realMenus(); }
// Stores the pointer without taking ownership, so a backend must be replaced here before it is
// destroyed.
void Carbon::setBackend(MenuManagerBackend* backend) { current() = backend; }
// Goes to the real menus even while another backend is installed.
void Carbon::setTrackingHook(TrackingHook hook) { realMenus().hook = std::move(hook); }

IconRef Carbon::RegisterIconRef(const QIcon& icon)
{
    // The size after appending is the new reference, so the first icon gets 1 and 0 stays free for
    // "no icon".
    iconRefs().append(icon);
    return IconRef(iconRefs().size());
}

bool Carbon::IsShowContextualMenuClick(const QMouseEvent* event)
{
    return event && event->button() == Qt::RightButton;
}

// The backend is looked up anew on each of these calls. A menu reference belongs to the backend
// that made it, so the backend should not change while a menu is in use.
MenuRef Carbon::NewMenu(MenuID id, const Str255& title) { return backend()->NewMenu(id, title); }
void Carbon::InsertMenu(MenuRef menu, MenuID beforeID) { backend()->InsertMenu(menu, beforeID); }
void Carbon::DeleteMenu(MenuID id) { backend()->DeleteMenu(id); }
void Carbon::DisposeMenu(MenuRef menu) { backend()->DisposeMenu(menu); }
OSStatus Carbon::SetMenuExcludesMarkColumn(MenuRef menu, bool excludes)
{
    return backend()->SetMenuExcludesMarkColumn(menu, excludes);
}
OSStatus Carbon::SetMenuFont(MenuRef menu, qint16 fontID, quint16 size)
{
    return backend()->SetMenuFont(menu, fontID, size);
}
void Carbon::CalcMenuSize(MenuRef menu) { backend()->CalcMenuSize(menu); }
qint16 Carbon::GetMenuWidth(MenuRef menu) { return backend()->GetMenuWidth(menu); }
qint16 Carbon::GetMenuHeight(MenuRef menu) { return backend()->GetMenuHeight(menu); }
OSStatus Carbon::AppendMenuItemText(MenuRef menu, const Str255& text)
{
    return backend()->AppendMenuItemText(menu, text);
}
void Carbon::SetMenuItemText(MenuRef menu, MenuItemIndex item, const Str255& text)
{
    backend()->SetMenuItemText(menu, item, text);
}
OSStatus Carbon::SetMenuItemIndent(MenuRef menu, MenuItemIndex item, quint32 indent)
{
    return backend()->SetMenuItemIndent(menu, item, indent);
}
void Carbon::CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked)
{
    backend()->CheckMenuItem(menu, item, checked);
}
void Carbon::SetItemMark(MenuRef menu, MenuItemIndex item, char32_t mark) { backend()->SetItemMark(menu, item, mark); }
void Carbon::SetItemIcon(MenuRef menu, MenuItemIndex item, qint16 iconIndex)
{
    backend()->SetItemIcon(menu, item, iconIndex);
}
OSStatus Carbon::SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, quint8 iconType, quint32 handle)
{
    return backend()->SetMenuItemIconHandle(menu, item, iconType, handle);
}
void Carbon::SetItemStyle(MenuRef menu, MenuItemIndex item, quint8 style) { backend()->SetItemStyle(menu, item, style); }
void Carbon::DisableMenuItem(MenuRef menu, MenuItemIndex item) { backend()->DisableMenuItem(menu, item); }
void Carbon::EnableMenuItemIcon(MenuRef menu, MenuItemIndex item) { backend()->EnableMenuItemIcon(menu, item); }
void Carbon::DisableMenuItemIcon(MenuRef menu, MenuItemIndex item) { backend()->DisableMenuItemIcon(menu, item); }
OSStatus Carbon::SetMenuItemFontID(MenuRef menu, MenuItemIndex item, qint16 fontID)
{
    return backend()->SetMenuItemFontID(menu, item, fontID);
}
OSStatus Carbon::SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID)
{
    return backend()->SetMenuItemHierarchicalID(menu, item, hierID);
}
OSStatus Carbon::ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, quint32 setAttributes,
    quint32 clearAttributes)
{
    return backend()->ChangeMenuItemAttributes(menu, item, setAttributes, clearAttributes);
}
qint32 Carbon::PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem)
{
    return backend()->PopUpMenuSelect(menu, top, left, popUpItem);
}
OSStatus Carbon::ContextualMenuSelect(MenuRef menu, QPoint globalLocation, bool reserved, quint32 helpType,
    const Str255& helpItemString, const AEDesc* selection, quint32* outUserSelectionType, MenuID* outMenuID,
    MenuItemIndex* outMenuItem)
{
    return backend()->ContextualMenuSelect(menu, globalLocation, reserved, helpType, helpItemString, selection,
        outUserSelectionType, outMenuID, outMenuItem);
}
void Carbon::GetFNum(const Str255& name, qint16* familyID) { backend()->GetFNum(name, familyID); }
QStringList Carbon::FontFamilies() { return backend()->FontFamilies(); }
