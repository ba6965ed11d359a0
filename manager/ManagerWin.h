#pragma once
#include "app/Instance.h"

#include <QWidget>

// The widget manager: lists, enables, disables, copies and renames widget bundles.
class ManagerWin : public QWidget, public ImplicitInstance<ManagerWin> {
    Q_OBJECT
public:
    ManagerWin();
};
