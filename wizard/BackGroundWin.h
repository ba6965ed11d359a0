#pragma once
#include "app/Instance.h"

#include <QWidget>

// The background maker: draws a widget's background picture and saves it as PNG.
class BackGroundWin : public QWidget, public ImplicitInstance<BackGroundWin> {
    Q_OBJECT
public:
    BackGroundWin();
};
