#pragma once
// A control that must be there, reached by name in its window: a missing one is the
// platform's missing-object failure, which the handler's catch-all turns into its message.
#include "platform/Failure.h"

#include <QObject>
#include <QString>
#include <QWidget>

template <class T = QWidget>
T* required(const QObject* window, const char* name)
{
    T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        throw NilObjectFailure(QString::fromLatin1(name));
    return found;
}
