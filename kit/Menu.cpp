/*
 * Builds the program's menus from a data table and keeps their items' enabled states current. The
 * constructor turns each row of layout() into a QMenu whose actions carry the item names, and
 * attachTo() puts those same menus into a window's bar. A chosen item goes to
 * MenuHandlers::dispatch() and, when nothing is bound, may fall back to TextFieldCommands; Quit
 * goes straight to the application. Opening a menu runs refresh(), which sets the base state
 * before the front window adds to it.
 */
#include "Menu.h"

#include "AppCore.h"
#include "MenuHandlers.h"
#include "TextFieldCommands.h"
#include "platform/Failure.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
// A QPointer turns null when the Menu is destroyed, by release() or otherwise, so instance() never
// hands out a dangling pointer.
QPointer<Menu>& slot()
{
    static QPointer<Menu> menu;
    return menu;
}
}

// Each row gives name, text, shortcut, autoEnable and kind. The outer order must match titles()
// and titleNames(), since buildMenu() uses one index for all three. Names are the keys for
// handlers and item(), so renaming one cuts it off from whatever is bound to the old name.
const QList<QList<MenuItemSpec>>& Menu::layout()
{
    using K = MenuItemSpec::Kind;
    // "Cmd" is Ctrl here; the second modifier of "Build and Preview" is Shift; "&" marks a mnemonic.
    static const QList<QList<MenuItemSpec>> bar = {
        {
            {"FileLoadWidget", "Open Widget", "Ctrl+O", true, K::Item},
            {"UntitledMenu10", "-", "", true, K::Item},
            {"FileSaveWidget", "Save Widget", "Ctrl+S", true, K::Item},
            {"FileSaveWidgetAs", "Save Widget As", "", true, K::Item},
            {"FilePreview", "Preview", "Ctrl+P", true, K::Item},
            {"FileBuildandPreview", "Build and Preview", "Ctrl+Shift+B", true, K::Item},
            {"UntitledMenu9", "-", "", true, K::Item},
            {"FileWidgetWizard", "Widget Wizard", "", true, K::Item},
            {"FileWidgetManager", "Widget Manager", "Ctrl+M", true, K::Item},
            {"UntitledMenu8", "-", "", true, K::Item},
            {"FileQuit", "Quit", "Ctrl+Q", true, K::Quit},
        },
        {
            {"EditUndo", "Undo", "Ctrl+Z", false, K::Item},
            {"UntitledMenu6", "-", "", false, K::Item},
            {"EditCut", "Cut", "Ctrl+X", false, K::Item},
            {"EditCopy", "&Copy", "Ctrl+C", false, K::Item},
            {"EditPaste", "Paste", "Ctrl+V", false, K::Item},
            {"EditClear", "Clear", "", false, K::Item},
            {"UntitledMenu5", "-", "", true, K::Item},
            {"EditFind", "Find...", "Ctrl+F", false, K::Item},
            {"EditReplace", "Replace...", "Ctrl+H", false, K::Item},
            {"UntitledMenu4", "-", "", true, K::Item},
            {"EditSelectAll", "Select All", "Ctrl+A", false, K::Item},
        },
        {
            {"OrvaneHome", "&Visit us Online", "", true, K::Item},
            {"OrvaneSupport", "&Online Support", "", true, K::Item},
            {"OrvaneDownloads", "&Updates and Downloads", "", true, K::Item},
            {"OrvaneDesignOnlineTutorial", "Online Tutorial", "", true, K::Item},
        },
        {
            {"HelpBuiltinHelp", "Help", "Ctrl+?", true, K::Item},
            {"UntitledMenu2", "-", "", true, K::Item},
            {"HelpRequestnewfeature", "Request new feature", "", true, K::Item},
            {"HelpSendComment", "Send Comment", "", true, K::Item},
            {"HelpSendbugreport", "Send bug report", "", true, K::Item},
            {"UntitledMenu1", "-", "", true, K::Item},
            {"HelpCheckforupdates", "Check for updates", "", true, K::Item},
            {"AppleAbout", "&About Quillbox Manager...", "", true, K::About},
        },
    };
    return bar;
}

// Index 2, for example, is the menu titled "Orvane Design" whose object name is "Orvane".
QStringList Menu::titles() { return {"File", "Edit", "Orvane Design", "Help"}; }
QStringList Menu::titleNames() { return {"UntitledMenu7", "UntitledMenu3", "Orvane", "UntitledMenu0"}; }

