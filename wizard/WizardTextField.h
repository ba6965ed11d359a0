#pragma once
// A multi-line field of the wizard that gives back its text with the line ends it was given.
//
// Qt's text widgets turn "\r" and "\r\n" into paragraph breaks and answer "\n" for each. The
// field keeps the raw text it was set to beside the widget: while the user has not changed the
// text, text() is that raw text byte for byte. After an edit, the stretch before and after the
// edited part keeps its own line ends, and every line end inside the edited part takes the
// raw text's first line end ("\n" when it had none).
#include <QPlainTextEdit>
#include <QString>

class WizardTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WizardTextField(QWidget* parent = nullptr);

    void setText(const QString& raw);
    QString text() const;

    // The merge behind text(): the raw text that gives `shown` when its line ends are made
    // paragraph breaks, keeping raw's own characters outside the part that differs.
    static QString merge(const QString& raw, const QString& rawShown, const QString& shown);

signals:
    void LostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    mutable QString raw_;
    mutable QString shown_;   // what the widget showed for raw_ (toPlainText right after setting it)
};
