#include "HelpWin.h"

#include "app/Controls.h"

HelpWin::HelpWin()
{
    setObjectName(QStringLiteral("HelpWin"));
    setWindowTitle(QStringLiteral("Quillbox X Help"));
    fitTexts(this);
}
