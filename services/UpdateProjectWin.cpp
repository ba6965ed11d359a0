/*
 * Asks the server for the current release and beta versions and shows the reply on two tab pages.
 * PushButton1_Action posts the form; the reply comes back through TCPSocket1_PageReceived, which
 * stores it in UpdateData and calls ParseUpdateData. That method copies the values into members,
 * fills the fields of both pages and decides which download buttons to enable. The addresses kept
 * in those members are what the four button handlers open later, through openAddress, which lets
 * only web addresses pass.
 */
#include "UpdateProjectWin.h"

#include "UpdateReply.h"
#include "kit/WindowKeys.h"
#include "kit/AppCore.h"
#include "kit/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/OpenWith.h"
#include "platform/SystemState.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

template <class W>
W* place(W* control, const char* name, const QRect& rect, int points = 12)
{
    control->setFont(sized(control->font(), points));
    return placeControl(control, name, rect);
}

QLabel* label(QWidget* parent, const QString& text, const char* name, const QRect& rect)
{
    auto* control = place(new QLabel(text, parent), name, rect);
    control->setTextFormat(Qt::PlainText);   // reply texts are never read as markup
    return control;
}

QPlainTextEdit* changeField(QWidget* parent, const char* name)
{
    auto* field = place(new QPlainTextEdit(parent), name, {30, 145, 481, 72}, 10);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return field;
}

// An address from the reply, opened in the browser only when it is a web address.
void openAddress(const QString& address)
{
    if (address.isEmpty() || !UpdateReply::isWebAddress(address))
        return;
    // StrictMode makes a malformed address an invalid QUrl instead of letting Qt repair it into a
    // different one.
    OpenWith::url(QUrl(address, QUrl::StrictMode));
}

} // namespace

