#include "platform/SystemState.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QScreen>

#include <atomic>

namespace {

std::atomic<int> beeps{0};

QSize& screenSizeForTests()
{
    static QSize size;
    return size;
}

} // namespace

namespace SystemState {

bool commandKey()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QPoint mousePosition()
{
    return QCursor::pos();
}

QSize mainScreenSize()
{
    if (!screenSizeForTests().isEmpty())
        return screenSizeForTests();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void setMainScreenSizeForTests(const QSize& size)
{
    screenSizeForTests() = size;
}

QString longDate(const QDateTime& when)
{
    return QLocale::system().toString(when.date(), QLocale::LongFormat);
}

QString longTime(const QDateTime& when)
{
    // The long time without the time zone: hours, minutes, seconds (and AM/PM where used).
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1String(" t"));
    format.remove(QLatin1String("t "));
    return QLocale::system().toString(when.time(), format.trimmed());
}

QString clipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

std::unique_ptr<QMimeData> clipboardData(QClipboard::Mode mode, const QStringList& formats)
{
    auto copy = std::make_unique<QMimeData>();
    // A mode the system does not have gives no data at all.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* given = clipboard ? clipboard->mimeData(mode) : nullptr;
    if (!given)
        return copy;
    // Each question below may go to the owner, which can quit between any two of them: what it
    // no longer gives stays out of the copy. Nothing here takes a format from an empty list.
    for (const QString& format : formats) {
        if (format == QLatin1String("text/plain")) {
            const QString text = given->hasText() ? given->text() : QString();
            if (!text.isEmpty())
                copy->setText(text);
        } else if (format == QLatin1String("text/html")) {
            const QString html = given->hasHtml() ? given->html() : QString();
            if (!html.isEmpty())
                copy->setHtml(html);
        } else {
            const QByteArray data = given->hasFormat(format) ? given->data(format) : QByteArray();
            if (!data.isEmpty())
                copy->setData(format, data);
        }
        if (!copy->formats().isEmpty())
            break;
    }
    return copy;
}

void setClipboardText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void beep()
{
    ++beeps;
    QApplication::beep();
}

int beepCount()
{
    return beeps;
}

} // namespace SystemState
