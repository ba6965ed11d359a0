#pragma once
#include "app/Instance.h"

#include <QWidget>

// The feedback form.
class FeedbackWin : public QWidget, public ImplicitInstance<FeedbackWin> {
    Q_OBJECT
public:
    FeedbackWin();
};
