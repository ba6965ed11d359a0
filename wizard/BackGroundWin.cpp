#include "BackGroundWin.h"

BackGroundWin::BackGroundWin()
{
    setObjectName(QStringLiteral("BackGroundWin"));
    setWindowTitle(QStringLiteral("Background Maker"));
}
