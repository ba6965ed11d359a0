/*
 * Keeps one table of handlers and runs the one that fits a chosen command. The three public add
 * functions differ only in the owner and level they pass to add(), while dispatch() and isBound()
 * search through find(). The table is shared by the whole program and has no lock.
 */
#include "MenuHandlers.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {
// The flag is needed because a null owner alone could also mean a widget that has been destroyed.
struct Bound {
    QPointer<QWidget> owner; // null for the application level
    bool application = false;
    QString key;
    MenuHandlers::Handler handler;
};

std::vector<Bound>& table()
{
    static std::vector<Bound> bound;
    return bound;
}

// Used both when binding and when looking up, so "EditCopy" and "editcopy" meet in one key.
QString keyOf(const QString& name)
{
    return name.toCaseFolded();
}

void add(QWidget* owner, bool application, const QString& name, MenuHandlers::Handler handler)
{
    auto& bound = table();
    // Forget handlers whose owner has gone.
    std::erase_if(bound, [](const Bound& b) { return !b.application && b.owner.isNull(); });
    // An earlier binding of the same name and owner is not replaced: find() scans from the front,
    // so the first one bound wins.
    bound.push_back({ owner, application, keyOf(name), std::move(handler) });
}

const MenuHandlers::Handler* find(const QWidget* owner, bool application, const QString& key)
{
    for (const auto& b : table()) {
        if (b.key != key || b.application != application)
            continue;
        if (application || b.owner.data() == owner)
            return &b.handler;
    }
    return nullptr;
}
}

void MenuHandlers::addApplicationHandler(const QString& name, Handler handler)
{
    add(nullptr, true, name, std::move(handler));
}
void MenuHandlers::addWindowHandler(QWidget* window, const QString& name, Handler handler)
{
    add(window, false, name, std::move(handler));
}
void MenuHandlers::addControlHandler(QWidget* control, const QString& name, Handler handler)
{
    add(control, false, name, std::move(handler));
}

// True means that a handler was bound and run; the handler's own answer is not passed on.
bool MenuHandlers::dispatch(const QString& name)
{
    const QString key = keyOf(name);
    // The focused control first, then the front window, then the application.
    if (QWidget* focus = QApplication::focusWidget()) {
        if (auto* handler = find(focus, false, key)) {
            (*handler)();
            return true;
        }
    }
    QWidget* front = QApplication::activeWindow();
    if (front) {
        if (auto* handler = find(front, false, key)) {
            (*handler)();
            return true;
        }
    }
    if (auto* handler = find(nullptr, true, key)) {
        (*handler)();
        return true;
    }
    return false;
}

bool MenuHandlers::isBound(const QString& name)
{
    return find(nullptr, true, keyOf(name)) != nullptr;
}
