#pragma once
// The editor's main window and the hub of the editor: the toolbar, the file column, the row
// above the work area and the work area's four pages. Controls are child widgets reached by
// their names (control<T>("FileBox")); their handlers are members named Control_Event.
#include "kit/Instance.h"
#include "kit/Required.h"
#include "kit/WidgetEditor.h"
#include "platform/Failure.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QCloseEvent;
class QDropEvent;
class QDragEnterEvent;
class QDragMoveEvent;
struct Picture;

class Main : public QMainWindow, public ImplicitInstance<Main>, public WidgetEditor {
    Q_OBJECT
public:
    Main();
    ~Main() override;

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }
    // The same, for a control that must be there: a missing one is the platform's missing-object failure.
    template <class T = QWidget>
    T* required(const char* name) const { return ::required<T>(this, name); }

    // --- properties (window open, libraries, dialog answers) ---
    QString NewWidgetName;
    QString Widget;              // the working copy; empty is nil
    QString SandBoxFolder;
    QString AppleWidgets;
    QString ThirdPartyWidgets;
    QString personalWidgetLibrary() const override { return ThirdPartyWidgets; }
    QString DevExamples;
    QString NewWidgetItem;       // empty is nil
    bool SelectedANewFile = false;

    // --- window events and menu handlers (Main.cpp) ---
    void Event_Open();
    void QuitTimer1_Action();            // the start-up guard: quits when the program's folder is not writeable
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate() {}
    void Event_EnableMenuItems();
    void Event_DropObject(const QString& item, int action);
    void AddMenuHandlers();
    bool _ToolbarHelp_Action();
    bool _EditFind_Action();
    bool _EditReplace_Action();
    void EnableAll(bool enable);
    void PagePanel1_Open();              // shows the welcome page
    // Whether the guard quit the application (tests read it; the real program exits).
    bool quitRequested() const { return quitRequested_; }
    void requestQuit();

    // --- working copy, preview (MainWorkingCopy.cpp) ---
    void reloadFilePop();
    void LoadWidget(const QString& widget) override;
    void SaveWidget();
    void SaveWidgetAs();
    void LoadWidgetFolders(const QString& widget);
    void PreviewWidget();
    void BuildAndPreview();

    // --- file list, opening, adding, deleting, saving (MainFiles.cpp) ---
    // The largest file opened as text, in bytes (the README gives it): a larger one is refused
    // with a message before it is read, and the editor keeps what it holds. Beyond it, laying
    // out the text would take seconds and, far beyond it, gigabytes.
    static constexpr qint64 TextLimit = 2 * 1024 * 1024;
    static qint64 textLimit();                       // TextLimit, unless a test set another
    static void setTextLimitForTest(qint64 bytes);   // 0 gives TextLimit back
    void FolderPop_Change();
    void UpBevel_Action();               // back to the working copy's root folder
    QImage addIconToFile(const QString& f);
    bool FileBox_CellClick(int row, int column, int x, int y);
    void BevelButton1_Action();          // adds a folder, named by the user, to the working copy
    void BevelButton2_Action();          // copies a file the user chooses into the shown folder
    void BevelButton3_Action();          // adds a new empty file, named by the user, to the shown folder
    void DeleteButton_Action();          // moves the selected entry to the Trash
    void SaveFileButton_Action();        // writes the editor's text to the file named in FileNameText
    bool Editfield1_KeyDown(const QString& key);   // a key in the editor: shows "Please Save"

    // --- toolbar (MainToolbar.cpp) ---
    void HideToolbarMethod(bool hidden, int delta);
    void ToolbarControl_Open();
    void ToolbarControl_ToolbarHidden(bool hidden, int delta);
    int ESToolbarButton1_GetSubWidth();  // the width left to the toolbar's flexible space
    void Event_Resized();
    void TCLoadAppleButton_Action();
    void TCSaveButton_Action();
    void TCSaveAsButton_Action();
    void TCWinWizButton_Action();
    void TCWinMgrButton_Action();
    void TCBackgroundMGR_Action();
    void TCPreviewButton_Action();
    void TCcreateButton_Action();
    void TCHelpButton_Action();

    // --- keyword sets, colouring, find and replace (MainFind.cpp) ---
    void SetSyntaxWords(int kind);
    void ColorizeThread1_Run();
    void Find(const QString& findText, const QString& replaceText, int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Drops: the window takes a folder or a picture (as a copy, changing nothing) and refuses
    // other files; its fields take text from elsewhere as a copy, never files (eventFilter).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createToolbar();        // MainToolbar.cpp: the bar and its items
    void layOutToolbar();        // MainToolbar.cpp: the bar laid out for view 0 (window's Open)
    void createFileColumn();
    void createWorkArea();
    void createOptionsForm(QWidget* page);
    void giveEditorItsFont();
    QWidget* page(int index) const;
    void watchDropsOnFields(QWidget* root);   // every field below root that takes drops, through eventFilter

    bool quitRequested_ = false;
    bool opened_ = false;
    bool forwardingDrop_ = false;   // a field is being given a drag as a copy (eventFilter)
};
