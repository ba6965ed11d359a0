#include "EdgeLocks.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {
const char* kDesign = "qbDesignRect";
const char* kEdges = "qbLockedEdges";
const char* kParentDesign = "qbParentDesignSize";
const char* kFiltered = "qbLocksApplied";
const char* kMinLeft = "qbMinLeft";

QRect stopped(const QWidget* control, QRect r)
{
    const QVariant minLeft = control->property(kMinLeft);
    if (minLeft.isValid() && r.left() < minLeft.toInt())
        r.setLeft(minLeft.toInt());
    return r;
}

class LockFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* parent = static_cast<QWidget*>(watched);
            for (QObject* child : parent->children()) {
                auto* control = qobject_cast<QWidget*>(child);
                if (!control || !control->property(kEdges).isValid())
                    continue;
                control->setGeometry(stopped(control, EdgeLocks::place(control->property(kDesign).toRect(),
                    control->property(kEdges).toInt(), control->property(kParentDesign).toSize(), parent->size())));
            }
        }
        return false;
    }
};
}

QRect EdgeLocks::place(const QRect& design, int edges, const QSize& parentDesign, const QSize& parentNow)
{
    const int dw = parentNow.width() - parentDesign.width();
    const int dh = parentNow.height() - parentDesign.height();
    QRect r = design;
    if ((edges & Left) && (edges & Right))
        r.setWidth(design.width() + dw);
    else if (edges & Right)
        r.moveLeft(design.left() + dw);
    if ((edges & Top) && (edges & Bottom))
        r.setHeight(design.height() + dh);
    else if (edges & Bottom)
        r.moveTop(design.top() + dh);
    return r;
}

void EdgeLocks::move(QWidget* control, const QPoint& offset)
{
    control->move(control->pos() + offset);
    if (control->property(kDesign).isValid())
        control->setProperty(kDesign, control->property(kDesign).toRect().translated(offset));
}

void EdgeLocks::reshape(QWidget* control, const QRect& geometry)
{
    const QRect now = control->geometry();
    if (control->property(kDesign).isValid()) {
        QRect design = control->property(kDesign).toRect();
        design.translate(geometry.topLeft() - now.topLeft());
        design.setSize(design.size() + (geometry.size() - now.size()));
        control->setProperty(kDesign, design);
    }
    control->setGeometry(geometry);
}

int EdgeLocks::edges(const QWidget* control)
{
    const QVariant edges = control->property(kEdges);
    return edges.isValid() ? edges.toInt() : 0;
}

QRect EdgeLocks::design(const QWidget* control)
{
    const QVariant design = control->property(kDesign);
    return design.isValid() ? design.toRect() : control->geometry();
}

void EdgeLocks::stopLeftAt(QWidget* control, int left)
{
    control->setProperty(kMinLeft, left);
    control->setGeometry(stopped(control, control->geometry()));
}

void EdgeLocks::lock(QWidget* control, int edges, const QSize& parentDesignSize)
{
    QWidget* parent = control->parentWidget();
    control->setProperty(kDesign, control->geometry());
    control->setProperty(kEdges, edges);
    control->setProperty(kParentDesign, parentDesignSize);
    if (parent && !parent->property(kFiltered).toBool()) {
        parent->setProperty(kFiltered, true);
        parent->installEventFilter(new LockFilter(parent));
    }
}
