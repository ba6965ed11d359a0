#pragma once
#include "app/Instance.h"

#include <QWidget>

// The about box.
class About : public QWidget, public ImplicitInstance<About> {
    Q_OBJECT
public:
    About();
};
