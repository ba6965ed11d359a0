#pragma once
// The widget wizard: twelve pages (the page panel TabPanel1) leading to a new widget bundle,
// which the basic (page 3), intermediate (page 7) or advanced (page 11) Create writes into the
// Personal Widget Library and opens in the editor. The window keeps no model apart from its
// controls: the texts of its fields are what a Create writes. The texts and the bundle writer
// are plain functions (WidgetBundle.h) over a record of the fields; the window builds that
// record from its controls, calls them and puts the changed fields back.
#include "kit/Instance.h"
#include "kit/Required.h"
#include "wizard/WidgetBundle.h"

#include <QString>
#include <QWidget>

class QKeyEvent;
class QPushButton;
class WizardTextField;

class WidgetWizardWin : public QWidget, public ImplicitInstance<WidgetWizardWin> {
    Q_OBJECT
public:
    WidgetWizardWin();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    static constexpr int kPageCount = 12;

    // --- properties ---
    QString NewWidget;    // the bundle folder the last Create began; empty is none
    QString WidgetName;   // the name of the style sheet and script the main HTML refers to

    // --- control handlers (navigation and Create, WidgetWizardWin.cpp) ---
    void nextbutton_Action();
    void fDisplayName_LostFocus();
    void fDisplayName_TextChange();
    void CompanyText_TextChange();
    void PushButton3_Action();    // "Apple Design Notes"
    void Backbutton_Action();
    void PushButton4_Action();    // basic Create
    void PushButton1_Action();    // Close
    void FrontHTMLField_LostFocus();
    void BackHTMLField_LostFocus();
    void PushButton5_Action();    // intermediate Create

    // --- image choice (WidgetWizardWinImages.cpp) ---
    void PushButton6_Action();    // front picture
    void PushButton9_Action();    // back picture
    void PushButton2_Action();    // icon
    void PushButton10_Action();   // the background maker

    // --- window event ---
    void Event_Open();

    // --- operations over the fields (each a plain function of WidgetBundle) ---
    void UpdateWindow();
    QString CreatepListText() const;
    // Answers Refused when the name was refused before anything was written (no field changed).
    WidgetBundle::Created CreateNewWidget();
    void GetFrontHtml();
    void SetFrontHtml();
    void GetBackHtml();
    void SetBackHtml();
    void ApplyWidgetName();

    int page() const;   // the value of TabPanel1, 0 to 11

    // The fields as a record, and back: only fields whose text differs are set.
    WizardFields fields() const;
    void setFields(const WizardFields& fields);

    // The platform vendor's Dashboard tutorial, opened by "Apple Design Notes".
    static QString designNotesAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs one of the bundle's section operations on the fields; shows them when it changed them.
    void onFields(bool (*operation)(WizardFields&));
    // WidgetWizardWinPages.cpp: the pages and their controls.
    void createControls();
    QWidget* pageWidget(int index) const;
    void setPage(int index);
    void fillPropertyList();
    // What leaving the current page forwards (Next) or backwards (Back) does first.
    void runSteps(bool forward);
    // Create: the window's part around the bundle writer (the basic Create stores the front
    // section first). Answers false when the Create was refused: the window is then as the user
    // left it, and stays.
    bool runCreate(bool storeFront);
    void choosePicture(const char* field, const QString& title);

    QString lastPlistText_;   // the property-list text last filled in
};
