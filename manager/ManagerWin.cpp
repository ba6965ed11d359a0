#include "ManagerWin.h"

#include "BundleMoves.h"
#include "WidgetState.h"

#include "kit/WindowKeys.h"
#include "kit/Controls.h"
#include "kit/EdgeLocks.h"
#include "kit/Guarded.h"
#include "kit/Libraries.h"
#include "kit/Required.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/OpenWith.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QSize kDesignSize(578, 542);

// A control of the window: its name, its place and the system font at 12 points (the original's
// points at 72 dots an inch: pixels).
template <class T>
T* make(T* widget, const char* name, const QRect& rect, bool twelvePoint = true)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    if (twelvePoint) {
        QFont font = widget->font();
        font.setPixelSize(12);
        widget->setFont(font);
    }
    return widget;
}

// No push button of the window is its default button.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, const QRect& rect,
                    const QString& helpTag = {})
{
    auto* push = make(new QPushButton(caption, parent), name, rect);
    push->setAutoDefault(false);
    push->setDefault(false);
    if (!helpTag.isEmpty())
        push->setToolTip(helpTag);
    return push;
}

const QString kChangeFailed = QStringLiteral("Error in managerwin.ChangeButton");
const QString kListingFailed = QStringLiteral("error in loadlibrary in ManagerWin");

} // namespace

