#pragma once
#include "kit/Instance.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QResizeEvent;

// The built-in help: nine topics listed on the left, the chosen topic's text on the right, a
// mail link for further help and a Close button that hides the window (it keeps its state).
class HelpWin : public QWidget, public ImplicitInstance<HelpWin> {
    Q_OBJECT
public:
    HelpWin();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    QStringList topics;
    QList<QLabel*> TopicText;   // hidden labels holding the topic texts, by index

    void Canvas1_MouseExit();
    void Canvas1_MouseEnter();
    bool Canvas1_MouseDown(int x, int y);
    void TopicsBox_Change();
    void PushButton1_Action();
    bool Event_KeyDown(const QString& key, bool command);
    void Event_Resized();
    void Event_Open();
    void LoadTopicNames();
    void LoadTopicInfo(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
