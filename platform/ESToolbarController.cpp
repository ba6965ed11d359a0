/*
 * Lays child items out in a row and hides the ones that do not fit. InitWithView gathers and sorts
 * the items, gives them a first geometry and ends in Resized, which shares out the width and hands
 * the hidden items to the end cap. resizeEvent runs Resized again when the width has changed. The
 * collected list and the view number are shared state: until InitWithView has set a view of 0 or
 * more, Resized places only the end cap.
 */
#include "platform/ESToolbarController.h"

#include "platform/ESToolbarButton.h"
#include "platform/ESToolbarEndcap.h"
#include "platform/ESToolbarFlexibleSpace.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {
const int kMargin = 8;    // before the first item
const int kSpacing = 2;   // between two items
const int kInset = 2;     // above and below the items
}

ESToolbarController::ESToolbarController(QWidget* parent)
    : QWidget(parent)
{
    // With this set Qt does not clear the background before a paint, so paintEvent has to fill the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setShowCM(true);
}

void ESToolbarController::setShowCM(bool show)
{
    showCM_ = show;
    // Prevent: the contextual click stops at the bar (its items pass it up to here) and no
    // menu shows; Default: it goes on to the window like any other.
    setContextMenuPolicy(show ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
}

QList<ESToolbarItem*> ESToolbarController::items() const
{
    // items_ holds guarded pointers: an item deleted since InitWithView reads as null and is left
    // out here.
    QList<ESToolbarItem*> list;
    for (const auto& item : items_)
        if (item)
            list.append(item);
    return list;
}

ESToolbarEndcap* ESToolbarController::endCap() const
{
    return findChild<ESToolbarEndcap*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<ESToolbarItem*> ESToolbarController::overflowItems() const
{
    ESToolbarEndcap* cap = endCap();
    return cap ? cap->overflow() : QList<ESToolbarItem*>();
}

int ESToolbarController::itemTop() const { return kInset; }

// The extra pixel keeps items off the line paintEvent draws along the bottom edge: a bar 60 high
// gives 60 - 4 - 1 = 55.
int ESToolbarController::itemHeight() const { return std::max(0, height() - 2 * kInset - 1); }

void ESToolbarController::InitWithView(int view)
{
    view_ = view;
    items_.clear();
    QList<ESToolbarItem*> found = findChildren<ESToolbarItem*>(QString(), Qt::FindDirectChildrenOnly);
    // An index of 0 or less keeps a child out of the row. The stable sort below leaves items of
    // equal index in child order.
    found.erase(std::remove_if(found.begin(), found.end(), [](ESToolbarItem* item) { return item->itemIndex <= 0; }),
        found.end());
    std::stable_sort(found.begin(), found.end(),
        [](const ESToolbarItem* a, const ESToolbarItem* b) { return a->itemIndex < b->itemIndex; });
    for (ESToolbarItem* item : found)
        items_.append(item);

    // Laid out for the view: every item at its width, a flexible space at the width it answers.
    int x = kMargin;
    for (ESToolbarItem* item : found) {
        int width = item->preferredWidth();
        if (auto* space = qobject_cast<ESToolbarFlexibleSpace*>(item))
            width = space->GetSubWidth ? std::max(0, space->GetSubWidth()) : 0;
        item->setGeometry(x, itemTop(), width, itemHeight());
        x += width + kSpacing;
    }
    Resized();
}

void ESToolbarController::Resized()
{
    fittedWidth_ = width();
    const int top = itemTop();
    const int height = itemHeight();

    int limit = width();
    ESToolbarEndcap* cap = endCap();
    if (cap) {
        // The cap's width is taken off even when nothing overflows, so the room for items does not
        // change as its button comes and goes.
        limit -= cap->width();
        cap->setGeometry(limit, top, cap->width(), height);
        cap->raise();
    }
    if (view_ < 0)
        return;

    const QList<ESToolbarItem*> list = items();
    QList<int> widths;
    int needed = kMargin;
    int spaces = 0;
    for (ESToolbarItem* item : list) {
        const bool flexible = qobject_cast<ESToolbarFlexibleSpace*>(item) != nullptr;
        widths.append(flexible ? 0 : item->preferredWidth());
        needed += widths.last();
        spaces += flexible ? 1 : 0;
    }
    if (!list.isEmpty())
        needed += kSpacing * int(list.size() - 1);

    // Free width goes to the flexible spaces, shared out evenly; with too little room they
    // shrink to nothing and the items from the first that does not fit on are put away.
    int free = std::max(0, limit - needed);
    // Dividing what is left by the spaces still to serve loses no pixel to rounding: 101 free over
    // two spaces gives 101 / 2 = 50, then 51 / 1 = 51.
    for (int i = 0; i < list.size() && spaces > 0; ++i) {
        if (qobject_cast<ESToolbarFlexibleSpace*>(list[i])) {
            const int share = free / spaces;
            widths[i] = share;
            free -= share;
            --spaces;
        }
    }

    QList<ESToolbarItem*> overflow;
    int x = kMargin;
    for (int i = 0; i < list.size(); ++i) {
        ESToolbarItem* item = list[i];
        // Once one item is put away all later ones follow, even a narrower one that would fit, so
        // the overflow list continues the row in order.
        if (overflow.isEmpty() && x + widths[i] <= limit) {
            item->setGeometry(x, top, widths[i], height);
            item->show();
            x += widths[i] + kSpacing;
        } else {
            item->hide();
            overflow.append(item);
        }
    }
    if (cap)
        cap->setOverflow(overflow);
    update();
}

void ESToolbarController::Enable(bool enabled)
{
    setEnabled(enabled);
    update();
}

void ESToolbarController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resized records the width it fitted, so a resize that leaves that width unchanged does no
    // second fit.
    if (width() != fittedWidth_)
        Resized();
}

void ESToolbarController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QStyleOptionToolBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.toolBarArea = Qt::TopToolBarArea;
    option.positionOfLine = QStyleOptionToolBar::OnlyOne;
    option.positionWithinLine = QStyleOptionToolBar::OnlyOne;
    option.features = QStyleOptionToolBar::None;
    option.lineWidth = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
