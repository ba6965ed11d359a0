#pragma once
// A drag from another program (a file manager, a text editor) over a window of ours and the drop
// that ends it, delivered as the window system delivers them: a drag-enter, a drag-move and a
// drop, each sent to the widget under the pointer that takes drops (a text field's viewport, or
// else the nearest parent that takes them) at the pointer's place in that widget. The move
// carries the answer given to the enter, as Qt carries it; a drag the window refuses ends in a
// drag-leave instead of a drop. Nothing is dragged from a widget of ours: the events' source is
// none.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace DragDrop {

// What the window answered.
struct Answer {
    bool entered = false;                        // the drag-enter was accepted
    bool moved = false;                          // the drag-move was accepted
    bool dropped = false;                        // a drop was made and accepted
    Qt::DropAction moveAction = Qt::IgnoreAction;  // the drag-move's answer (the one shown to the source while dragging)
    Qt::DropAction dropAction = Qt::IgnoreAction;  // the drop's answer (the one the source acts on)
    Qt::DropAction proposed = Qt::IgnoreAction;    // what the drop event proposed
};

// The widget that a drag at `at` (in window coordinates) goes to, found as Qt finds it; nullptr
// when nothing there takes drops.
inline QWidget* targetAt(QWidget* window, const QPoint& at)
{
    QWidget* widget = window->childAt(at);
    if (!widget)
        widget = window;
    while (widget && !widget->isWindow() && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget && widget->acceptDrops() ? widget : nullptr;
}

// The centre of a widget of window, in window coordinates.
inline QPoint centreOf(QWidget* window, QWidget* widget)
{
    return widget->mapTo(window, widget->rect().center());
}

// Drags data over window to `at` (window coordinates) and drops it there. offered: the actions the
// other program offers; a file manager offers a move and a copy within one disk. keys: the
// keyboard's modifiers during the drag; with Shift held, Qt proposes the move (without it, a
// drag from another program proposes a copy where one is offered).
inline Answer dropAt(QWidget* window, const QPoint& at, const QMimeData& data,
    Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction, Qt::KeyboardModifiers keys = Qt::ShiftModifier)
{
    Answer answer;
    QWidget* target = targetAt(window, at);
    if (!target)
        return answer;
    const QPoint local = target->mapFrom(window, at);

    QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    answer.entered = enter.isAccepted();

    QDragMoveEvent move(local, offered, &data, Qt::LeftButton, keys);
    if (enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction && (offered & enter.dropAction())) {
        move.setDropAction(enter.dropAction());
        move.accept();
    }
    QApplication::sendEvent(target, &move);
    answer.moved = move.isAccepted();
    answer.moveAction = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return answer;
    }

    QDropEvent drop(QPointF(local), offered, &data, Qt::LeftButton, keys);
    answer.proposed = drop.proposedAction();
    QApplication::sendEvent(target, &drop);
    answer.dropped = drop.isAccepted();
    answer.dropAction = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return answer;
}

// Drops local files (or folders) as a file manager drags them: their addresses as a list of
// URLs, and the same as plain text for programs that take only text.
inline Answer dropFiles(QWidget* window, const QPoint& at, const QStringList& paths,
    Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction, Qt::KeyboardModifiers keys = Qt::ShiftModifier)
{
    QMimeData data;
    QList<QUrl> urls;
    QStringList addresses;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
        addresses.append(urls.last().toString());
    }
    data.setUrls(urls);
    data.setText(addresses.join(QLatin1Char('\n')));
    return dropAt(window, at, data, offered, keys);
}

}
