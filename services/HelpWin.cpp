#include "HelpWin.h"

HelpWin::HelpWin()
{
    setObjectName(QStringLiteral("HelpWin"));
    setWindowTitle(QStringLiteral("Quillbox X Help"));
}
