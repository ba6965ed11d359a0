#pragma once
// The catch-all of a handler: runs the body; any failure shows the handler's fixed message and
// ends the body there. What was done before the failure stays done. Answers true when the body
// ran to its end. A failure that carries a detail for the user (PlatformFailure::detail) shows
// it under the fixed message.
#include <QString>
#include <functional>

bool guarded(const QString& message, const std::function<void()>& body);
