#include "SyntaxColorField.h"

SyntaxColorField::SyntaxColorField(QWidget* parent) : QTextEdit(parent) {}
void SyntaxColorField::ResetKeywords() {}
void SyntaxColorField::addKeyword(const QString&) {}
