#pragma once
// The program's failures: file helpers and platform calls throw one of these instead of
// answering false, and a handler's catch-all (guarded) turns it into its fixed message.
#include <QString>
#include <stdexcept>

class PlatformFailure : public std::runtime_error {
public:
    explicit PlatformFailure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The platform's missing-object error: a call made on something that is not there.
class NilObjectFailure : public PlatformFailure {
public:
    explicit NilObjectFailure(const QString& what = QStringLiteral("nil object")) : PlatformFailure(what) {}
};
