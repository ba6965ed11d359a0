// The main window's toolbar: the bar and its items, their set-up, the commands behind the
// buttons, the flexible space's width, and keeping the bar as wide as the window.
#include "Main.h"
#include "kit/EdgeLocks.h"

#include "LoadWidgetWindow.h"

#include "kit/Guarded.h"
#include "kit/Pictures.h"
#include "manager/ManagerWin.h"
#include "services/HelpWin.h"
#include "wizard/BackGroundWin.h"
#include "wizard/WidgetWizardWin.h"

#include "platform/ESToolbarButton.h"
#include "platform/ESToolbarController.h"
#include "platform/ESToolbarEndcap.h"
#include "platform/ESToolbarFlexibleSpace.h"
#include "platform/Failure.h"
#include "platform/Modal.h"

#include <functional>
#include <vector>

namespace {
// Design places, in the coordinates of the window's content area.
const QRect kBarDesign(7, 1, 790, 59);
const QRect kEndCapDesign(773, 4, 16, 42);
const QRect kFlexibleSpaceDesign(621, 1, 74, 52);

struct ToolbarButtonRow {
    const char* name;
    QRect design;
    int itemIndex;
    PicturePtr (*icon)();
    PicturePtr (*mask)();
    const char* caption;
    const char* helpTag;
    bool enable;                // set Enabled again after the set-up
    const char* openMessage;
    void (Main::*action)();
};

// The buttons in the order they are created; itemIndex gives their order in the bar.
const ToolbarButtonRow kButtons[] = {
    {"TCLoadAppleButton", {15, 4, 65, 40}, 1, BARfolderWidget, BARfolderWidget1, "Load Widget", "Load Widget", true,
     "error in TCNewButton.open", &Main::TCLoadAppleButton_Action},
    {"TCSaveButton", {92, 4, 65, 40}, 2, BARsaveWidget, BARsaveWidget1, "Save Widget", "Save Widget", true,
     "error in TCLoadButton.open", &Main::TCSaveButton_Action},
    {"TCSaveAsButton", {169, 4, 65, 40}, 3, BARsaveWidget, BARsaveWidget1, "Save Widget As",
     "Save Widget As New Name in SandBox", false, "error in TCOptionsButton.open", &Main::TCSaveAsButton_Action},
    {"TCWinMgrButton", {308, 4, 65, 40}, 5, BARfinderWidget, BARfinderWidget1, "Widget Manager", "Widget Manager",
     false, "error in TCConfigButton.open", &Main::TCWinMgrButton_Action},
    {"TCPreviewButton", {467, 4, 65, 40}, 7, BARsafari, BARsafari1, "Preview", "Preview your Widget", false,
     "error in TCHelpButton.open", &Main::TCPreviewButton_Action},
    {"TCWinWizButton", {237, 4, 65, 40}, 4, BARwidetwizard, BARwidetwizard1, "Widget Wizard", "Widget Wizard", false,
     "error in TCConfigButton.open", &Main::TCWinWizButton_Action},
    {"TCcreateButton", {544, 4, 65, 40}, 8, BARWidgetHammar, BARWidgetHammar1, "Build & Preview",
     "Save, Build & Preview widget in dashboard", false, "error in TCConfigButton.open", &Main::TCcreateButton_Action},
    {"TCHelpButton", {704, 1, 65, 40}, 10, BARhelp, BARhelp1, "Help", "Help", false, "error in TCHelpButton.open",
     &Main::TCHelpButton_Action},
    {"TCBackgroundMGR", {390, 9, 65, 40}, 6, BARwidetBackgroundWizard, BARwidetBackgroundWizard, "Background Maker",
     "Background Maker", false, "error in TCConfigButton.open", &Main::TCBackgroundMGR_Action},
};

template <class W>
W* inBar(W* item, const char* name, ESToolbarController* bar, const QRect& windowRect)
{
    item->setObjectName(QString::fromLatin1(name));
    item->setGeometry(windowRect.translated(-bar->pos()));
    return item;
}

// A button's Open: its place in the bar, then its set-up.
void TCButton_Open(ESToolbarButton* button, const ToolbarButtonRow& row)
{
    guarded(QString::fromLatin1(row.openMessage), [&] {
        button->itemIndex = row.itemIndex;
        button->SetupButton(row.itemIndex, row.icon(), row.mask(), QString::fromUtf8(row.caption),
            QString::fromUtf8(row.helpTag));
        if (row.enable)
            button->setEnabled(true);
    });
}

ESToolbarController* toolbarOf(const Main* window) { return window->required<ESToolbarController>("ToolbarControl"); }

// The window's width: that of its content area, where the controls stand.
int windowWidth(const Main* window)
{
    QWidget* content = window->centralWidget();
    return content ? content->width() : window->width();
}
}

