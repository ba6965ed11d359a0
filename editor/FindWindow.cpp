#include "FindWindow.h"

FindWindow::FindWindow()
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Find and Replace"));
}
