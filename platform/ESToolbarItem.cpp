/*
 * Constructs an item with itemIndex 0, so the bar skips it until numbered.
 */
#include "platform/ESToolbarItem.h"

ESToolbarItem::ESToolbarItem(QWidget* parent)
    : QWidget(parent)
{
}
