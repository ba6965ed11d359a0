#include "WidgetWizardWin.h"

#include "app/Controls.h"

WidgetWizardWin::WidgetWizardWin()
{
    setObjectName(QStringLiteral("WidgetWizardWin"));
    setWindowTitle(QStringLiteral("Widget Wizard"));
    fitTexts(this);
}
