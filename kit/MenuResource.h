#pragma once
// Reading 'MENU' resources: a 14-byte header, the title (a length byte, then the bytes), then
// one record per entry (a length byte, the text, the icon number, the key equivalent, the mark
// character and the style), closed by a 0. Key equivalent 27 marks an entry that opens a
// submenu; its mark character is then the submenu's resource number.
//
// The reading never goes past the end of the data: a title or record that runs past it ends
// the reading. Submenus are followed into their own resources, but a submenu that refers back
// to a menu still being read, or one beyond the first MaxMenus menus of a reading, is left empty.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace MenuResource {
constexpr quint8 SubmenuKey = 27;
constexpr int MaxMenus = 256;

struct Record {
    QString text;
    quint8 icon = 0;
    quint8 key = 0;
    quint8 mark = 0;
    quint8 style = 0;
    bool opensSubmenu() const { return key == SubmenuKey; }
};

struct Parsed {
    QString title;
    QList<Record> records;
};

// One resource's title and records.
Parsed parse(const QByteArray& data);

// A menu read with its submenus. present is false for a resource that is absent or empty, and
// for a submenu left empty (see above); such a menu has no title and no entries.
struct Menu;
struct Entry {
    Record record;
    std::shared_ptr<Menu> submenu;   // set for every record that opens a submenu
};
struct Menu {
    bool present = false;
    QString title;
    std::vector<Entry> entries;
};

using Source = std::function<QByteArray(qint32 number)>;
std::shared_ptr<Menu> read(qint32 number, const Source& resource);
}