void Main::createToolbar()
{
    QWidget* content = centralWidget();
    auto* bar = new ESToolbarController(content);
    bar->setObjectName(QStringLiteral("ToolbarControl"));
    bar->setGeometry(kBarDesign);
    connect(bar, &ESToolbarController::ToolbarHidden, this,
        [this](bool hidden, int delta) { ToolbarControl_ToolbarHidden(hidden, delta); });

    // The items, in the order the window creates them; each is a child of the bar. Their Open
    // events run after the bar's, in the same order.
    std::vector<std::function<void()>> opens;
    auto addButton = [&](const ToolbarButtonRow& row) {
        auto* button = inBar(new ESToolbarButton(bar), row.name, bar, row.design);
        connect(button, &ESToolbarButton::Action, this, [this, action = row.action] { (this->*action)(); });
        opens.push_back([button, &row] { TCButton_Open(button, row); });
    };
    addButton(kButtons[0]);
    inBar(new ESToolbarEndcap(bar), "TCEndCap", bar, kEndCapDesign);
    for (int i = 1; i <= 4; ++i)
        addButton(kButtons[i]);
    auto* space = inBar(new ESToolbarFlexibleSpace(bar), "ESToolbarButton1", bar, kFlexibleSpaceDesign);
    space->GetSubWidth = [this] { return ESToolbarButton1_GetSubWidth(); };
    opens.push_back([space] { guarded(QStringLiteral("error in ESToolbarButton1.open"), [space] { space->itemIndex = 9; }); });
    for (int i = 5; i < int(std::size(kButtons)); ++i)
        addButton(kButtons[i]);

    // The window's Open lays the bar out once every item has its place.
    ToolbarControl_Open();
    for (const auto& open : opens)
        open();
}

void Main::ToolbarControl_Open()
{
    guarded(QStringLiteral("error in ToolbarControl.open"), [this] {
        ESToolbarController* bar = toolbarOf(this);
        bar->move(0, bar->y());
        bar->resize(windowWidth(this), bar->height());
        bar->setShowCM(false);
    });
}

void Main::layOutToolbar() { toolbarOf(this)->InitWithView(0); }

int Main::ESToolbarButton1_GetSubWidth()
{
    int answer = 0;
    guarded(QStringLiteral("error in ESToolbarButton1.GetSubWidth"), [this, &answer] {
        auto* manager = required<ESToolbarButton>("TCWinMgrButton");
        auto* endCap = required<ESToolbarEndcap>("TCEndCap");
        if (!centralWidget())
            throw NilObjectFailure(QStringLiteral("content area"));
        const int right = manager->mapTo(centralWidget(), QPoint(0, 0)).x() + manager->width();
        const int room = windowWidth(this) - (manager->width() + endCap->width());
        answer = room - right;
    });
    return answer;
}

void Main::Event_Resized()
{
    // The bar follows the window's width; its left and height stay. Every other control
    // follows the window by its locked edges.
    guarded(QStringLiteral("error in main.resized"), [this] {
        ESToolbarController* bar = toolbarOf(this);
        bar->resize(windowWidth(this), bar->height());
        update();
        bar->Resized();
        bar->update();
    });
}

void Main::HideToolbarMethod(bool hidden, int delta)
{
    guarded(QStringLiteral("error in main.hideToolbarMethod"), [this, hidden, delta] {
        QWidget* content = centralWidget();
        if (!content)
            throw NilObjectFailure(QStringLiteral("content area"));
        // The controls of the content area; those inside the page panel travel with it. The
        // count is read again at each step.
        for (int i = 0; i < content->children().size(); ++i) {
            auto* control = qobject_cast<QWidget*>(content->children().at(i));
            if (!control || control->isWindow() || qobject_cast<ESToolbarController*>(control)
                || qobject_cast<ESToolbarItem*>(control))
                continue;
            EdgeLocks::move(control, QPoint(0, hidden ? -delta : delta));
        }
    });
}

void Main::ToolbarControl_ToolbarHidden(bool hidden, int delta) { HideToolbarMethod(hidden, delta); }

void Main::TCLoadAppleButton_Action()
{
    guarded(QStringLiteral("error in TCNewButton.action"), [this] {
        Modal::run(LoadWidgetWindow::instance(), this);
        LoadWidget(NewWidgetItem);
    });
}

void Main::TCSaveButton_Action()
{
    guarded(QStringLiteral("error in tcsavebutton.action"), [this] { SaveWidget(); });
}

void Main::TCSaveAsButton_Action()
{
    guarded(QStringLiteral("error in TCOptionsButton.action"), [this] { SaveWidgetAs(); });
}

void Main::TCWinWizButton_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { WidgetWizardWin::instance()->Show(); });
}

void Main::TCWinMgrButton_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { ManagerWin::instance()->Show(); });
}

void Main::TCBackgroundMGR_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [] { BackGroundWin::instance()->Show(); });
}

void Main::TCPreviewButton_Action()
{
    guarded(QStringLiteral("Error in PreviewButton"), [this] { PreviewWidget(); });
}

void Main::TCcreateButton_Action()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [this] { BuildAndPreview(); });
}

void Main::TCHelpButton_Action()
{
    guarded(QStringLiteral("Error in PreviewButton"), [] { HelpWin::instance()->Show(); });
}
