#pragma once
#include "app/Instance.h"

#include <QWidget>

// The widget wizard: writes a new widget bundle from templates.
class WidgetWizardWin : public QWidget, public ImplicitInstance<WidgetWizardWin> {
    Q_OBJECT
public:
    WidgetWizardWin();
};
