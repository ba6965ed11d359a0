#pragma once
// One event of the left mouse button at the centre of a row of a list, sent to the list's
// viewport as the window system sends it: a press, a move with the button held, a double-click
// or a release.
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace RowMouse {
inline void send(QTreeWidget* list, QEvent::Type type, int row)
{
    const QPointF at = list->visualItemRect(list->topLevelItem(row)).center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}
}
