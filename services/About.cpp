/*
 * Builds the fixed-size window in its constructor, with the text, the icon and a Close button, and
 * positions it through Event_Open while it is still being built. The arithmetic for the position
 * is kept apart in placement, which depends on the screen size alone, so Event_Open only has to
 * read the screen and move the window. A click on the button and a mouse press on the window take
 * separate handlers, and both end in close().
 */
#include "About.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"
#include "kit/Pictures.h"
#include "platform/Failure.h"
#include "platform/SystemState.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <cmath>

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;

template <class W>
W* place(W* control, const char* name, const QRect& rect)
{
    control->setFont(sized(control->font(), 12));
    return placeControl(control, name, rect);
}

} // namespace

About::About()
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Quillbox X"));
    // A dialog box without a close box; it cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);

    // Five lines: the product and its maker, an empty line, what the product does.
    const QString text = QStringList{QStringLiteral("Quillbox X by Orvane Design"), QString(),
                                     QStringLiteral("*Manage your widgets"), QStringLiteral("*Create new widgets"),
                                     QStringLiteral("*Widget Wizard")}
                             .join(QLatin1Char('\n'));
    auto* product = place(new QLabel(text, this), "StaticTextx", {13, 13, 404, 81});
    product->setTextFormat(Qt::PlainText);
    product->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* icon = place(new Canvas(this), "Canvas1", {434, 6, 128, 123});
    icon->setBackdrop(QBX128());

    auto* close = place(new QPushButton(QStringLiteral("Close"), this), "CloseButton1", {92, 168, 69, 20});
    connect(close, &QPushButton::clicked, this, [this] { CloseButton1_Action(); });

    Event_Open();
    fitTexts(this);
}

// On a 1440 by 900 screen this gives 432 and 300. Flooring differs from a plain int cast below
// zero: a height of 299 gives -0.5, which becomes -1, not 0.
QPoint About::placement(const QSize& screen)
{
    // In real numbers, then down to whole pixels.
    const double top = screen.height() / 2.0 - kHeight / 2.0 - 50.0;
    const double left = screen.width() / 2.0 - kWidth / 2.0;
    return {int(std::floor(left)), int(std::floor(top))};
}

void About::Event_Open()
{
    guarded(QStringLiteral("Error in AboutOpen"), [&] {
        const QSize screen = SystemState::mainScreenSize();
        // An unreadable size must not reach placement: an empty one would give -288 and -150, a
        // corner off the screen. The throw skips both moves.
        if (!screen.isValid() || screen.isEmpty())
            throw PlatformFailure(QStringLiteral("The main screen's size cannot be read"));
        const QPoint at = placement(screen);
        move(x(), at.y());   // top first, then left
        move(at.x(), at.y());
    });
}

bool About::Event_MouseDown(int, int)
{
    close();
    return false;
}

void About::CloseButton1_Action()
{
    close();
}

void About::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
}
