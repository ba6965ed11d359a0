#pragma once
#include "kit/Instance.h"

#include <QWidget>

class Listbox;
class QKeyEvent;

// The widget manager: lists the entries of one of three widget libraries with their dates and
// states, enables and disables a widget by renaming its bundle, copies, renames and shows, and
// switches Dashboard on and off. Its state lives in its controls; the library folders are worked
// out anew at every listing.
class ManagerWin : public QWidget, public ImplicitInstance<ManagerWin> {
    Q_OBJECT
public:
    ManagerWin();

    // The pop-up's items, by library number.
    enum Library { PersonalWidgets = 0, PersonalSandbox = 1, AppleWidgets = 2 };

    void loadLibrary(int n);

    void Event_Open();
    bool Event_KeyDown(const QString& key, bool command);
    void PopupMenu1_Change();
    bool LibraryBox_CellClick(int row, int column, int x, int y);
    // The highlighted row changed, by any input: it is shown as a left click on it shows it.
    void LibraryBox_Change();
    void SaveButton_Action();
    void PushButton1_Action();
    void ShowButton_Action();
    void EnableBox_Action();
    void PushButton2_Action();
    void PushButton3_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The folder of a library number; nil for the Apple Widget Library when no volume has one.
    static QString libraryFolder(int n);
    int chosenLibrary() const;
    // The group shows the row's name, date and state (the box's action does not run), or, for no
    // row (-1), no widget at all; Rename, Save As and the box are on only while a row is shown.
    void showRow(int row);
    // The name of the highlighted row's entry; a failure when no row is highlighted.
    QString highlightedName() const;
    // Save As and Rename: the dialog, then the copy or the move of the selected row's entry.
    void changeEntry(bool copy);
    // The Dashboard switch: the setting command, its message, then the Dock's restart.
    static void switchDashboard(const QString& command, const QString& success);

    Listbox* list_ = nullptr;
    // Save As copies from the listed library (the chosen one, unless it could not be listed):
    // a personal one.
    bool listedPersonal_ = true;
};
