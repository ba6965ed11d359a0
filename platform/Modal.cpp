#include "platform/Modal.h"

#include "platform/Failure.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

Modal::Hook& currentHook()
{
    static Modal::Hook hook;
    return hook;
}

// Watches the window: the wait ends once the window is hidden, closed or gone.
class ModalWatch final : public QObject {
public:
    ModalWatch(QWidget* window, QEventLoop* loop)
        : window_(window), loop_(loop)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Hide && !window_->isVisible())
            loop_->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
    QEventLoop* loop_;
};

} // namespace

namespace Modal {

void run(QWidget* window, QWidget* parent)
{
    if (!window)
        throw NilObjectFailure(QStringLiteral("Modal::run without a window"));
    QPointer<QWidget> guard(window);

    // A window that is already up is shown again with its new modality.
    if (window->isVisible())
        window->hide();
    if (parent && window->parentWidget() != parent)
        window->setParent(parent, window->windowFlags() | Qt::Window);
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    QEventLoop loop;
    ModalWatch watch(window, &loop);
    window->installEventFilter(&watch);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);

    window->show();
    window->raise();
    window->activateWindow();

    if (currentHook()) {
        // Queued: it runs inside the wait, once the window is up.
        Hook hook = currentHook();
        QTimer::singleShot(0, &loop, [hook, guard] {
            if (guard && guard->isVisible())
                hook(guard.data());
        });
    }

    if (guard && guard->isVisible())
        loop.exec();

    if (guard) {
        guard->removeEventFilter(&watch);
        if (!guard->isVisible())
            guard->setWindowModality(Qt::NonModal);
    }
}

void setHook(Hook hook)
{
    currentHook() = std::move(hook);
}

} // namespace Modal
