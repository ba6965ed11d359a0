#pragma once
// Keys as a window's KeyDown event gets them, and the Command-W rule of the windows that close
// on it. Ctrl stands for Command.
#include <QString>

class QKeyEvent;
class QWidget;

namespace WindowKeys {
// The key of a press: the letter for A to Z whatever the modifiers, else the typed text.
QString keyText(const QKeyEvent* event);
bool commandHeld(const QKeyEvent* event);
// Command-W closes the window. Every key is reported as not handled (false).
bool closeOnCommandW(QWidget* window, const QString& key, bool command);
}
