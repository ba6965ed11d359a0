#include "ManagerWin.h"

#include "app/Controls.h"

ManagerWin::ManagerWin()
{
    setObjectName(QStringLiteral("ManagerWin"));
    setWindowTitle(QStringLiteral("Widget Manager"));
    fitTexts(this);
}
