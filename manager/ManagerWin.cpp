#include "ManagerWin.h"

ManagerWin::ManagerWin()
{
    setObjectName(QStringLiteral("ManagerWin"));
    setWindowTitle(QStringLiteral("Widget Manager"));
}
