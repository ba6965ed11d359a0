#pragma once
// The editor's multi-line text field that colours keywords as the user types.
#include <QTextEdit>

class SyntaxColorField : public QTextEdit {
    Q_OBJECT
public:
    explicit SyntaxColorField(QWidget* parent = nullptr);
    void ResetKeywords();
    void addKeyword(const QString& word);
};
