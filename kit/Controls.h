#pragma once
// The few control kinds that Qt has no widget for as such.
#include "platform/Picture.h"

#include <QFont>
#include <QRect>
#include <QTreeWidget>

class QPushButton;
#include <QWidget>
#include <functional>

// A drawing area with a backdrop picture, drawn at its own size from the top-left corner.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    void setBackdrop(PicturePtr picture);
    PicturePtr backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PicturePtr backdrop_;
    QImage composed_;
};

// A list with one visible column and hidden columns beyond it, a picture per row, and a
// cell-click hook that runs before the list's own handling: answering true keeps the click
// from the list (no selection change). A click whose hook changed the rows selects nothing:
// the row it was on is gone.
class Listbox : public QTreeWidget {
    Q_OBJECT
public:
    explicit Listbox(QWidget* parent = nullptr, int columns = 2);
    ~Listbox() override;
    std::function<bool(int row, int column, int x, int y)> CellClick;

    int ListIndex() const;                   // selected row, -1 for none
    void setListIndex(int row);
    QString cell(int row, int column) const;
    void AddRow(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    quint64 rowChanges_ = 0;   // counts every change of the rows
    bool pressed_ = false;     // a press not yet released
};

// A push button of a modal window, named and placed, that is neither a default nor a cancel
// button: Return and Escape press neither. clicked runs when it is clicked.
// A control of a window laid out by hand: its name (none when null) and its place. Layouts give
// places in window coordinates; `origin` is where the control's parent stands in the window.
template <class W>
W* placeControl(W* control, const char* name, const QRect& windowRect, const QPoint& origin = {})
{
    if (name)
        control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(windowRect.translated(-origin));
    return control;
}

// The layouts' font sizes are the original's points at 72 dots an inch: pixels.
QFont sized(QFont font, int pixels);

QPushButton* plainButton(QWidget* window, const char* name, const QString& text, const QRect& rect,
    std::function<void()> clicked);

// Every label's and button's text shown whole: a control whose text does not fit grows to fit
// it, keeping its place; where two would then overlap, the later one moves. The window's
// smallest size holds every text whole, in width and height, those inside panels that follow
// the window's edges included. Windows call it once their controls are made (and again after
// they change a caption).
void fitTexts(QWidget* window);
