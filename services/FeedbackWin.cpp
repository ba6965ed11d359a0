/*
 * Lays out the feedback form in fixed pixel positions and sends its contents as one HTTP post. The
 * controls are not kept in members; each is given an object name when it is made, and later
 * methods find it by that name through control(). Submit checks the e-mail field, builds the
 * fields with feedbackForm and hands them to the HttpPost object, which answers through a signal:
 * PageReceived for a server reply, Error for a failed exchange. Of these two, only PageReceived
 * with a 2xx status closes the window.
 */
#include "FeedbackWin.h"

#include "kit/WindowKeys.h"
#include "kit/AppCore.h"
#include "kit/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/SystemInfo.h"

#include "BuildSettings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

template <class W>
W* place(W* control, const char* name, const QRect& rect) { return placeControl(control, name, rect); }

// Sizes are the original's points at 72 dots an inch: pixels.
QFont smallSystemFont(QFont font)
{
    font.setPixelSize(10);
    return font;
}

QFont fieldFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    return font;
}

QLabel* label(QWidget* parent, const char* text, const char* name, const QRect& rect)
{
    auto* control = place(new QLabel(QString::fromUtf8(text), parent), name, rect);
    control->setFont(smallSystemFont(control->font()));
    return control;
}

QLineEdit* lineField(QWidget* parent, const char* name, const QRect& rect)
{
    auto* field = place(new QLineEdit(parent), name, rect);
    field->setFont(fieldFont());
    return field;
}

QPlainTextEdit* textField(QWidget* parent, const char* name, const QRect& rect)
{
    auto* field = place(new QPlainTextEdit(parent), name, rect);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab into the text.
    field->setTabChangesFocus(true);
    return field;
}

// The value sent for the request type chosen: the fourth item ("other") and no choice send "Other".
QString supportType(int index)
{
    // The cases follow the order of the TypePop items by position, not by their text, so an item
    // moved or inserted there needs the same change here. Index 1 sends "Bug Report"; index 3, or
    // -1 with nothing chosen, falls to the default.
    switch (index) {
    case 0: return QStringLiteral("Feature Request");
    case 1: return QStringLiteral("Bug Report");
    case 2: return QStringLiteral("Comment");
    default: return QStringLiteral("Other");
    }
}

} // namespace

