#pragma once
// A multi-line field of the wizard: its text is what it holds, character for character, with
// each line ended in "\n".
//
// Qt's plain text answer (toPlainText) turns a no-break space into a blank and a line separator
// into a line end; the field reads its document's own characters instead, so that what the user
// types stays as typed. Line ends given to setText ("\r", "\r\n", "\n") are line breaks in the
// widget and come back as "\n". A line break typed with Return or Shift+Return is a "\n" too
// (kit/LineBreakKeys.h); a line separator given to setText stays one.
#include <QPlainTextEdit>
#include <QString>

class WizardTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WizardTextField(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

signals:
    void LostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
