/*
 * Fetches the editor through the application object, if there is one.
 */
#include "WidgetEditor.h"

#include "AppCore.h"

WidgetEditor* widgetEditor()
{
    AppCore* app = AppCore::instance();
    return app ? app->widgetEditor() : nullptr;
}
