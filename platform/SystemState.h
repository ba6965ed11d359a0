#pragma once
// Small questions about the system's state, and the beep.
#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

namespace SystemState {
bool commandKey();             // Ctrl stands for Command
QPoint mousePosition();
QSize mainScreenSize();
void setMainScreenSizeForTests(const QSize& size);   // an empty size: the real screen again
QString longDate(const QDateTime& when);
QString longTime(const QDateTime& when);
QString clipboardText();
void setClipboardText(const QString& text);
void beep();
int beepCount();               // how many beeps since start (tests read it)
}
