#pragma once
// One event of a mouse button (the left one unless told) at the centre of a row of a list, sent
// to the list's viewport as the window system sends it: a press, a move with the button held, a
// double-click or a release.
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace RowMouse {
inline void send(QTreeWidget* list, QEvent::Type type, int row, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at = list->visualItemRect(list->topLevelItem(row)).center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}

// A click: the press, then the release.
inline void click(QTreeWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    send(list, QEvent::MouseButtonPress, row, button);
    send(list, QEvent::MouseButtonRelease, row, button);
}
}
