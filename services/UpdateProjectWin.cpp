#include "UpdateProjectWin.h"

#include "app/Controls.h"

#include <QPushButton>

UpdateProjectWin::UpdateProjectWin()
{
    setObjectName(QStringLiteral("UpdateProjectWin"));
    setWindowTitle(QStringLiteral("Check for updates"));
    // Never visible: the Help menu pushes it to send the update request.
    auto* button = new QPushButton(QStringLiteral("Check for updates"), this);
    button->setObjectName(QStringLiteral("PushButton1"));
    button->hide();
    fitTexts(this);
}
