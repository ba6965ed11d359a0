#include "Controls.h"

#include "EdgeLocks.h"

#include <QCheckBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <vector>

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::setBackdrop(PicturePtr picture)
{
    backdrop_ = std::move(picture);
    composed_ = QImage();   // let go of the old picture first: a large one is never held twice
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

QPushButton* plainButton(QWidget* window, const char* name, const QString& text, const QRect& rect,
    std::function<void()> clicked)
{
    auto* button = new QPushButton(text, window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, window, std::move(clicked));
    return button;
}

namespace {
// Room left between a window's edge and the texts nearest to it at the window's smallest size.
const int kEdgeMargin = 8;

// The width a control needs to show its text whole on one line; 0 for a control without a
// text of its own, or whose text wraps. (A label also grows to the height of its line.)
int neededWidth(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || label->wordWrap())
            return 0;
        return label->sizeHint().width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        // The style's own size hint adds a least width of its taste; only the text counts here.
        const QStyle* style = button->style();
        int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
            + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        return width;
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control))
        return static_cast<const QAbstractButton*>(control)->text().isEmpty() ? 0 : control->sizeHint().width();
    return 0;
}

bool showsText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return !label->text().isEmpty();
    if (qobject_cast<const QPushButton*>(control) || qobject_cast<const QRadioButton*>(control)
        || qobject_cast<const QCheckBox*>(control))
        return !static_cast<const QAbstractButton*>(control)->text().isEmpty();
    return false;
}

bool sameRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// The controls of one parent placed by hand: those whose text does not fit grow to the right;
// a control they would then run into moves right by as much (the gap between them kept), and
// so on along the row. Controls standing in one column (the same left edge) move together,
// and texts of one kind in one column (the same left edge and width) grow together.
void fitSiblings(QWidget* parent)
{
    struct Item {
        QWidget* control;
        QRect before;
        int grow = 0;
        int shift = 0;
        int height = 0;   // the height a label needs for its line
    };
    std::vector<Item> items;
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && !control->isWindow())
            items.push_back({control, control->geometry()});
    }
    bool changed = false;
    for (Item& item : items) {
        item.grow = std::max(0, neededWidth(item.control) - item.before.width());
        item.height = item.before.height();
        if (auto* label = qobject_cast<QLabel*>(item.control); label && !label->wordWrap() && !label->text().isEmpty())
            item.height = std::max(item.height, label->sizeHint().height());
        changed = changed || item.grow > 0 || item.height > item.before.height();
    }
    if (!changed)
        return;
    for (Item& item : items)
        for (const Item& other : items)
            if (other.control->metaObject() == item.control->metaObject() && showsText(other.control)
                && other.before.left() == item.before.left() && other.before.width() == item.before.width())
                item.grow = std::max(item.grow, other.grow);

    // Pushes until nothing more moves; each round only moves controls further right.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Item& a : items) {
            if (a.grow == 0 && a.shift == 0)
                continue;
            const int aRight = a.before.right() + a.shift + a.grow;
            for (Item& b : items) {
                if (&b == &a || b.before.left() <= a.before.right() || !sameRow(a.before, b.before))
                    continue;
                if (b.before.left() + b.shift <= aRight && b.shift < a.shift + a.grow) {
                    b.shift = a.shift + a.grow;
                    moved = true;
                }
            }
        }
        for (Item& a : items)
            for (const Item& b : items)
                if (b.before.left() == a.before.left() && b.shift > a.shift) {
                    a.shift = b.shift;
                    moved = true;
                }
    }
    for (const Item& item : items)
        if (item.grow > 0 || item.shift > 0 || item.height > item.before.height())
            EdgeLocks::reshape(item.control, QRect(item.before.left() + item.shift, item.before.top(),
                item.before.width() + item.grow, item.height));
}

// A label whose text wraps grows downwards until its lines fit.
void fitWrappedLabel(QLabel* label)
{
    if (!label->wordWrap() || label->text().isEmpty())
        return;
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
        EdgeLocks::reshape(label, QRect(label->pos(), QSize(label->width(), needed)));
}

// The window keeps every text of its own area inside at its smallest size, and at its present
// size keeps the room it had beside a text that grew or moved.
void fitWindow(QWidget* window, QWidget* content, const QHash<QWidget*, QRect>& before)
{
    const QSize frame = window->size() - content->size();   // a main window's menu bar
    QSize least = window->minimumSize() - frame;
    QSize wanted = content->size();
    for (QObject* child : content->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || !showsText(control))
            continue;
        const QRect now = control->geometry();
        const int edges = EdgeLocks::edges(control);
        if (!(edges & EdgeLocks::Right))
            least.setWidth(std::max(least.width(), now.right() + 1 + kEdgeMargin));
        if (!(edges & EdgeLocks::Bottom))
            least.setHeight(std::max(least.height(), now.bottom() + 1 + kEdgeMargin));
        const QRect was = before.value(control, now);
        if (was != now && content->width() > was.right())
            wanted.setWidth(std::max(wanted.width(), now.right() + content->width() - was.right()));
    }
    if (least + frame != window->minimumSize())
        window->setMinimumSize(least + frame);
    if (wanted.expandedTo(least) != content->size())
        window->resize(wanted.expandedTo(least) + frame);
}

// A control that follows the right edge stops short of a text standing to its left in its row
// (the gap between them kept), narrowing instead when the window does.
void keepClearOfTexts(QWidget* parent)
{
    const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* mover : controls) {
        const int edges = EdgeLocks::edges(mover);
        if (!(edges & EdgeLocks::Right) || (edges & EdgeLocks::Left) || showsText(mover))
            continue;
        int stop = -1;
        for (QWidget* text : controls) {
            if (text == mover || !showsText(text) || (EdgeLocks::edges(text) & EdgeLocks::Right))
                continue;
            // At the design size, where both stood apart; the text does not move sideways.
            const QRect t = EdgeLocks::design(text);
            const QRect m = EdgeLocks::design(mover);
            if (sameRow(t, m) && t.right() < m.left())
                stop = std::max(stop, m.left());
        }
        if (stop >= 0)
            EdgeLocks::stopLeftAt(mover, stop);
    }
}
}

void fitTexts(QWidget* window)
{
    if (!window)
        return;
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    QWidget* content = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : window;

    // The parents whose controls are placed by hand (not by a layout), each once.
    QList<QWidget*> parents;
    QHash<QWidget*, QRect> before;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QWidget* parent = control->parentWidget();
        if (!showsText(control) || !parent || parent->layout())
            continue;
        before.insert(control, control->geometry());
        if (!parents.contains(parent))
            parents << parent;
    }
    for (QWidget* parent : parents) {
        fitSiblings(parent);
        for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            fitWrappedLabel(label);
    }
    if (parents.contains(content)) {
        keepClearOfTexts(content);
        fitWindow(window, content, before);
    }
}
