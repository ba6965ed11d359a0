#pragma once
#include "app/Instance.h"

#include <QWidget>

// The one-line name prompt; its answer goes to Main's NewWidgetName.
class WidgetSaveAsWin : public QWidget, public ImplicitInstance<WidgetSaveAsWin> {
    Q_OBJECT
public:
    WidgetSaveAsWin();
};
