#pragma once
#include "app/Instance.h"

#include <QWidget>

// The built-in help.
class HelpWin : public QWidget, public ImplicitInstance<HelpWin> {
    Q_OBJECT
public:
    HelpWin();
};
