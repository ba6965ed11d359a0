/*
 * Runs the wizard's window. The controls hold the texts: an operation reads them into a
 * WizardFields, lets a WidgetBundle function work on that record and writes the result back. The
 * name the main HTML currently refers to, the last bundle folder and the last filled property list
 * are kept in members beside them. Next and Back run the steps of the page being left before the
 * page changes, which keeps the section fields and the main HTML in agreement. The creates go
 * through runCreate, which renames the references first and restores the earlier state when the
 * create is refused.
 */
#include "WidgetWizardWin.h"

#include "WizardTextField.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"
#include "kit/WidgetEditor.h"

#include "platform/Files.h"
#include "platform/OpenWith.h"

#include "BuildSettings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

namespace {

// What a move away from a page does first, by direction: the front and back HTML fields are
// working copies of the main HTML's sections, loaded when their page is entered and stored
// when it is left; the property list is filled (when blank) on the way between pages 7 and 8.
enum class Step { GetFront, SetFront, GetBack, SetBack, FillPlist };
// A row's page is the zero-based index of the page being left. The step lists live as long as the
// tables below, so stepsFor may hand out a copy of the list object.
struct PageSteps {
    int page;
    std::initializer_list<Step> steps;
};
// Steps run in the order written. Leaving page 4 stores the edited front section first and then
// loads the back section for page 5.
const PageSteps kNextSteps[] = {
    {3, {Step::GetFront}},
    {4, {Step::SetFront, Step::GetBack}},
    {5, {Step::SetBack}},
    {7, {Step::FillPlist}},
};
// The way back mirrors the table above: leaving page 5 loads the front section for page 4 and
// stores the back one, each working on its own section.
const PageSteps kBackSteps[] = {
    {4, {Step::SetFront}},
    {5, {Step::GetFront, Step::SetBack}},
    {6, {Step::GetBack}},
    {8, {Step::FillPlist}},
};

template <size_t N>
std::initializer_list<Step> stepsFor(const PageSteps (&table)[N], int page)
{
    for (const PageSteps& row : table)
        if (row.page == page)
            return row.steps;
    // A page without a row has nothing to do, and the caller's loop runs over an empty list.
    return {};
}

// The test matters while the user types: each change of a name writes all fields back, and setting
// an unchanged text would move the cursor to the end and drop the selection.
void setLine(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void setTemplate(WizardTextField* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void setLabel(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

WidgetWizardWin::WidgetWizardWin()
{
    setObjectName(QStringLiteral("WidgetWizardWin"));
    setWindowTitle(QStringLiteral("Widget Wizard"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);
    // Must come first, since the connections below look the controls up by name.
    createControls();

    const auto onPush = [this](const char* name, void (WidgetWizardWin::*handler)()) {
        // The lambda takes no argument and so drops the checked state that clicked() sends. With
        // this window as context, the connection ends when the window does.
        connect(required<QPushButton>(this, name), &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onPush("nextbutton", &WidgetWizardWin::nextbutton_Action);
    onPush("Backbutton", &WidgetWizardWin::Backbutton_Action);
    onPush("PushButton1", &WidgetWizardWin::PushButton1_Action);
    onPush("PushButton3", &WidgetWizardWin::PushButton3_Action);
    onPush("PushButton4", &WidgetWizardWin::PushButton4_Action);
    onPush("PushButton5", &WidgetWizardWin::PushButton5_Action);
    onPush("PushButton6", &WidgetWizardWin::PushButton6_Action);
    onPush("PushButton9", &WidgetWizardWin::PushButton9_Action);
    onPush("PushButton2", &WidgetWizardWin::PushButton2_Action);
    onPush("PushButton10", &WidgetWizardWin::PushButton10_Action);
    connect(required<QLineEdit>(this, "fDisplayName"), &QLineEdit::textChanged, this, [this] { fDisplayName_TextChange(); });
    connect(required<QLineEdit>(this, "CompanyText"), &QLineEdit::textChanged, this, [this] { CompanyText_TextChange(); });
    // Focus lost: the display name through an event filter, the two HTML fields by their own signal.
    required<QLineEdit>(this, "fDisplayName")->installEventFilter(this);
    connect(required<WizardTextField>(this, "FrontHTMLField"), &WizardTextField::LostFocus, this,
        [this] { FrontHTMLField_LostFocus(); });
    connect(required<WizardTextField>(this, "BackHTMLField"), &WizardTextField::LostFocus, this,
        [this] { BackHTMLField_LostFocus(); });

    // Needs the controls with their initial texts in place. The texts are fitted after it, once
    // the derived labels have been set.
    Event_Open();
    fitTexts(this);
}

// --- window event ---

void WidgetWizardWin::Event_Open()
{
    // Must be the name the template's main HTML refers to, as the first rename searches for
    // exactly this one.
    WidgetName = QString::fromLatin1(WidgetBundle::InitialWidgetName);
    UpdateWindow();
}

bool WidgetWizardWin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched->objectName() == QLatin1String("fDisplayName"))
        fDisplayName_LostFocus();
    // The focus event is only observed and goes on to the field, which still has to handle its
    // loss of focus.
    return QWidget::eventFilter(watched, event);
}

void WidgetWizardWin::keyPressEvent(QKeyEvent* event)
{
    // Next is the window's default button: Return and Enter that no field took push it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        required<QPushButton>(this, "nextbutton")->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- fields ---

WizardFields WidgetWizardWin::fields() const
{
    WizardFields f;
    const auto line = [this](const char* name) { return required<QLineEdit>(this, name)->text(); };
    const auto templ = [this](const char* name) { return required<WizardTextField>(this, name)->text(); };
    const auto shown = [this](const char* name) { return required<QLabel>(this, name)->text(); };
    f.fDisplayName = line("fDisplayName");
    f.CompanyText = line("CompanyText");
    f.BundleIdentifiertext = shown("BundleIdentifiertext");
    f.BundleNameText = shown("BundleNameText");
    f.htmlpageNameText = shown("htmlpageNameText");
    f.CSSpageNameText = shown("CSSpageNameText");
    f.JSpageNameText = shown("JSpageNameText");
    f.fCloseAtX = line("fCloseAtX");
    f.fCloseAtY = line("fCloseAtY");
    f.fMainPLIST = templ("fMainPLIST");
    f.fMainHTML = templ("fMainHTML");
    f.fMainCSS = templ("fMainCSS");
    f.fMainJS = templ("fMainJS");
    f.FrontHTMLField = templ("FrontHTMLField");
    f.BackHTMLField = templ("BackHTMLField");
    f.fDefaultBackground = line("fDefaultBackground");
    f.fDefaultBackground1 = line("fDefaultBackground1");
    f.fDefaultIcon = line("fDefaultIcon");
    // These two have no control of their own. With them the record is complete enough to restore
    // by setFields, except for WidgetName, which runCreate saves separately.
    f.NewWidget = NewWidget;
    f.lastPlistText = lastPlistText_;
    return f;
}

void WidgetWizardWin::setFields(const WizardFields& f)
{
    const auto line = [this](const char* name, const QString& text) { setLine(required<QLineEdit>(this, name), text); };
    const auto templ = [this](const char* name, const QString& text) {
        setTemplate(required<WizardTextField>(this, name), text);
    };
    const auto shown = [this](const char* name, const QString& text) { setLabel(required<QLabel>(this, name), text); };
    // The labels first: a changed name's text-change handler then finds them already set.
    shown("BundleIdentifiertext", f.BundleIdentifiertext);
    shown("BundleNameText", f.BundleNameText);
    shown("htmlpageNameText", f.htmlpageNameText);
    shown("CSSpageNameText", f.CSSpageNameText);
    shown("JSpageNameText", f.JSpageNameText);
    // A changed name runs UpdateWindow within this call. That reads the controls further down with
    // their old texts and writes the same texts back, after which the remaining lines set the new
    // ones.
    line("fDisplayName", f.fDisplayName);
    line("CompanyText", f.CompanyText);
    line("fCloseAtX", f.fCloseAtX);
    line("fCloseAtY", f.fCloseAtY);
    templ("fMainPLIST", f.fMainPLIST);
    templ("fMainHTML", f.fMainHTML);
    templ("fMainCSS", f.fMainCSS);
    templ("fMainJS", f.fMainJS);
    templ("FrontHTMLField", f.FrontHTMLField);
    templ("BackHTMLField", f.BackHTMLField);
    line("fDefaultBackground", f.fDefaultBackground);
    line("fDefaultBackground1", f.fDefaultBackground1);
    line("fDefaultIcon", f.fDefaultIcon);
    // Set last, because an UpdateWindow started by the name fields above writes the old values
    // back into both members.
    NewWidget = f.NewWidget;
    lastPlistText_ = f.lastPlistText;
}

// --- operations over the fields ---

void WidgetWizardWin::UpdateWindow()
{
    // The record goes back with both names unchanged, so their text-change handlers do not fire
    // and this does not call itself again.
    WizardFields f = fields();
    WidgetBundle::UpdateWindow(f);
    setFields(f);
}

QString WidgetWizardWin::CreatepListText() const
{
    return WidgetBundle::CreatepListText(fields());
}

// The record is written back only when the operation answers true; after a false the controls are
// not touched.
void WidgetWizardWin::onFields(bool (*operation)(WizardFields&))
{
    WizardFields f = fields();
    if (operation(f))
        setFields(f);
}

void WidgetWizardWin::GetFrontHtml() { onFields(WidgetBundle::GetFrontHtml); }
void WidgetWizardWin::SetFrontHtml() { onFields(WidgetBundle::SetFrontHtml); }
void WidgetWizardWin::GetBackHtml() { onFields(WidgetBundle::GetBackHtml); }
void WidgetWizardWin::SetBackHtml() { onFields(WidgetBundle::SetBackHtml); }

void WidgetWizardWin::ApplyWidgetName()
{
    WizardFields f = fields();
    // Gives no answer, so the record is written back in any case; when nothing was renamed,
    // setFields finds equal texts and sets none. The member is passed by reference and follows the
    // rename.
    WidgetBundle::ApplyWidgetName(f, WidgetName);
    setFields(f);
}

void WidgetWizardWin::fillPropertyList() { onFields(WidgetBundle::fillPropertyList); }

WidgetBundle::Created WidgetWizardWin::CreateNewWidget()
{
    // The editor's implicit instance: the open one, or one made for the new bundle.
    WidgetEditor* editor = widgetEditor();
    WizardFields f = fields();
    // Without an editor the library is empty, which makes the create fail with its message, so the
    // code for a written bundle is not reached.
    const QString library = editor ? editor->personalWidgetLibrary() : QString();
    const WidgetBundle::Created created =
        WidgetBundle::CreateNewWidget(f, library, WidgetBundle::defaultSupportFolder());
    // Done for every outcome: a create that fails part way may already have filled the property
    // list and the picture paths and set NewWidget.
    setFields(f);
    if (created == WidgetBundle::Created::Written) {
        // The bundle is already complete here, so trouble with opening the folder or loading the
        // widget does not change the answer.
        guarded(QString::fromLatin1(WidgetBundle::CreateFailed), [&] {
            OpenWith::folder(Files::parent(f.NewWidget));
            editor->LoadWidget(f.NewWidget);   // written, so there is an editor
        });
    }
    return created;
}

// --- navigation ---

int WidgetWizardWin::page() const
{
    return required<QStackedWidget>(this, "TabPanel1")->currentIndex();
}

void WidgetWizardWin::setPage(int index)
{
    required<QStackedWidget>(this, "TabPanel1")->setCurrentIndex(index);
}

void WidgetWizardWin::runSteps(bool forward)
{
    // page() must still be the page being left, so this has to run before setPage.
    const auto steps = forward ? stepsFor(kNextSteps, page()) : stepsFor(kBackSteps, page());
    for (Step step : steps) {
        switch (step) {
        case Step::GetFront: GetFrontHtml(); break;
        case Step::SetFront: SetFrontHtml(); break;
        case Step::GetBack: GetBackHtml(); break;
        case Step::SetBack: SetBackHtml(); break;
        case Step::FillPlist: fillPropertyList(); break;
        }
    }
}

void WidgetWizardWin::nextbutton_Action()
{
    const int last = kPageCount - 1;
    if (page() == last) {
        // The advanced Create; the page stays.
        if (runCreate(false))
            close();
        return;
    }
    runSteps(true);
    setPage(page() + 1);
    auto* next = required<QPushButton>(this, "nextbutton");
    // Tested after the move, so the button reads "Create" as soon as the last page is shown.
    next->setText(page() == last ? QStringLiteral("Create") : QStringLiteral("Next"));
    fitTexts(this);
}

void WidgetWizardWin::Backbutton_Action()
{
    if (page() == 0)
        return;
    runSteps(false);
    setPage(page() - 1);
    // One page back from anywhere cannot be the last page, so no test is needed.
    required<QPushButton>(this, "nextbutton")->setText(QStringLiteral("Next"));
}

// The rename waits until a field loses focus, while the derived labels follow each change of the
// text. The main HTML is thus not rewritten for every letter typed.
void WidgetWizardWin::fDisplayName_LostFocus() { ApplyWidgetName(); }
void WidgetWizardWin::FrontHTMLField_LostFocus() { ApplyWidgetName(); }
void WidgetWizardWin::BackHTMLField_LostFocus() { ApplyWidgetName(); }
void WidgetWizardWin::fDisplayName_TextChange() { UpdateWindow(); }
void WidgetWizardWin::CompanyText_TextChange() { UpdateWindow(); }

// --- the three Creates, Close and the design notes ---

bool WidgetWizardWin::runCreate(bool storeFront)
{
    // Taken before the front section is stored and the rename runs, since both change the fields
    // that a refusal has to restore.
    const WizardFields before = fields();
    const QString nameBefore = WidgetName;
    // Must come before the rename, so that references inside the front text are renamed too.
    if (storeFront)
        SetFrontHtml();
    // Every Create renames first, so that the main HTML names the style sheet and the script
    // the bundle gets.
    ApplyWidgetName();
    // Only Refused leads to the restoring below. Written and Failed both answer true, and the
    // caller then closes or hides the window.
    if (CreateNewWidget() != WidgetBundle::Created::Refused)
        return true;
    // Refused before anything was written: the user changes the name and creates again, from
    // the fields as they were.
    setFields(before);
    // Goes back together with the main HTML in the restored fields; otherwise the next rename
    // would search for a name that is not there.
    WidgetName = nameBefore;
    return false;
}

// Stores the front field first, because this create can be pushed while the field holds edits that
// Next or Back has not yet stored.
void WidgetWizardWin::PushButton4_Action()
{
    if (runCreate(true))
        hide();
}

// Creates from the main HTML as it stands, without storing the front field. After a refusal the
// window stays open with its earlier texts.
void WidgetWizardWin::PushButton5_Action()
{
    if (runCreate(false))
        hide();
}

void WidgetWizardWin::PushButton1_Action()
{
    close();
}

QString WidgetWizardWin::designNotesAddress()
{
    return QString::fromUtf8(BuildSettings::DashboardTutorial);
}

void WidgetWizardWin::PushButton3_Action()
{
    OpenWith::url(QUrl(designNotesAddress()));
}
