/*
 * Turns the raw bytes of menu resources into a tree of menus. read() starts a Reader, which gets
 * each resource from the caller's source, has parse() cut it into a title and records, and calls
 * itself for records that open a submenu.
 */
#include "MenuResource.h"

#include <QSet>

using namespace MenuResource;

namespace {
constexpr qsizetype TitleOffset = 14;

quint8 byteAt(const QByteArray& data, qsizetype offset) { return quint8(data.at(offset)); }

struct Reader {
    const Source& resource;
    QSet<qint32> reading;   // the resources on the way down to the one being read
    int menus = 0;

    std::shared_ptr<Menu> read(qint32 number)
    {
        auto menu = std::make_shared<Menu>();
        // With menu 1 opening 2 and 2 opening 1, the inner 1 comes back empty, which ends the
        // recursion.
        if (reading.contains(number) || menus >= MaxMenus)
            return menu;
        const QByteArray data = resource ? resource(number) : QByteArray();
        if (data.isEmpty())
            return menu;
        ++menus;
        const Parsed parsed = parse(data);
        menu->present = true;
        menu->title = parsed.title;
        reading.insert(number);
        for (const Record& record : parsed.records) {
            Entry entry { record, nullptr };
            if (record.opensSubmenu())
                entry.submenu = read(record.mark);
            menu->entries.push_back(std::move(entry));
        }
        // Taken off again so that two sibling entries may open the same submenu; only a loop back
        // to an ancestor is refused.
        reading.remove(number);
        return menu;
    }
};
}

Parsed MenuResource::parse(const QByteArray& data)
{
    Parsed parsed;
    const qsizetype size = data.size();
    if (size <= TitleOffset)
        return parsed;
    const qsizetype titleLength = byteAt(data, TitleOffset);
    // With 20 bytes and a title length of 9, 15 + 9 passes the end, so the title is the 5 bytes
    // left and there are no records.
    if (TitleOffset + 1 + titleLength > size) {
        parsed.title = QString::fromUtf8(data.mid(TitleOffset + 1));
        return parsed;
    }
    parsed.title = QString::fromUtf8(data.mid(TitleOffset + 1, titleLength));
    qsizetype p = TitleOffset + 1 + titleLength;
    // A record takes 5 bytes plus its text. A 4-byte title puts p at 19, a 3-byte text moves it to
    // 27, and a closing 0 there as the last of 28 bytes ends the loop.
    while (p + 5 < size) {
        const qsizetype length = byteAt(data, p);
        if (p + 5 + length > size)
            break;   // the record runs past the end of the data
        Record record;
        record.text = QString::fromUtf8(data.mid(p + 1, length));
        record.icon = byteAt(data, p + 1 + length);
        record.key = byteAt(data, p + 2 + length);
        record.mark = byteAt(data, p + 3 + length);
        record.style = byteAt(data, p + 4 + length);
        parsed.records.append(record);
        p += 5 + length;
    }
    return parsed;
}

std::shared_ptr<Menu> MenuResource::read(qint32 number, const Source& resource)
{
    Reader reader { resource, {}, 0 };
    return reader.read(number);
}