UpdateProjectWin::UpdateProjectWin()
    : TCPSocket1_(new HttpPost(this))
{
    setObjectName(QStringLiteral("UpdateProjectWin"));
    setWindowTitle(QStringLiteral("Check for updates"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(554, 295);
    TCPSocket1_->setObjectName(QStringLiteral("TCPSocket1"));

    auto* instruction = label(this,
        QStringLiteral("The first step is to click the check for updates button. Then if there is an update you can download it."),
        "StaticText4", {20, 5, 526, 31});
    instruction->setWordWrap(true);

    // The pages' controls are the window's own, placed in window coordinates over the panel;
    // the panel's tabs choose which of them are shown.
    auto* tabs = place(new QTabWidget(this), "TabPanel1", {20, 39, 511, 237});
    // The tab pages stay empty; they exist for their tabs.
    tabs->addTab(new QWidget, QStringLiteral("Release Version"));
    tabs->addTab(new QWidget, QStringLiteral("Beta Version"));

    auto* versionCaption = label(this, QStringLiteral("Current Downloadable Version:"), "StaticText1", {25, 84, 210, 20});
    auto* versionText = label(this, QStringLiteral("NA"), "VersionText", {236, 84, 53, 20});
    auto* changesCaption = label(this, QStringLiteral("Changes:"), "StaticText3", {25, 110, 100, 20});
    auto* changes = changeField(this, "ChangeField");
    auto* go = place(new QPushButton(QStringLiteral("Go to website"), this), "GoButton", {30, 238, 126, 20});
    auto* check = place(new QPushButton(QStringLiteral("Check for updates"), this), "PushButton1", {274, 238, 112, 20});
    check->hide();   // never visible: the Help menu pushes it
    auto* download = place(new QPushButton(QStringLiteral("Download"), this), "DownloadButton", {430, 238, 81, 20});
    // Disabled until ParseUpdateData finds a newer release.
    download->setEnabled(false);
    // Each page lists its controls here; one left out would stay visible on both tabs, since
    // showPage touches only what is listed.
    pages_[0] = {versionCaption, versionText, changesCaption, changes, go, download};

    auto* bVersionCaption = label(this, QStringLiteral("Current Downloadable Version:"), "StaticText2", {25, 84, 210, 20});
    auto* bVersionText = label(this, QStringLiteral("NA"), "bVersionText", {236, 84, 53, 20});
    auto* bChangesCaption = label(this, QStringLiteral("Changes:"), "StaticText6", {25, 110, 100, 20});
    auto* bChanges = changeField(this, "bChangeField");
    auto* bGo = place(new QPushButton(QStringLiteral("Go to website"), this), "bGoButton", {30, 238, 126, 20});
    auto* bDownload = place(new QPushButton(QStringLiteral("Download"), this), "bDownloadButton", {430, 238, 81, 20});
    bDownload->setEnabled(false);
    pages_[1] = {bVersionCaption, bVersionText, bChangesCaption, bChanges, bGo, bDownload};

    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { showPage(index); });
    connect(check, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(download, &QPushButton::clicked, this, [this] { DownloadButton_Action(); });
    connect(go, &QPushButton::clicked, this, [this] { GoButton_Action(); });
    connect(bDownload, &QPushButton::clicked, this, [this] { bDownloadButton_Action(); });
    connect(bGo, &QPushButton::clicked, this, [this] { bGoButton_Action(); });
    connect(TCPSocket1_, &HttpPost::Error, this, [this](int code) { TCPSocket1_Error(code); });
    connect(TCPSocket1_, &HttpPost::PageReceived, this,
        [this](const QString& url, int status, const InternetHeaders& headers, const QString& content) {
            TCPSocket1_PageReceived(url, status, headers, content);
        });

    tabs->setCurrentIndex(0);
    // Called directly because tab 0 is already current after the first addTab, so setCurrentIndex
    // sends no signal. Without this call the controls of both pages would show on top of each
    // other.
    showPage(0);
    fitTexts(this);
}

void UpdateProjectWin::showPage(int index)
{
    // An index that is neither 0 nor 1, such as the -1 of an empty tab widget, hides both pages.
    for (int page = 0; page < 2; ++page) {
        for (QWidget* control : pages_[page])
            control->setVisible(page == index);
    }
    fitTexts(this);   // the page's texts, now shown
}

FormFields UpdateProjectWin::updateForm()
{
    const AppCore* app = AppCore::instance();
    // Read once, so the date and the time in sUTime belong to the same moment even across
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    FormFields form;
    form.append({QStringLiteral("sProNum"), QStringLiteral("9")});
    form.append({QStringLiteral("sUTime"), SystemState::longDate(now) + QLatin1Char(' ') + SystemState::longTime(now)});
    // A missing AppCore gives "mac classic" here, as a false XAvailable does, and an empty sUMs2
    // below.
    form.append({QStringLiteral("sUMs1"), app && app->XAvailable ? QStringLiteral("mac X") : QStringLiteral("mac classic")});
    form.append({QStringLiteral("sUMs2"), app ? app->CurrentVersionOrvane : QString()});
    form.append({QStringLiteral("sUMs3"), QStringLiteral("empty")});
    return form;
}

// The form is built anew at each press, so it carries the current time; it is set before Post,
// which is given only the address.
void UpdateProjectWin::PushButton1_Action()
{
    TCPSocket1_->SetFormData(updateForm());
    TCPSocket1_->Post(Server::url(QStringLiteral("/ver/update.php")));
}

void UpdateProjectWin::DownloadButton_Action()
{
    openAddress(DownloadURL);
}

// This button is enabled from the start, so it may be pressed before a reply has filled httpURL;
// an empty address opens nothing.
void UpdateProjectWin::GoButton_Action()
{
    openAddress(httpURL);
}

void UpdateProjectWin::bDownloadButton_Action()
{
    openAddress(bDownloadURL);
}

void UpdateProjectWin::bGoButton_Action()
{
    openAddress(bhttpURL);
}

void UpdateProjectWin::TCPSocket1_Error(int)
{
    Dialogs::message(QStringLiteral("Unable to connect to the internet. Please connect to the internet first"));
}

void UpdateProjectWin::TCPSocket1_PageReceived(const QString&, int, const InternetHeaders&, const QString& content)
{
    UpdateData = content;
    ParseUpdateData();
}

QString UpdateProjectWin::StripTags(const QString& name) const
{
    return UpdateReply::StripTags(UpdateData, name);
}

void UpdateProjectWin::ParseUpdateData()
{
    const UpdateReply::Values values = UpdateReply::read(UpdateData);
    VersionData = values.VersionData;
    DownloadURL = values.DownloadURL;
    httpURL = values.httpURL;
    ChangesData = values.ChangesData;
    bVersionData = values.bVersionData;
    bDownloadURL = values.bDownloadURL;
    bhttpURL = values.bhttpURL;
    bChangesData = values.bChangesData;

    control<QLabel>("VersionText")->setText(VersionData);
    control<QPlainTextEdit>("ChangeField")->setPlainText(ChangesData);
    control<QLabel>("bVersionText")->setText(bVersionData);
    control<QPlainTextEdit>("bChangeField")->setPlainText(bChangesData);
    fitTexts(this);

    // Without a release version there is nothing to compare: the method ends with no message, no
    // button newly enabled and the window still open, even when the reply names a beta.
    if (VersionData.isEmpty())
        return;
    const QString running = UpdateReply::runningVersion(AppCore::instance() ? AppCore::instance()->CurrentVersionOrvane : QString());
    bool releaseNewer = false;
    bool betaNewer = false;
    // resultMessage also reports through the two flags, so it has to run before they are tested.
    const QString message = UpdateReply::resultMessage(running, values, &releaseNewer, &betaNewer);
    if (releaseNewer)
        control<QPushButton>("DownloadButton")->setEnabled(true);
    if (betaNewer)
        control<QPushButton>("bDownloadButton")->setEnabled(true);
    Dialogs::message(message);
    // With only a beta newer, bDownloadButton is enabled and the window stays open for it; with
    // neither newer there is nothing to download, so it closes after the message.
    if (!releaseNewer && !betaNewer)
        close();
}

bool UpdateProjectWin::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

void UpdateProjectWin::keyPressEvent(QKeyEvent* event)
{
    // The event is passed to QWidget whatever Event_KeyDown returns.
    Event_KeyDown(WindowKeys::keyText(event), WindowKeys::commandHeld(event));
    QWidget::keyPressEvent(event);
}
