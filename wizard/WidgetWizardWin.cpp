#include "WidgetWizardWin.h"

WidgetWizardWin::WidgetWizardWin()
{
    setObjectName(QStringLiteral("WidgetWizardWin"));
    setWindowTitle(QStringLiteral("Widget Wizard"));
}
