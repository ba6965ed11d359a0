#include "BackGroundWin.h"

#include "app/Controls.h"

BackGroundWin::BackGroundWin()
{
    setObjectName(QStringLiteral("BackGroundWin"));
    setWindowTitle(QStringLiteral("Background Maker"));
    fitTexts(this);
}
