#include "Instance.h"

void InstanceDetail::cutHandlers(QWidget* window)
{
    QObject::disconnect(window, nullptr, window, nullptr);
    for (QObject* inside : window->findChildren<QObject*>()) {
        QObject::disconnect(inside, nullptr, window, nullptr);
        inside->removeEventFilter(window);
    }
}
