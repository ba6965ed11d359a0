/*
 * Constructs a flexible space whose GetSubWidth starts empty; calling it unassigned throws
 * std::bad_function_call.
 */
#include "platform/ESToolbarFlexibleSpace.h"

ESToolbarFlexibleSpace::ESToolbarFlexibleSpace(QWidget* parent)
    : ESToolbarItem(parent)
{
}
