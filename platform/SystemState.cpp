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

bool clipboardHasData(QClipboard::Mode mode)
{
    // A mode the system does not have gives no data at all.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(mode) : nullptr;
    return data && !data->formats().isEmpty();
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
