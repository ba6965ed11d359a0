#pragma once
// A command line run synchronously through /bin/sh -c, with its exit status.
#include <QString>

namespace Command {
// The exit status; a command that could not start or crashed throws PlatformFailure.
int run(const QString& line);
}
