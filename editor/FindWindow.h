#pragma once
#include "kit/Instance.h"

#include <QWidget>

class QCloseEvent;
class QKeyEvent;

// The find and replace window: the search text, the replacement and three buttons that hand
// them to Main::Find. Shown without waiting; closing it in any way keeps both texts for the next
// opening (QBPrefs), and the three buttons follow the texts: Find needs a search text, the two
// replace buttons need a replacement.
class FindWindow : public QWidget, public ImplicitInstance<FindWindow> {
    Q_OBJECT
public:
    FindWindow();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    void SearchText_TextChange();
    void ReplaceText_TextChange();
    void FindButton_Action();
    void ReplaceButton_Action();
    void ReplaceAllButton_Action();
    bool Event_KeyDown(const QString& key, bool command);
    void Event_Open();
    void Event_Close();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
