#pragma once
// A one-line text field with its own contextual menu ("Cut", "Copy", "Paste", "Delete") and the
// Edit menu's "Select All" command. The menu is built once when the field is made and shown at
// the mouse on a contextual click; the window binds "EditSelectAll" on the field.
#include "HCMenu.h"

#include <QLineEdit>
#include <memory>

class QMouseEvent;

class EditSelectAllField : public QLineEdit {
    Q_OBJECT
public:
    explicit EditSelectAllField(QWidget* parent = nullptr);

    std::shared_ptr<HCMenu> H1;   // the contextual menu: "Cut", "Copy", "Paste", "Delete" (index 0 to 3)

    bool Event_MouseDown(int x, int y);
    void Event_Open();
    void Event_EnableMenuItems();
    bool _EditSelectAll_Action();
    void SelectAllText();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QMouseEvent* mouseDown_ = nullptr;   // the mouse-down being handled
};
