/*
 * Hands the parent to QLineEdit and adds no set-up of its own.
 */
#include "EditSelectAllField.h"

EditSelectAllField::EditSelectAllField(QWidget* parent) : QLineEdit(parent) {}
