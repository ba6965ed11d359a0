#pragma once
// Small questions about the system's state, and the beep.
#include <QClipboard>
#include <QDateTime>
#include <QMimeData>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace SystemState {
bool commandKey();             // Ctrl stands for Command
QPoint mousePosition();
QSize mainScreenSize();
void setMainScreenSizeForTests(const QSize& size);   // an empty size: the real screen again
QString longDate(const QDateTime& when);
QString longTime(const QDateTime& when);
QString clipboardText();
// What the clipboard (or, for QClipboard::Selection, the X selection that a middle click pastes)
// gives now, read once into data of the program's own: the first of `formats`, in their order,
// that the owner offers and gives anything for ("text/plain" is the text as QMimeData::text()
// reads it, "text/html" the HTML). The data holds no format at all when nothing was given: no
// owner (on X11, nothing copied since login, or the program that copied has quit), an owner
// that quit while it was read, or a mode the system does not have.
//
// A paste inserts this copy, never the clipboard itself: on X11 each look at the clipboard's
// data asks its owner again, and an owner that answers once and quits (command-line copy tools
// do) leaves a second look with nothing, however full the first one found it.
std::unique_ptr<QMimeData> clipboardData(QClipboard::Mode mode, const QStringList& formats);
void setClipboardText(const QString& text);
void beep();
int beepCount();               // how many beeps since start (tests read it)
}
