#pragma once
// The toolbar: a bar across the top of a window whose items are its child widgets
// (ESToolbarItem). InitWithView collects the children whose itemIndex is above 0 and lays them
// out left to right in itemIndex order; Resized fits them to the bar's width: the end cap at the
// right edge, a flexible space taking the free width, and the items that do not fit hidden and
// offered in the end cap's overflow menu. The bar has one view: large icons with captions.
#include <QList>
#include <QPointer>
#include <QWidget>

class ESToolbarItem;
class ESToolbarEndcap;

class ESToolbarController : public QWidget {
    Q_OBJECT
public:
    explicit ESToolbarController(QWidget* parent = nullptr);

    // Whether a contextual click on the bar may offer a menu. Off: the bar and its items take the
    // click and no menu shows, the window's included.
    bool showCM() const { return showCM_; }
    void setShowCM(bool show);

    // Collects the items and lays the bar out for a view, asking a flexible space's width
    // through its GetSubWidth, then fits the bar to its width.
    void InitWithView(int view);
    // Fits the bar to its current width. Nothing to fit before InitWithView.
    void Resized();
    void Enable(bool enabled);

    int view() const { return view_; }
    QList<ESToolbarItem*> items() const;          // the collected items, in itemIndex order
    QList<ESToolbarItem*> overflowItems() const;  // the items that did not fit, in order
    ESToolbarEndcap* endCap() const;

signals:
    // Raised after the bar was hidden (true) or shown (false); delta is the bar's height.
    void ToolbarHidden(bool hidden, int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int itemTop() const;
    int itemHeight() const;

    bool showCM_ = true;
    int view_ = -1;
    int fittedWidth_ = -1;
    QList<QPointer<ESToolbarItem>> items_;
};
