#pragma once
// Small questions about the system's state, and the beep.
#include <QClipboard>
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
// Whether the clipboard (or, for QClipboard::Selection, the X selection that a middle click
// pastes) has anything to give: data in one format at least. On X11 it has nothing when no
// program owns it (nothing copied since login, or the program that copied has quit); a mode
// the system does not have gives nothing.
bool clipboardHasData(QClipboard::Mode mode);
void setClipboardText(const QString& text);
void beep();
int beepCount();               // how many beeps since start (tests read it)
}
