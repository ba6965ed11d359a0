#pragma once
#include "kit/Instance.h"

#include <QWidget>

class ModalAnswer;
class QButtonGroup;
class QRadioButton;
class QTreeWidget;

// The load dialog: lists the folders of one widget library (or lets the user choose any folder)
// and leaves the choice in Main's NewWidgetItem. Shown modally within Main; every way out closes
// it, and a close that is not Load or a chosen folder (Cancel, the close button) leaves no
// answer. Return and Escape press no button.
class LoadWidgetWindow : public QWidget, public ImplicitInstance<LoadWidgetWindow> {
    Q_OBJECT
public:
    LoadWidgetWindow();

    // The locations, by radio button index.
    enum Location { Apple = 0, ThirdParty = 1, Sandbox = 2, DeveloperExamples = 3, Other = 4 };

    void PushButton1_Action();              // Load
    void RadioButtonX_Action(int index);    // lists the chosen library; "Other" asks for a folder
    void PushButton2_Action();              // Cancel
    void Event_Open();
    void LoadFolder(int n);

    // The control array RadioButtonX: member index (0 to 4).
    QRadioButton* RadioButtonX(int index) const;

private:
    ModalAnswer* answer_ = nullptr;     // into Main's NewWidgetItem
    QButtonGroup* radios_ = nullptr;
    QTreeWidget* list_ = nullptr;
};
