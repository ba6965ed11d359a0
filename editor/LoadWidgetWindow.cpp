#include "LoadWidgetWindow.h"

LoadWidgetWindow::LoadWidgetWindow()
{
    setObjectName(QStringLiteral("LoadWidgetWindow"));
    setWindowTitle(QStringLiteral("Load Widget"));
}
