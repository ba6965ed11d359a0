/*
 * Runs body and turns an exception from it into a logged warning, a message to the user and a
 * false result.
 */
#include "Guarded.h"

#include "platform/Dialogs.h"

#include <QDebug>
#include <exception>

bool guarded(const QString& message, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& failure) {
        qWarning().noquote() << message << "-" << failure.what();
    } catch (...) {
        qWarning().noquote() << message;
    }
    Dialogs::message(message);
    return false;
}
