/*
 * Turns key presses into text and a Command flag, and closes windows on Command-W.
 */
#include "WindowKeys.h"

#include "platform/Files.h"

#include <QKeyEvent>
#include <QWidget>

namespace WindowKeys {

QString keyText(const QKeyEvent* event)
{
    // With Ctrl held, text() can be a control character, so letters come from the key code.
    const int k = event->key();
    return (k >= Qt::Key_A && k <= Qt::Key_Z) ? QString(QChar(k)) : event->text();
}

bool commandHeld(const QKeyEvent* event) { return event->modifiers().testFlag(Qt::ControlModifier); }

bool closeOnCommandW(QWidget* window, const QString& key, bool command)
{
    if (command && sameText(key, QStringLiteral("w")))
        window->close();
    return false;
}
}
