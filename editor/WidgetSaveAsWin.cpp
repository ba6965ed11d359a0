#include "WidgetSaveAsWin.h"

WidgetSaveAsWin::WidgetSaveAsWin()
{
    setObjectName(QStringLiteral("WidgetSaveAsWin"));
    setWindowTitle(QStringLiteral("Save As"));
}