Menu* Menu::instance()
{
    if (!slot())
        slot() = new Menu;
    return slot().data();
}

// Deleting null does nothing, so a second call is harmless. A later instance() would build a fresh
// Menu with new actions; QAction pointers taken earlier are dead by then.
void Menu::release() { delete slot().data(); }

Menu::Menu()
{
    // buildMenu() appends to menus_, so the order of these calls is the order of the menus in the
    // bar and in allItems().
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

// The menus are made without a parent and QMenuBar::addMenu() takes no ownership, so they are
// deleted here, their actions with them.
Menu::~Menu() { qDeleteAll(menus_); }

void Menu::Untitled1() { buildMenu(0); }
void Menu::Untitled2() { buildMenu(1); }
void Menu::Untitled3() { buildMenu(2); }
void Menu::Untitled4() { buildMenu(3); }

void Menu::buildMenu(int index)
{
    auto* menu = new QMenu(titles().at(index));
    menu->setObjectName(titleNames().at(index));
    menu->menuAction()->setObjectName(titleNames().at(index));
    for (const MenuItemSpec& spec : layout().at(index)) {
        const QString name = QString::fromLatin1(spec.name);
        QAction* action = nullptr;
        // A text of "-" makes a separator; its shortcut and kind are ignored, but it still gets a
        // name and an enabled state below.
        if (QString::fromLatin1(spec.text) == "-") {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(QString::fromUtf8(spec.text));
            if (*spec.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
                // With application context the shortcut works whichever of the program's windows
                // is active.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (spec.kind == MenuItemSpec::Quit) {
                action->setMenuRole(QAction::QuitRole);
                // Queued, so the quit runs from the event loop after the menu's own handling of
                // the click has returned. This item does not pass through MenuHandlers.
                QObject::connect(action, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            } else {
                // NoRole overrides Qt's default, which on macOS guesses a role from the text and
                // may move the item to the application menu.
                action->setMenuRole(spec.kind == MenuItemSpec::About ? QAction::AboutRole : QAction::NoRole);
                QObject::connect(action, &QAction::triggered, action, [name] {
                    // A bound handler first; the standard editing items otherwise act on the focused field.
                    if (!MenuHandlers::dispatch(name) && TextFieldCommands::isEditItem(name))
                        TextFieldCommands::perform(name, QApplication::focusWidget());
                });
            }
        }
        action->setObjectName(name);
        // The state until the first refresh(): EditUndo starts disabled, FileLoadWidget enabled.
        action->setEnabled(spec.autoEnable);
        if (spec.autoEnable)
            autoEnabled_ << name;
    }
    // Before a menu opens its items are refreshed and the front window may enable its own.
    connect(menu, &QMenu::aboutToShow, this, &Menu::refresh);
    menus_ << menu;
}

// Compares names exactly, case included, unlike MenuHandlers. Separators can be found too.
QAction* Menu::item(const QString& name) const
{
    for (QMenu* menu : menus_)
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// Separators are included, as each is an action of its menu.
QList<QAction*> Menu::allItems() const
{
    QList<QAction*> items;
    for (QMenu* menu : menus_)
        items << menu->actions();
    return items;
}

bool Menu::autoEnable(const QString& name) const { return autoEnabled_.contains(name); }

void Menu::attachTo(QMenuBar* bar) const
{
    for (QMenu* menu : menus_)
        bar->addMenu(menu);
}

void Menu::refresh()
{
    // The base state is set first and the front window asked last; the other way round, this loop
    // would switch off again what the window had just enabled.
    const QWidget* focus = QApplication::focusWidget();
    for (QAction* action : allItems()) {
        const QString name = action->objectName();
        action->setEnabled(autoEnable(name) || (TextFieldCommands::isEditItem(name) && TextFieldCommands::enabled(name, focus)));
    }
    if (AppCore* app = AppCore::instance())
        app->enableFrontWindowMenuItems();
}

// Throws when the application object or its menu bar is not there. The action returned belongs to
// its menu, so callers must not delete it.
QAction* EditFind()
{
    AppCore* app = AppCore::instance();
    if (!app || !app->MenuBar)
        throw NilObjectFailure(QStringLiteral("no menu bar"));
    return app->MenuBar->item(QStringLiteral("EditFind"));
}

QAction* EditReplace()
{
    AppCore* app = AppCore::instance();
    if (!app || !app->MenuBar)
        throw NilObjectFailure(QStringLiteral("no menu bar"));
    return app->MenuBar->item(QStringLiteral("EditReplace"));
}
