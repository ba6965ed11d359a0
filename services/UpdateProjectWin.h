#pragma once
#include "kit/Instance.h"
#include "platform/HttpPost.h"

#include <QWidget>

class QKeyEvent;

// The update check. The Help menu shows the window and pushes its hidden PushButton1, which
// posts the update form to the maker's server; the reply fills the release and beta pages,
// a message tells the result, and when there is nothing new the window closes. Addresses from
// the reply are opened only when they are web addresses, and its texts are shown as plain text.
class UpdateProjectWin : public QWidget, public ImplicitInstance<UpdateProjectWin> {
    Q_OBJECT
public:
    UpdateProjectWin();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    QString UpdateData;
    QString VersionData;
    QString DownloadURL;
    QString httpURL;
    QString ChangesData;
    QString bVersionData;
    QString bDownloadURL;
    QString bhttpURL;
    QString bChangesData;

    void PushButton1_Action();
    void DownloadButton_Action();
    void GoButton_Action();
    void TCPSocket1_Error(int code);
    void TCPSocket1_PageReceived(const QString& url, int status, const InternetHeaders& headers, const QString& content);
    void bDownloadButton_Action();
    void bGoButton_Action();
    bool Event_KeyDown(const QString& key, bool command);
    void ParseUpdateData();
    QString StripTags(const QString& name) const;

    // The form the update check posts, as it would be posted now.
    static FormFields updateForm();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(int index);

    HttpPost* TCPSocket1_;
    QList<QWidget*> pages_[2];
};
