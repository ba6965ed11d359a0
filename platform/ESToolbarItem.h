#pragma once
// An item of a toolbar: a child widget of the bar (ESToolbarController). Its itemIndex is its
// place in the bar, counted from 1; the bar lays out only the children whose itemIndex is above 0,
// left to right in itemIndex order.
#include <QString>
#include <QWidget>

class ESToolbarItem : public QWidget {
    Q_OBJECT
public:
    explicit ESToolbarItem(QWidget* parent = nullptr);

    int itemIndex = 0;

    // The width the bar gives the item (a flexible space takes what is left instead).
    virtual int preferredWidth() const { return width(); }
    // The text that names the item in the bar's overflow menu; empty: not listed there.
    virtual QString caption() const { return {}; }
    // Runs the item's command as a click would (nothing for items without one).
    virtual void click() {}
};
