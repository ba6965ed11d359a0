#pragma once
// A one-line text field with its own contextual menu and the Select All command.
#include <QLineEdit>

class EditSelectAllField : public QLineEdit {
    Q_OBJECT
public:
    explicit EditSelectAllField(QWidget* parent = nullptr);
};