// The HttpPost is a child of the window, so Qt deletes it with the window.
FeedbackWin::FeedbackWin()
    : HTTPSocket1_(new HttpPost(this))
{
    setObjectName(QStringLiteral("FeedbackWin"));
    setWindowTitle(QStringLiteral("User Feedback"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(529, 503);
    HTTPSocket1_->setObjectName(QStringLiteral("HTTPSocket1"));

    // In creation order.
    label(this, "Name", "StaticText1", {15, 48, 100, 20});
    lineField(this, "nameField", {127, 48, 300, 22});
    label(this, "Email   *(required)", "StaticText2", {15, 85, 100, 20});
    lineField(this, "EmailField", {127, 85, 300, 22});
    label(this, "Country", "StaticText3", {15, 117, 100, 20});
    lineField(this, "Countryfield", {127, 117, 300, 22});
    label(this, "Type", "StaticText6", {15, 149, 100, 20});
    label(this, "Comment", "StaticText7", {15, 232, 100, 20});
    textField(this, "CommentField", {127, 232, 378, 229})->setFont(fieldFont());
    auto* close = place(new QPushButton(QStringLiteral("Close"), this), "PushButton1", {20, 473, 69, 22});
    auto* submit = place(new QPushButton(QStringLiteral("Submit"), this), "PushButton2", {436, 473, 69, 22});
    for (QPushButton* button : {close, submit}) {
        button->setFont(fieldFont());
        button->setAutoDefault(false);   // Return presses neither
        button->setDefault(false);
    }
    auto* type = place(new QComboBox(this), "TypePop", {127, 151, 217, 20});
    type->setFont(fieldFont());
    type->addItems({QStringLiteral("Feature Request"), QStringLiteral("Bug Report"), QStringLiteral("Comment"),
                    QStringLiteral("other")});
    type->setCurrentIndex(0);
    auto* heading = label(this,
        "Please send us feedback on what you think. Please specify if this is a bug report or a feature report.",
        "StaticText4", {15, 6, 490, 30});
    heading->setWordWrap(true);
    auto* buyCaption = label(this,
        "if one feature could be added to this program so that you would purchase it, what is that feature?",
        "StaticText5", {15, 181, 227, 44});
    buyCaption->setWordWrap(true);
    textField(this, "BuyField", {244, 178, 261, 47});

    connect(close, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(submit, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(HTTPSocket1_, &HttpPost::PageReceived, this,
        [this](const QString& url, int status, const InternetHeaders& headers, const QString& content) {
            HTTPSocket1_PageReceived(url, status, headers, content);
        });
    connect(HTTPSocket1_, &HttpPost::Error, this, [this](int code) { HTTPSocket1_Error(code); });

    fitTexts(this);
}

void FeedbackWin::PushButton1_Action()
{
    close();
}

// Reads the controls at the moment of the call and changes nothing. Each lookup result is used
// directly, so the names here must match those given in the constructor letter for letter, as in
// "nameField" beside "EmailField".
FormFields FeedbackWin::feedbackForm() const
{
    const AppCore* app = AppCore::instance();
    FormFields form;
    form.append({QStringLiteral("User_name"), control<QLineEdit>("nameField")->text()});
    form.append({QStringLiteral("User_email"), control<QLineEdit>("EmailField")->text()});
    form.append({QStringLiteral("User_country"), control<QLineEdit>("Countryfield")->text()});
    form.append({QStringLiteral("Support_Type"), supportType(control<QComboBox>("TypePop")->currentIndex())});
    form.append({QStringLiteral("User_OS"), QStringLiteral("MacOSX")});
    form.append({QStringLiteral("User_QuickTime"),
                 SystemInfo::quickTimePresent() ? QStringLiteral("Installed") : QStringLiteral("Not Installed")});
    form.append({QStringLiteral("Aut"), QString::fromUtf8(BuildSettings::FeedbackMarker)});
    form.append({QStringLiteral("App_main"), QStringLiteral("Quillbox Manager X")});
    // Without an AppCore instance the field is still sent, with an empty version.
    form.append({QStringLiteral("App_version"), app ? app->CurrentVersionOrvane : QString()});
    form.append({QStringLiteral("User_buy_comment"), control<QPlainTextEdit>("BuyField")->toPlainText()});
    form.append({QStringLiteral("User_comment"), control<QPlainTextEdit>("CommentField")->toPlainText()});
    return form;
}

void FeedbackWin::PushButton2_Action()
{
    // Trimmed only for this test: an entry of three spaces counts as empty, while feedbackForm
    // sends the text exactly as typed. Nothing else about the address is checked here.
    if (control<QLineEdit>("EmailField")->text().trimmed().isEmpty()) {
        Dialogs::message(QString::fromUtf8(EmailMessage));
        return;
    }
    // The fields go in before Post, which is given only the address.
    HTTPSocket1_->SetFormData(feedbackForm());
    HTTPSocket1_->Post(Server::url(QStringLiteral("/ver/feedback.php")));
}

void FeedbackWin::HTTPSocket1_PageReceived(const QString&, int status, const InternetHeaders&, const QString&)
{
    // Only a server that took the feedback is thanked; a refusal keeps the form as it is.
    if (status < 200 || status > 299) {
        // A 204 goes on to the thanks, while a 302 or a 500 stops here.
        Dialogs::message(QString::fromUtf8(NotSentMessage));
        return;
    }
    Dialogs::message(QString::fromUtf8(ThanksMessage));
    close();
}

// A failed exchange shows the same message as a refusal and leaves the window open, so Submit can
// be pressed again.
void FeedbackWin::HTTPSocket1_Error(int)
{
    Dialogs::message(QString::fromUtf8(NotSentMessage));
}

bool FeedbackWin::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

// A key press gets here when the control with the focus has not taken it. The result of
// Event_KeyDown is not used, and the event goes on to QWidget in either case.
void FeedbackWin::keyPressEvent(QKeyEvent* event)
{
    Event_KeyDown(WindowKeys::keyText(event), WindowKeys::commandHeld(event));
    QWidget::keyPressEvent(event);
}
