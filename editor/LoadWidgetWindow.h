#pragma once
#include "app/Instance.h"

#include <QWidget>

// The load dialog: lists the widgets of one library and leaves the choice in Main's NewWidgetItem.
class LoadWidgetWindow : public QWidget, public ImplicitInstance<LoadWidgetWindow> {
    Q_OBJECT
public:
    LoadWidgetWindow();
};
