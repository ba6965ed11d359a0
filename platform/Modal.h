#pragma once
// Shows an ordinary window modally and waits until it is hidden, closed or deleted; safe when
// the window deletes itself on close. Keys are the window's own: Escape and Return do only what
// the window gives them. Its close button closes it, and its closeEvent decides what that
// answers (Cancel in every window of ours).
#include <functional>

class QWidget;

namespace Modal {
// parent: shown window-modal within parent (a sheet); nullptr: application-modal.
void run(QWidget* window, QWidget* parent = nullptr);

// Tests: called inside the wait, once for each modal window shown, with the window; it drives
// the window (clicks, typing) and normally ends by closing it. One hook at a time.
using Hook = std::function<void(QWidget*)>;
void setHook(Hook hook);
}
