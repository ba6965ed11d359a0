#include "Controls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::setBackdrop(PicturePtr picture)
{
    backdrop_ = std::move(picture);
    // Kept premultiplied: the form the painter draws without converting at every paint.
    composed_ = backdrop_ ? backdrop_->composed().convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (composed_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, composed_);
}

Listbox::Listbox(QWidget* parent, int columns) : QTreeWidget(parent)
{
    setColumnCount(columns);
    for (int c = 1; c < columns; ++c)
        setColumnHidden(c, true);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(16, 16));
    const auto changed = [this] { ++rowChanges_; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model(), &QAbstractItemModel::rowsMoved, this, changed);
    connect(model(), &QAbstractItemModel::modelReset, this, changed);
    connect(model(), &QAbstractItemModel::layoutChanged, this, changed);
}

// The model outlives this part of the list and still reports its rows going.
Listbox::~Listbox()
{
    disconnect(model(), nullptr, this, nullptr);
}

int Listbox::ListIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void Listbox::setListIndex(int row)
{
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setSelected(true);
        setCurrentItem(item);
    }
}

QString Listbox::cell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void Listbox::AddRow(const QString& text)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
}

void Listbox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    if (event->button() == Qt::LeftButton && CellClick) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            const QPoint at = event->position().toPoint();
            const quint64 rowsBefore = rowChanges_;
            if (CellClick(index.row(), index.column(), at.x(), at.y()))
                return;
            if (rowChanges_ != rowsBefore) {
                // The hook listed other rows: the one under the mouse was never clicked.
                event->accept();
                return;
            }
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    QTreeWidget::mouseReleaseEvent(event);
}

// A double click is two clicks. The window system delivers its second press either as the
// double-click event itself (press, release, double-click, release: widgets on X11) or as a
// press followed by the double-click event (press, release, press, double-click, release):
// the double-click event is a click only when no press came before it.
void Listbox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!CellClick) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (pressed_) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void fitTexts(QWidget*) {}
