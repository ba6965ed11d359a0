#pragma once
#include "kit/Instance.h"
#include "platform/HttpPost.h"

#include <QWidget>

class QKeyEvent;

// The feedback form: the user's name, e-mail address, country, the kind of request, an answer
// to the buying question and a comment, posted to the maker's server by "Submit". The form
// thanks the user and closes when the server has taken the feedback (a 2xx reply); otherwise it
// says the feedback could not be sent and keeps everything typed.
class FeedbackWin : public QWidget, public ImplicitInstance<FeedbackWin> {
    Q_OBJECT
public:
    FeedbackWin();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    void PushButton1_Action();
    void PushButton2_Action();
    void HTTPSocket1_PageReceived(const QString& url, int status, const InternetHeaders& headers, const QString& content);
    void HTTPSocket1_Error(int code);
    bool Event_KeyDown(const QString& key, bool command);

    // The form as Submit would post it now.
    FormFields feedbackForm() const;

    static constexpr const char* ThanksMessage =
        "The feedback was recieved. We will be getting back in touch with you. Thanks";
    static constexpr const char* EmailMessage =
        "Please enter your  email address so that we can get back to you";
    static constexpr const char* NotSentMessage =
        "The feedback could not be sent. Please check your connection to the internet and press Submit again.";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HttpPost* HTTPSocket1_;
};
