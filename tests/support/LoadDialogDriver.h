#pragma once
// Drives the load dialog (and any window shown with Modal::run) the way a user does: the
// program shows the window, the test acts inside the wait with real clicks on its radio
// buttons, rows and buttons, and whatever it leaves open is closed afterwards.
#include <QString>
#include <QStringList>
#include <functional>

class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace ModalDriver {
// Runs show (which shows a modal window and waits), with drive called inside the wait with the
// window; a window drive leaves open is closed. Answers whether a modal window was shown.
bool whileShown(const std::function<void()>& show, const std::function<void(QWidget*)>& drive);
// A real click on the window's button of that name.
void click(QWidget* window, const char* button);
// Deletes the windows that closed themselves (their deletion is posted).
void flushDeletes();
}

namespace LoadDialogDriver {
// Opens the dialog as "Load Widget" of the File menu does, drive acting inside it; what it
// answers is then loaded. Answers whether the dialog was shown.
bool openWidget(const std::function<void(QWidget*)>& drive);
QTreeWidget* list(QWidget* dialog);
QRadioButton* radio(QWidget* dialog, int index);   // a member of RadioButtonX, by index
int checkedRadio(QWidget* dialog);                 // -1 when none is checked
void clickRadio(QWidget* dialog, int index);
QStringList rows(QWidget* dialog, int column = 0); // the list's texts, in row order
bool clickRow(QWidget* dialog, const QString& name);   // false when no row has that name
void cancel(QWidget* dialog);                      // Cancel
void load(QWidget* dialog);                        // Load
}
