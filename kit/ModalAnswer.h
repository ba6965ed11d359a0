#pragma once
// The answer of a window shown with Modal::run. The window's buttons give it (give) or refuse
// it (cancel); every other way out (the close button) is Cancel too, so an answer of an
// earlier showing is never given again. Each showing waits for a new answer.
//
//     answer_ = new ModalAnswer(this, [](const QString& name) { ... keep name ... });
//     Save:   answer_->give(field->text());      Cancel:   answer_->cancel();
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class ModalAnswer : public QObject {
public:
    // store receives the answer; an empty text is no answer (Cancel).
    using Store = std::function<void(const QString& answer)>;
    ModalAnswer(QWidget* window, Store store);   // owned by the window

    void give(const QString& answer);   // stores the answer and closes the window
    void cancel();                      // stores no answer and closes the window

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle(const QString& answer);

    QWidget* window_;
    Store store_;
    bool answered_ = false;
};