ManagerWin::ManagerWin()
{
    setObjectName(QStringLiteral("ManagerWin"));
    setWindowTitle(QStringLiteral("Widget Manager"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kDesignSize);

    make(new QLabel(QStringLiteral("Library"), this), "StaticText6", {22, 14, 74, 20});
    auto* popup = make(new QComboBox(this), "PopupMenu1", {100, 14, 458, 20});
    popup->addItems({QStringLiteral("Personal Widget Library (your widgets and 3rd party widgets)"),
                     QStringLiteral("Personal Sandbox (your widgets and 3rd party widgets)"),
                     QStringLiteral("Apple Widget Library (Apple widgets)")});
    popup->setCurrentIndex(PersonalWidgets);

    list_ = make(new Listbox(this, 4), "LibraryBox", {20, 55, 538, 318});
    list_->setHeaderHidden(false);
    list_->setHeaderLabels({QStringLiteral("Widget Name"), QStringLiteral("Modified Date"),
                            QStringLiteral("Enabled"), QStringLiteral("Path")});
    list_->setColumnHidden(1, false);
    list_->setColumnHidden(2, false);
    // 40 %, 40 % and the rest; the Path column has no width on screen. Nothing is resized by hand.
    QHeaderView* header = list_->header();
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    const int inside = list_->width() - 2 * list_->frameWidth();
    list_->setColumnWidth(0, inside * 40 / 100);
    list_->setColumnWidth(1, inside * 40 / 100);
    list_->CellClick = [this](int row, int column, int x, int y) { return LibraryBox_CellClick(row, column, x, y); };

    auto* group = make(new QGroupBox(QStringLiteral("Individual Widget Properties"), this), "GroupBox1",
                       {20, 380, 538, 115});
    // The group's controls, placed in window coordinates.
    const QPoint g = group->pos();
    auto inGroup = [g](int left, int top, int width, int height) { return QRect(left - g.x(), top - g.y(), width, height); };
    make(new QLabel(QStringLiteral("Name:"), group), "StaticText1", inGroup(29, 410, 100, 20));
    make(new QLabel(QStringLiteral("Modified Date:"), group), "StaticText2", inGroup(29, 434, 100, 20));
    make(new QLabel(QStringLiteral("Enabled:"), group), "StaticText3", inGroup(29, 459, 100, 20));
    // The highlighted row's name and date (none yet): an entry's name is shown as it is, never
    // read as markup.
    make(new QLabel(group), "Nametext", inGroup(141, 410, 200, 20))->setTextFormat(Qt::PlainText);
    make(new QLabel(group), "modDateText", inGroup(141, 434, 200, 20))->setTextFormat(Qt::PlainText);
    auto* enable = make(new QCheckBox(QStringLiteral("Enabled"), group), "EnableBox", inGroup(141, 466, 200, 22));
    auto* rename = button(group, QStringLiteral("Rename"), "PushButton1", inGroup(385, 410, 69, 20),
                          QStringLiteral("Rename the widgets"));
    auto* save = button(group, QStringLiteral("Save As"), "SaveButton", inGroup(385, 442, 69, 20),
                        QStringLiteral("Save the widget as a new widget"));
    auto* show = button(group, QStringLiteral("Show"), "ShowButton", inGroup(473, 442, 69, 20),
                        QStringLiteral("Show the widget in the finder"));

    // The Dashboard row follows the bottom edge; its buttons the right edge too.
    auto* dashboard = make(new QLabel(QStringLiteral("Enable or Disable dashboard (all widgets)"), this), "StaticText4",
                           {22, 513, 356, 20}, false);
    auto* on = button(this, QStringLiteral("Enable"), "PushButton2", {390, 513, 69, 20});
    auto* off = button(this, QStringLiteral("Disable"), "PushButton3", {479, 513, 69, 20});
    EdgeLocks::lock(dashboard, EdgeLocks::Left | EdgeLocks::Bottom, kDesignSize);
    EdgeLocks::lock(on, EdgeLocks::Right | EdgeLocks::Bottom, kDesignSize);
    EdgeLocks::lock(off, EdgeLocks::Right | EdgeLocks::Bottom, kDesignSize);

    connect(popup, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { LibraryBox_Change(); });
    // clicked, not toggled: a row's state shown in the box renames nothing.
    connect(enable, &QCheckBox::clicked, this, [this] { EnableBox_Action(); });
    connect(rename, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(show, &QPushButton::clicked, this, [this] { ShowButton_Action(); });
    connect(on, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(off, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    Event_Open();
    fitTexts(this);
}

QString ManagerWin::libraryFolder(int n)
{
    switch (n) {
    case PersonalWidgets: return Libraries::personalWidgets();
    case PersonalSandbox: return Libraries::personalSandbox();
    case AppleWidgets: return Libraries::appleWidgets();
    default: throw PlatformFailure(QStringLiteral("No library number %1").arg(n));
    }
}

int ManagerWin::chosenLibrary() const
{
    return required<QComboBox>(this, "PopupMenu1")->currentIndex();
}

void ManagerWin::loadLibrary(int n)
{
    guarded(kListingFailed, [&] {
        // Emptied first: a library that cannot be listed shows no row of the one listed before,
        // and nothing is left for the buttons to act on.
        unlist();
        const QString apple = Libraries::appleWidgets();
        QString folder;
        switch (n) {
        case PersonalWidgets: folder = Libraries::personalWidgets(); break;
        case PersonalSandbox: folder = Libraries::personalSandbox(); break;
        case AppleWidgets: folder = apple; break;
        default: break;
        }
        if (folder.isEmpty())
            throw NilObjectFailure(QStringLiteral("no folder for library %1").arg(n));
        listFolder(n, folder);
    });
}

void ManagerWin::unlist()
{
    listedLibrary_ = -1;
    listedFolder_.clear();
    list_->clear();
    showRow(-1);   // a list filled anew highlights nothing
}

void ManagerWin::listFolder(int n, const QString& folder)
{
    listedLibrary_ = n;
    listedFolder_ = folder;
    // Rows are added together (far quicker than one by one); those made before a failure
    // still reach the list.
    QList<QTreeWidgetItem*> rows;
    const auto addRows = qScopeGuard([&] { list_->addTopLevelItems(rows); });
    const QStringList paths = Entries::paths(folder);   // a missing folder lists nothing
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        const QString name = Files::name(path);
        const QDateTime modified = Files::modified(path);
        if (!modified.isValid())
            throw PlatformFailure(QStringLiteral("No date for \"%1\"").arg(path));
        rows.append(new QTreeWidgetItem(QStringList{name, modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                    WidgetState::stateText(name), path}));
    }
}

int ManagerWin::rowOf(const QString& path) const
{
    if (path.isEmpty() || listedFolder_.isEmpty() || !Files::samePlace(Files::parent(path), listedFolder_))
        return -1;
    const QString name = Files::name(path);
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        if (list_->cell(row, 0) == name)
            return row;
    }
    return -1;
}

void ManagerWin::readBack(const QString& made, const QString& actedOn)
{
    // Emptying the list turns the box, Rename and Save As off one after the other, and the focus
    // moves on from each (to Show in the end). The control that made the change takes it back
    // when it is on again, a row being highlighted; else the list has it, never a button the
    // user did not choose.
    QWidget* const changer = focusWidget();
    guarded(kListingFailed, [&] {
        const int n = listedLibrary_;
        const QString folder = listedFolder_;
        unlist();
        if (n < 0)
            return;
        listFolder(n, folder);
        int row = rowOf(made);
        if (row < 0)
            row = rowOf(actedOn);
        if (row < 0)
            return;
        list_->setListIndex(row);   // shown by the selection's change
        list_->scrollToItem(list_->topLevelItem(row));
    });
    const bool back = changer && changer->isEnabled() && list_->ListIndex() >= 0;
    (back ? changer : list_)->setFocus(Qt::OtherFocusReason);
}

void ManagerWin::Event_Open()
{
    guarded(QStringLiteral("Error in managerwin.open"), [&] { loadLibrary(PersonalWidgets); });
}

bool ManagerWin::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

// Keys the focused control leaves alone (Command-W among them) come here.
void ManagerWin::keyPressEvent(QKeyEvent* event)
{
    Event_KeyDown(WindowKeys::keyText(event), WindowKeys::commandHeld(event));
    QWidget::keyPressEvent(event);
}

void ManagerWin::PopupMenu1_Change()
{
    guarded(QStringLiteral("Error in managerwin.popupmenu1"), [&] {
        loadLibrary(chosenLibrary());
        showRow(list_->ListIndex());   // the box follows the library chosen, listed or not
    });
}

void ManagerWin::showRow(int row)
{
    const bool shown = row >= 0 && row < list_->topLevelItemCount();
    required<QLabel>(this, "Nametext")->setText(shown ? list_->cell(row, 0) : QString());
    required<QLabel>(this, "modDateText")->setText(shown ? list_->cell(row, 1) : QString());
    // Shows the state only: setChecked does not run the box's action.
    auto* box = required<QCheckBox>(this, "EnableBox");
    box->setChecked(shown && list_->cell(row, 2) == QLatin1String("Enabled"));
    box->setEnabled(shown && chosenLibrary() < AppleWidgets);
    required<QPushButton>(this, "PushButton1")->setEnabled(shown);
    required<QPushButton>(this, "SaveButton")->setEnabled(shown && listedLibrary_ >= 0 && listedLibrary_ < AppleWidgets);
}

bool ManagerWin::LibraryBox_CellClick(int row, int, int, int)
{
    guarded(QStringLiteral("Error in managerwin.librarybox.cellclick"), [&] {
        if (row >= 0)
            showRow(row);
    });
    return false;
}

// The group always shows the highlighted row, however it came to be highlighted (a click of any
// button, the keys, a drag with the button held, a change read back), and nothing while no row
// is: Rename, Save As and the box act on the widget the user sees chosen, never on one shown
// earlier. A library listed anew, or a Ctrl+click on the highlighted row, leaves none.
void ManagerWin::LibraryBox_Change()
{
    guarded(QStringLiteral("Error in managerwin.librarybox.cellclick"), [&] { showRow(list_->ListIndex()); });
}

// The buttons are off while no row is highlighted.
int ManagerWin::highlightedRow() const
{
    const int row = list_->ListIndex();
    if (row < 0)
        throw NilObjectFailure(QStringLiteral("no row selected"));
    return row;
}

void ManagerWin::changeEntry(bool copy)
{
    guarded(kChangeFailed, [&] {
        // The highlighted row's entry, taken before the dialog is shown.
        const int row = highlightedRow();
        const QString name = list_->cell(row, 0);
        const QString source = list_->cell(row, 3);
        FileRequest request;
        request.startFolder = Libraries::personalWidgets();
        request.prompt = QStringLiteral("Enter your new widget Name (make sure it ends with .wdgt");
        request.defaultName = QLatin1Char('1') + name;
        request.title = QStringLiteral("Save your Widget");
        request.offerReplace = false;   // a name that is taken is refused below, never replaced
        request.isDocument = WidgetState::isBundleName;   // a bundle is answered by its name, never entered
        const QString target = Dialogs::saveFile(request);
        if (target.isEmpty())
            return;
        // Never replaces or merges into what is there (BundleMoves checks before changing anything).
        // A failure leaves the list as it is, the row still highlighted and shown.
        if (copy)
            BundleMoves::copy(source, target);
        else
            BundleMoves::move(source, target);
        readBack(target, source);
    });
}

void ManagerWin::SaveButton_Action() { changeEntry(true); }

void ManagerWin::PushButton1_Action() { changeEntry(false); }

void ManagerWin::ShowButton_Action()
{
    guarded(QStringLiteral("Error in managerwin.ShowButton"), [&] {
        const QString folder = libraryFolder(chosenLibrary());
        if (folder.isEmpty() || !Libraries::isFolder(folder))
            throw PlatformFailure(QStringLiteral("The library \"%1\" is not there").arg(folder));
        OpenWith::folder(folder);
    });
}

void ManagerWin::EnableBox_Action()
{
    guarded(QStringLiteral("Error in managerwin.enablebox"), [&] {
        const int n = chosenLibrary();
        if (n != PersonalWidgets && n != PersonalSandbox)
            return;
        const QString folder = libraryFolder(n);
        // The highlighted row's entry, never a name shown earlier.
        const int row = highlightedRow();
        const QString oldName = list_->cell(row, 0);
        const bool enable = required<QCheckBox>(this, "EnableBox")->isChecked();
        const bool endsInOne = oldName.endsWith(QLatin1Char('1'));
        QString newName = oldName;
        if (enable == endsInOne) {
            newName = enable ? WidgetState::enabledName(oldName) : WidgetState::disabledName(oldName);
            try {
                // Never replaces: an entry of the new name stays as it is.
                Files::rename(Files::child(folder, oldName), Files::child(folder, newName));
            } catch (const PlatformFailure& failure) {
                // Nothing was renamed: the row stays highlighted, and the group shows it as it is.
                showRow(row);
                Dialogs::message(QStringLiteral("Error code: %1 %2").arg(failure.code()).arg(Files::errorText(failure.code())));
                return;
            }
        }
        readBack(Files::child(folder, newName), Files::child(folder, oldName));
    });
}

void ManagerWin::switchDashboard(const QString& command, const QString& success)
{
    // No catch-all: a runner that cannot run (or a shell that crashes) is the application's
    // unhandled failure, never a status.
    const int status = Command::run(command);
    if (status != 0) {
        Dialogs::message(QStringLiteral("Error code: %1").arg(status));
        return;
    }
    Dialogs::message(success);
    Command::run(QStringLiteral("killall Dock "));
}

void ManagerWin::PushButton2_Action()
{
    switchDashboard(QStringLiteral("defaults write com.apple.dashboard mcx-disabled -boolean NO "),
                    QStringLiteral("Dashboard enabled, now to restart the dock"));
}

void ManagerWin::PushButton3_Action()
{
    switchDashboard(QStringLiteral("defaults write com.apple.dashboard mcx-disabled -boolean YES"),
                    QStringLiteral("Dashboard disabled, now to restart the dock"));
}
