// The 'MENU' resource reader on any bytes: it never reads past the end, never follows a
// submenu back into a menu being read, and reads at most MaxMenus menus.
#include "kit/MenuResource.h"

#include <cstddef>
#include <cstdint>

namespace {
int countMenus(const MenuResource::Menu& menu, int depth)
{
    if (depth > MenuResource::MaxMenus + 1)
        __builtin_trap();
    int count = menu.present ? 1 : 0;
    if (!menu.present && (!menu.entries.empty() || !menu.title.isEmpty()))
        __builtin_trap();
    for (const MenuResource::Entry& entry : menu.entries) {
        if (entry.record.opensSubmenu() != bool(entry.submenu))
            __builtin_trap();
        if (entry.submenu)
            count += countMenus(*entry.submenu, depth + 1);
    }
    return count;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Each record takes 5 bytes and its text, after the header and the title.
    const MenuResource::Parsed parsed = MenuResource::parse(bytes);
    if (parsed.records.size() > qMax<qsizetype>(0, bytes.size() - 15) / 5)
        __builtin_trap();

    // Resource n is the data from offset n on, so that submenus refer to one another and back.
    const auto tree = MenuResource::read(0, [&](qint32 number) {
        return bytes.isEmpty() ? QByteArray() : bytes.mid(qsizetype(number) % bytes.size());
    });
    if (!tree || countMenus(*tree, 0) > MenuResource::MaxMenus)
        __builtin_trap();
    return 0;
}
