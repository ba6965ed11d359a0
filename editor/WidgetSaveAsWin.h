#pragma once
#include "kit/Instance.h"

#include <QWidget>

class ModalAnswer;

// The one-line name prompt; its answer goes to Main's NewWidgetName (empty: no answer).
// ask() shows it with a title, a label and a starting text and answers what was typed. Every
// way out closes it; a close that is not Save (Cancel, the close button) leaves no answer.
// Return and Escape press no button.
class WidgetSaveAsWin : public QWidget, public ImplicitInstance<WidgetSaveAsWin> {
    Q_OBJECT
public:
    WidgetSaveAsWin();

    // Shows the prompt modally (within parent as a sheet; nullptr: for the whole application)
    // and waits; answers the name typed, empty for none. Throws when a control is missing.
    static QString ask(QWidget* parent, const QString& title, const QString& label, const QString& start = {});

    void SaveButton_Action();
    void PushButton2_Action();   // Cancel

private:
    ModalAnswer* answer_ = nullptr;
};
