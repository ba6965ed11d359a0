#pragma once
#include "app/Instance.h"

#include <QWidget>

class QCloseEvent;
class QShowEvent;

// The one-line name prompt; its answer goes to Main's NewWidgetName (empty: no answer).
// Callers set the title, the label StaticText1 and the field EditField1, show it with
// Modal::run and read NewWidgetName once it has closed. Every way out closes it; a close that
// is not Save (Cancel, Escape, the close button) leaves no answer.
class WidgetSaveAsWin : public QWidget, public ImplicitInstance<WidgetSaveAsWin> {
    Q_OBJECT
public:
    WidgetSaveAsWin();

    void SaveButton_Action();
    void PushButton2_Action();   // Cancel

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void answer(const QString& name);

    bool answered_ = false;
};
