#include "Controls.h"

#include "EdgeLocks.h"

#include <QCheckBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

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

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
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

// A control the program has put away (hidden on purpose, not merely not shown yet) is left as it
// is: it neither grows nor pushes nor counts for the window's size. The pages of a stack are not
// put away: the user turns to each of them.
bool putAway(const QWidget* control)
{
    return control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && !qobject_cast<const QStackedWidget*>(control->parentWidget());
}

bool putAwayIn(const QWidget* control, const QWidget* window)
{
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (putAway(w))
            return true;
    return false;
}

// A parent that places its children itself: a layout, a tab panel, a stack.
bool arranges(const QWidget* parent)
{
    return parent->layout() || qobject_cast<const QTabWidget*>(parent) || qobject_cast<const QStackedWidget*>(parent);
}

QList<QWidget*> controlsOf(const QWidget* parent)
{
    QList<QWidget*> controls;
    for (QObject* child : parent->children())
        if (auto* control = qobject_cast<QWidget*>(child); control && !control->isWindow() && !putAway(control))
            controls << control;
    return controls;
}

// The controls that show now: of a stack, only the page it shows.
QList<QWidget*> shownControlsOf(const QWidget* parent)
{
    if (const auto* stack = qobject_cast<const QStackedWidget*>(parent))
        return stack->currentWidget() ? QList<QWidget*>{stack->currentWidget()} : QList<QWidget*>{};
    return controlsOf(parent);
}

bool sameRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool sameColumn(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }

// Where a control's text stands in its parent: the text itself for a one-line label, the whole
// control otherwise; for a control holding texts, where they stand together. Empty for none.
QRect inkRect(const QWidget* control)
{
    if (showsText(control)) {
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label || label->wordWrap())
            return control->geometry();
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
            label->sizeHint().boundedTo(control->size()), control->geometry());
    }
    QRect ink;
    for (const QWidget* child : shownControlsOf(control))
        ink |= inkRect(child).translated(control->pos());
    return ink;
}

// Growth each parent needs so that what grew inside it stays inside (filled in from the deepest
// parents up).
using Growth = QHash<const QWidget*, int>;

