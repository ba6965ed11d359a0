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
// Gives a control a new geometry, its design place changed by the same amounts, so that later
// resizes keep the change (whether or not the control is locked).
void reshape(QWidget* control, const QRect& geometry);
// The locked edges of a control; 0 when it is not locked.
int edges(const QWidget* control);
// The control's place at its parent's design size; its geometry when it is not locked.
QRect design(const QWidget* control);
// A control that follows the right edge stops its left edge at left (parent coordinates) when
// the parent narrows: it narrows instead of moving over what stands to its left.
void stopLeftAt(QWidget* control, int left);
// Where a control stands for a parent size (the rule, without touching any widget).
QRect place(const QRect& design, int edges, const QSize& parentDesign, const QSize& parentNow);
}
