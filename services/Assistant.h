/*
 * Declares a plain widget window that adds only a constructor.
 */
#pragma once
#include "kit/Instance.h"

#include <QWidget>

// The setup assistant.
class Assistant : public QWidget, public ImplicitInstance<Assistant> {
    Q_OBJECT
public:
    Assistant();
};
