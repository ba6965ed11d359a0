#include "Guarded.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"

#include <QDebug>
#include <exception>

bool guarded(const QString& message, const std::function<void()>& body)
{
    QString detail;
    try {
        body();
        return true;
    } catch (const PlatformFailure& failure) {
        qWarning().noquote() << message << "-" << failure.what();
        detail = failure.detail();
    } catch (const std::exception& failure) {
        qWarning().noquote() << message << "-" << failure.what();
    } catch (...) {
        qWarning().noquote() << message;
    }
    Dialogs::message(message, detail);
    return false;
}
