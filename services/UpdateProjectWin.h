#pragma once
#include "app/Instance.h"

#include <QWidget>

// The update check.
class UpdateProjectWin : public QWidget, public ImplicitInstance<UpdateProjectWin> {
    Q_OBJECT
public:
    UpdateProjectWin();
};
