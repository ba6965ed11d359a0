#include "platform/ESToolbarButton.h"

#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace {
const int kIconSize = 32;
const int kMinimumWidth = 56;
const int kPadding = 10;          // beside the caption, both sides together
const qreal kCaptionScale = 0.85; // captions in a slightly smaller font than the window's
}

QString ESToolbarButton::shownText(const QString& caption)
{
    // "&" marks a shortcut letter in a button's or a menu item's text; a caption shows it as is.
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

ESToolbarButton::ESToolbarButton(QWidget* parent)
    : ESToolbarItem(parent)
    , button_(new QToolButton(this))
{
    button_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button_->setIconSize(QSize(kIconSize, kIconSize));
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    QFont caption = button_->font();
    if (caption.pointSizeF() > 0)
        caption.setPointSizeF(caption.pointSizeF() * kCaptionScale);
    else if (caption.pixelSize() > 0)
        caption.setPixelSize(std::max(1, int(caption.pixelSize() * kCaptionScale)));
    button_->setFont(caption);
    button_->setGeometry(rect());
    connect(button_, &QToolButton::clicked, this, &ESToolbarButton::Action);
}

void ESToolbarButton::SetupButton(int index, const PicturePtr& icon, const PicturePtr& mask, const QString& caption,
    const QString& helpTag)
{
    itemIndex = index;
    icon_ = icon;
    mask_ = mask;
    caption_ = caption;
    helpTag_ = helpTag;
    const QImage composed = composeWithMask(icon, mask);
    shown_ = composed.isNull() ? QIcon() : QIcon(QPixmap::fromImage(composed));
    button_->setIcon(shown_);
    button_->setText(shownText(caption));
    button_->setToolTip(helpTag);
    setToolTip(helpTag);
}

int ESToolbarButton::preferredWidth() const
{
    const int text = button_->fontMetrics().horizontalAdvance(caption_);
    return std::max({kMinimumWidth, kIconSize + kPadding, text + kPadding});
}

void ESToolbarButton::click()
{
    // QAbstractButton::click does nothing while the button is disabled, as a mouse click would.
    button_->click();
}

void ESToolbarButton::resizeEvent(QResizeEvent* event)
{
    ESToolbarItem::resizeEvent(event);
    button_->setGeometry(QRect(QPoint(0, 0), event->size()));
}

