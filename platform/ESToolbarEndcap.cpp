/*
 * Offers the toolbar items that did not fit in a popup menu behind a small button. setOverflow
 * rebuilds the menu and overflow_ together, and refreshEnabled matches the two by position, so
 * both must keep the same entries in the same order.
 */
#include "platform/ESToolbarEndcap.h"

#include "platform/ESToolbarButton.h"

#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

ESToolbarEndcap::ESToolbarEndcap(QWidget* parent)
    : ESToolbarItem(parent)
    , button_(new QToolButton(this))
    , menu_(new QMenu(this))
{
    button_->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, this));
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setMenu(menu_);
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    button_->setGeometry(rect());
    button_->hide();
    connect(menu_, &QMenu::aboutToShow, this, &ESToolbarEndcap::refreshEnabled);
}

void ESToolbarEndcap::setOverflow(const QList<ESToolbarItem*>& items)
{
    overflow_.clear();
    menu_->clear();
    for (ESToolbarItem* item : items) {
        // An item without a caption gets no menu entry, so overflow() can hold fewer items than
        // were passed in.
        if (!item || item->caption().isEmpty())
            continue;
        overflow_.append(item);
        QAction* action = menu_->addAction(ESToolbarButton::shownText(item->caption()));
        if (auto* button = qobject_cast<ESToolbarButton*>(item))
            action->setIcon(button->shownIcon());
        // The guarded pointer lets an entry outlive its item: choosing it then does nothing.
        const QPointer<ESToolbarItem> target(item);
        connect(action, &QAction::triggered, this, [target] {
            if (target)
                target->click();
        });
    }
    refreshEnabled();
    button_->setVisible(!overflow_.isEmpty());
}

QList<ESToolbarItem*> ESToolbarEndcap::overflow() const
{
    QList<ESToolbarItem*> items;
    for (const auto& item : overflow_)
        if (item)
            items.append(item);
    return items;
}

void ESToolbarEndcap::refreshEnabled()
{
    // Runs again each time the menu is about to show, because items can be enabled or disabled
    // after the last fit. An entry whose item was deleted is disabled.
    const QList<QAction*> actions = menu_->actions();
    for (int i = 0; i < actions.size() && i < overflow_.size(); ++i)
        actions[i]->setEnabled(overflow_[i] && overflow_[i]->isEnabled());
}

void ESToolbarEndcap::resizeEvent(QResizeEvent* event)
{
    ESToolbarItem::resizeEvent(event);
    button_->setGeometry(QRect(QPoint(0, 0), event->size()));
}
