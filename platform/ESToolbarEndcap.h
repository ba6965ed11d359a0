#pragma once
// The bar's right end: the bar keeps it at its right edge. When items do not fit, it shows a
// button whose menu lists them by caption; choosing one acts as a click on that item.
#include "platform/ESToolbarItem.h"

#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

class ESToolbarEndcap : public ESToolbarItem {
    Q_OBJECT
public:
    explicit ESToolbarEndcap(QWidget* parent = nullptr);

    void setOverflow(const QList<ESToolbarItem*>& items);
    QList<ESToolbarItem*> overflow() const;
    QToolButton* overflowButton() const { return button_; }
    QMenu* overflowMenu() const { return menu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshEnabled();

    QToolButton* button_;
    QMenu* menu_;
    QList<QPointer<ESToolbarItem>> overflow_;
};
