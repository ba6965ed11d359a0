#pragma once
#include "app/Instance.h"

#include <QWidget>

// The find and replace window.
class FindWindow : public QWidget, public ImplicitInstance<FindWindow> {
    Q_OBJECT
public:
    FindWindow();
};
