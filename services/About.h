#pragma once
#include "kit/Instance.h"

#include <QWidget>

class QMouseEvent;

// The about box: the product and its maker, what the product does and its icon. Placed once,
// when it is made, centred across the main screen and 50 pixels above its middle; a press of
// its Close button or of the mouse anywhere on it closes it.
class About : public QWidget, public ImplicitInstance<About> {
    Q_OBJECT
public:
    About();

    void Event_Open();
    bool Event_MouseDown(int x, int y);
    void CloseButton1_Action();

    // The box's top-left corner on a main screen of the given size.
    static QPoint placement(const QSize& screen);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