// The controls of one parent placed by hand: those whose text does not fit grow to the right;
// a control they would then run into moves right by as much (the gap between them kept), and
// so on along the row. Controls standing in one column (the same left edge) move together,
// and texts of one kind in one column (the same left edge and width) grow together. A group
// whose controls grew counts as grown by as much as they need. Answers how much wider the
// parent must be to keep what grew inside, with the room (up to the margin) it had beside them.
int fitSiblings(QWidget* parent, const Growth& growth)
{
    struct Item {
        QWidget* control;
        QRect before;
        int grow = 0;
        int shift = 0;
        int height = 0;   // the height a label needs for its line
    };
    std::vector<Item> items;
    for (QWidget* control : controlsOf(parent))
        items.push_back({control, control->geometry()});
    bool changed = false;
    for (Item& item : items) {
        item.grow = std::max(0, neededWidth(item.control) - item.before.width()) + growth.value(item.control);
        item.height = item.before.height();
        if (auto* label = qobject_cast<QLabel*>(item.control); label && !label->wordWrap() && !label->text().isEmpty())
            item.height = std::max(item.height, label->sizeHint().height());
        changed = changed || item.grow > 0 || item.height > item.before.height();
    }
    if (!changed)
        return 0;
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
    int overflow = 0;
    for (const Item& item : items) {
        if (item.grow == 0 && item.shift == 0 && item.height <= item.before.height())
            continue;
        EdgeLocks::reshape(item.control, QRect(item.before.left() + item.shift, item.before.top(),
            item.before.width() + item.grow, item.height));
        const int room = std::clamp(parent->width() - item.before.right() - 1, 0, kEdgeMargin);
        overflow = std::max(overflow, item.before.right() + 1 + item.shift + item.grow + room - parent->width());
    }
    return overflow;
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

// The least size of a parent at which every text inside it stays inside, with margin of room
// beside it (at most the room it has now when margin is negative), and what follows the right
// or bottom edge stays clear of the texts that keep their place. Works from the present sizes:
// an edge lock moves or stretches a control by as much as its parent changes. Of a stack, the
// page it shows counts.
QSize leastSize(const QWidget* parent, int margin)
{
    const QSize now = parent->size();
    QSize least(0, 0);
    const auto roomFor = [margin](int room) { return margin >= 0 ? margin : std::clamp(room, 0, kEdgeMargin); };
    struct Piece {
        const QWidget* control;
        QRect ink;
        bool followsRight, followsBottom, fixedLeft, fixedTop;
    };
    std::vector<Piece> pieces;
    for (const QWidget* control : shownControlsOf(parent)) {
        const QRect ink = inkRect(control);
        if (ink.isEmpty())
            continue;
        const QRect r = control->geometry();
        const int edges = arranges(parent) ? int(EdgeLocks::All) : EdgeLocks::edges(control);
        const bool left = !edges || (edges & EdgeLocks::Left);
        const bool top = !edges || (edges & EdgeLocks::Top);
        const bool right = edges & EdgeLocks::Right;
        const bool bottom = edges & EdgeLocks::Bottom;
        const bool text = showsText(control);
        // What the control itself needs: its text's width, or the least size of what it holds.
        const QSize inner = text ? QSize(neededWidth(control), 0) : leastSize(control, -1);
        const QSize around = now - r.size();
        // A control that stretches with its parent narrows and shortens with it, down to where
        // its own text, or every text it holds, is still whole.
        if (left && right) {
            least.setWidth(std::max(least.width(), around.width() + inner.width()));
        }
        else if (left)   // a group holding texts stays whole, frame and all
            least.setWidth(std::max({least.width(), r.right() + 1 + roomFor(now.width() - r.right() - 1),
                r.left() + inner.width()}));
        else
            least.setWidth(std::max(least.width(), now.width() - ink.left() + roomFor(ink.left())));
        if (top && bottom) {
            least.setHeight(std::max(least.height(), around.height() + inner.height()));
        }
        else if (top)
            least.setHeight(std::max({least.height(), r.bottom() + 1 + roomFor(now.height() - r.bottom() - 1),
                r.top() + inner.height()}));
        else
            least.setHeight(std::max(least.height(), now.height() - ink.top() + roomFor(ink.top())));
        // A group holding texts keeps its whole frame clear of what moves towards it.
        pieces.push_back({control, text ? ink : r, right && !left, bottom && !top, left && !right, top && !bottom});
    }
    // What follows the right (bottom) edge stops short of the texts that keep their place on its
    // left (above it), the gap between them kept up to the margin.
    for (const Piece& m : pieces)
        for (const Piece& t : pieces) {
            if (m.followsRight && t.fixedLeft && sameRow(m.ink, t.ink) && t.ink.right() < m.ink.left()) {
                const int gap = m.ink.left() - t.ink.right() - 1;
                least.setWidth(std::max(least.width(), now.width() - gap + std::min(gap, kEdgeMargin)));
            }
            if (m.followsBottom && t.fixedTop && sameColumn(m.ink, t.ink) && t.ink.bottom() < m.ink.top()) {
                const int gap = m.ink.top() - t.ink.bottom() - 1;
                least.setHeight(std::max(least.height(), now.height() - gap + std::min(gap, kEdgeMargin)));
            }
        }
    return least;
}

// The window keeps every text of its own area inside at its smallest size, and at its present
// size keeps the room it had beside the last control of a row that grew or moved. (A control
// that grew into the gap before the next one in its row needs no wider window: what it pushed
// along counts for itself.)
void fitWindow(QWidget* window, QWidget* content, const QHash<QWidget*, QRect>& before)
{
    const QSize frame = window->size() - content->size();   // a main window's menu bar
    const QSize least = (window->minimumSize() - frame).expandedTo(leastSize(content, kEdgeMargin));
    QSize wanted = content->size();
    const QList<QWidget*> controls = controlsOf(content);
    const auto lastInRow = [&](QWidget* control, const QRect& was) {
        for (QWidget* other : controls) {
            const QRect otherWas = before.value(other, other->geometry());
            if (other != control && sameRow(otherWas, was) && otherWas.left() > was.right())
                return false;
        }
        return true;
    };
    for (QWidget* control : controls) {
        const QRect now = control->geometry();
        const QRect was = before.value(control, now);
        if (was != now && content->width() > was.right() && lastInRow(control, was))
            wanted.setWidth(std::max(wanted.width(), now.right() + content->width() - was.right()));
    }
    if (least + frame != window->minimumSize()) {
        // A window of one size keeps one size: the larger one its texts need.
        window->setMaximumSize(window->maximumSize().expandedTo(least + frame));
        window->setMinimumSize(least + frame);
    }
    if (wanted.expandedTo(least) != content->size())
        window->resize(wanted.expandedTo(least) + frame);
}

// A control that follows the right edge stops short of a text standing to its left in its row
// (the gap between them kept), narrowing instead when the window does.
void keepClearOfTexts(QWidget* parent)
{
    const QList<QWidget*> controls = controlsOf(parent);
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

int depth(const QWidget* widget)
{
    int d = 0;
    for (; widget; widget = widget->parentWidget())
        ++d;
    return d;
}
}

void fitTexts(QWidget* window)
{
    if (!window)
        return;
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    QWidget* content = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : window;

    // The parents whose controls are placed by hand (not by a layout), each once: those of the
    // texts and every one that holds them, up to the window's own area.
    QList<QWidget*> parents;
    QHash<QWidget*, QRect> before;
    for (QWidget* control : content->findChildren<QWidget*>())
        before.insert(control, control->geometry());
    for (QWidget* control : content->findChildren<QWidget*>()) {
        if (!showsText(control) || putAwayIn(control, content))
            continue;
        for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
            if (!arranges(parent) && !parents.contains(parent))
                parents << parent;
            if (parent == content)
                break;
        }
    }
    // The deepest first: a group grows by what grew inside it before its own row is fitted.
    std::stable_sort(parents.begin(), parents.end(), [](QWidget* a, QWidget* b) { return depth(a) > depth(b); });
    Growth growth;
    for (QWidget* parent : parents) {
        const int overflow = fitSiblings(parent, growth);
        for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!putAway(label))
                fitWrappedLabel(label);
        if (overflow <= 0 || parent == content)
            continue;
        // A page grows with its stack, the stack with its tab panel.
        QWidget* holder = parent;
        while (holder->parentWidget() && holder->parentWidget() != content && arranges(holder->parentWidget()))
            holder = holder->parentWidget();
        growth[holder] = std::max(growth.value(holder), overflow);
    }
    keepClearOfTexts(content);
    fitWindow(window, content, before);
}
