#pragma once
// Absolute layout with locked edges: a control whose edge is locked keeps its distance to the
// same edge of its parent when the parent is resized; an unlocked control keeps its design place.
#include <QRect>
#include <QSize>

class QWidget;

namespace EdgeLocks {
enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
// Records the control's design geometry and its parent's design size; the parent then applies
// the locks of all its children on every resize.
void lock(QWidget* control, int edges, const QSize& parentDesignSize);
// Moves a control by offset, its design place with it, so that later resizes keep the move.
void move(QWidget* control, const QPoint& offset);
// Where a control stands for a parent size (the rule, without touching any widget).
QRect place(const QRect& design, int edges, const QSize& parentDesign, const QSize& parentNow);
}
