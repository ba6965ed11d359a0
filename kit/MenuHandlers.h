#pragma once
// Menu handlers bound by item name, without regard to case. A name is bound at the application
// level, on a window, or on a control; choosing an item asks the focused control, then the
// front window, then the application. Every handler answers whether it handled the command.
#include <QString>
#include <functional>

class QWidget;

namespace MenuHandlers {
using Handler = std::function<bool()>;
void addApplicationHandler(const QString& name, Handler handler);
void addWindowHandler(QWidget* window, const QString& name, Handler handler);
void addControlHandler(QWidget* control, const QString& name, Handler handler);
// Runs the handler bound to name for the current focus; false when none is bound.
bool dispatch(const QString& name);
bool isBound(const QString& name);     // at the application level
}
