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
    // The highlighted row; a failure when no row is highlighted.
    int highlightedRow() const;
    // The list emptied: no library listed, no row shown.
    void unlist();
    // Fills the list from the library's folder, which is then the library listed. A failure
    // while the rows are added leaves those already added.
    void listFolder(int n, const QString& folder);
    // After a change that succeeded: the library listed is listed again, from the folder it was
    // listed from, and the entry the change made is highlighted when it is listed, else the
    // entry acted on when it still is, else none. The focus goes back to the control that made
    // the change when a row is highlighted and the control is on, else to the list.
    void readBack(const QString& made, const QString& actedOn);
    // The row of the listed library's entry at path; -1 when none is.
    int rowOf(const QString& path) const;
    // Save As and Rename: the dialog, then the copy or the move of the selected row's entry.
    void changeEntry(bool copy);
    // The Dashboard switch: the setting command, its message, then the Dock's restart.
    static void switchDashboard(const QString& command, const QString& success);

    Listbox* list_ = nullptr;
    // The library whose rows the list shows, and the folder they came from; none (-1) after a
    // listing that failed before it began. Save As copies from a personal one only.
    int listedLibrary_ = -1;
    QString listedFolder_;
};
