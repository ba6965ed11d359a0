#pragma once
// A toolbar button: a large icon (32 x 32) with its caption under it and a help tag. The icon
// is drawn through its mask (black opaque, white transparent). A click, or choosing the button
// in the bar's overflow menu, raises Action.
#include "platform/ESToolbarItem.h"
#include "platform/Picture.h"

#include <QIcon>

class QToolButton;

class ESToolbarButton : public ESToolbarItem {
    Q_OBJECT
public:
    explicit ESToolbarButton(QWidget* parent = nullptr);

    // Stores the button's place, its icon and mask for the normal state, its caption and its
    // help tag.
    void SetupButton(int itemIndex, const PicturePtr& icon, const PicturePtr& mask, const QString& caption,
        const QString& helpTag);

    PicturePtr icon() const { return icon_; }
    PicturePtr mask() const { return mask_; }
    QString caption() const override { return caption_; }
    QString helpTag() const { return helpTag_; }
    QIcon shownIcon() const { return shown_; }
    QToolButton* button() const { return button_; }

    int preferredWidth() const override;
    void click() override;   // raises Action when the button is enabled

    // A caption as a button or menu text, its "&" shown rather than taken as a shortcut mark.
    static QString shownText(const QString& caption);

signals:
    void Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* button_;
    PicturePtr icon_;
    PicturePtr mask_;
    QString caption_;
    QString helpTag_;
    QIcon shown_;
};
