#pragma once
// The program's failures: file helpers and platform calls throw one of these instead of
// answering false, and a handler's catch-all (guarded) turns it into its fixed message.
#include <QString>
#include <stdexcept>

class PlatformFailure : public std::runtime_error {
public:
    // code: the system's error number where there is one (errno), else 0.
    explicit PlatformFailure(const QString& what, int code = 0)
        : std::runtime_error(what.toStdString()), code_(code) {}

    QString text() const { return QString::fromStdString(what()); }
    int code() const { return code_; }

    // What the user is shown beside the operation's own message, when there is more to say than
    // that it failed (the entries a copy left out); what() is for the log.
    QString detail() const { return detail_; }
    void setDetail(const QString& detail) { detail_ = detail; }

private:
    int code_ = 0;
    QString detail_;
};

// The platform's missing-object error: a call made on something that is not there.
class NilObjectFailure : public PlatformFailure {
public:
    explicit NilObjectFailure(const QString& what = QStringLiteral("nil object")) : PlatformFailure(what) {}
};
