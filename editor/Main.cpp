#include "Main.h"

#include "FindWindow.h"
#include "SyntaxColorField.h"

#include "kit/AppCore.h"
#include "kit/Libraries.h"
#include "kit/Controls.h"
#include "kit/EdgeLocks.h"
#include "kit/EditSelectAllField.h"
#include "kit/FileTypes.h"
#include "kit/Guarded.h"
#include "kit/Menu.h"
#include "kit/MenuHandlers.h"
#include "kit/Pictures.h"
#include "services/HelpWin.h"

#include "platform/Dialogs.h"
#include "platform/ESToolbarController.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {
const QSize kDesignSize(837, 650);
const QPoint kPanelOrigin(222, 101);
const QSize kPanelSize(612, 550);

// The drop types the window accepts, in order.
const QStringList kDropTypes = {"special/folder", "image/jpeg", "image/gif", "image/png", "image/tiff"};

template <class W>
W* place(W* control, const char* name, const QRect& rect) { return placeControl(control, name, rect); }

QToolButton* bevelButton(QWidget* parent, const char* name, const QRect& rect, const PicturePtr& icon,
    const QString& helpTag = {})
{
    auto* button = place(new QToolButton(parent), name, rect);
    if (icon)
        button->setIcon(iconWithMask(icon, nullptr));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(false);
    if (!helpTag.isEmpty())
        button->setToolTip(helpTag);
    return button;
}
}

Main::Main()
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Quillbox X by Orvane Design"));
    createControls();
    watchDropsOnFields(this);
    AddMenuHandlers();
    fitTexts(this);
}

Main::~Main() = default;

QWidget* Main::page(int index) const
{
    auto* panel = control<QStackedWidget>("PagePanel1");
    return panel ? panel->widget(index) : nullptr;
}

void Main::createControls()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("MainContent"));
    content->resize(kDesignSize);
    setCentralWidget(content);

    // The menu bar lives in this window; the same bar serves the whole application.
    if (AppCore* app = AppCore::instance(); app && app->MenuBar)
        app->MenuBar->attachTo(menuBar());

    // The work area: four pages; controls on a page are placed in window coordinates.
    auto* panel = place(new QStackedWidget(content), "PagePanel1", QRect(kPanelOrigin, kPanelSize));
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("PagePanel1Page%1").arg(i));
        page->resize(kPanelSize);
        panel->addWidget(page);
    }
    EdgeLocks::lock(panel, EdgeLocks::All, kDesignSize);
    PagePanel1_Open();

    auto onPage = [&](int index, const QRect& windowRect) {
        Q_UNUSED(index);
        return windowRect.translated(-kPanelOrigin);
    };

    auto* versionLabel = place(new QLabel(QStringLiteral("Version:"), page(3)), "StaticTextx", onPage(3, {249, 155, 53, 20}));
    versionLabel->setFont(sized(versionLabel->font(), 12));
    auto* versionText = place(new QLabel(QStringLiteral("3.0 beta"), page(3)), "VersionText", onPage(3, {318, 155, 251, 20}));
    QFont underlined = sized(versionText->font(), 12);
    underlined.setUnderline(true);
    versionText->setFont(underlined);

    createToolbar();
    createFileColumn();
    createWorkArea();

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("QuitTimer1"));
    timer->setSingleShot(true);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &Main::QuitTimer1_Action);

    // The window's size is that of its content area; the menu bar comes on top of it.
    const int barHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    setMinimumSize(805, 325 + barHeight);
    setMaximumSize(32000, 32000);
    resize(kDesignSize.width(), kDesignSize.height() + barHeight);
}

void Main::createFileColumn()
{
    QWidget* content = centralWidget();

    auto* folderPop = place(new QComboBox(content), "FolderPop", {19, 71, 157, 22});
    folderPop->setFont(sized(folderPop->font(), 12));
    folderPop->addItem(QStringLiteral("Root folder"), QStringLiteral("Root folder"));
    folderPop->setCurrentIndex(0);
    connect(folderPop, &QComboBox::currentIndexChanged, this, [this] { FolderPop_Change(); });

    auto* remember = place(new QLabel(QStringLiteral("Please Save"), content), "RememberText", {550, 68, 87, 22});
    QFont bold = remember->font();
    bold.setBold(true);
    remember->setFont(bold);
    remember->setStyleSheet(QStringLiteral("color: rgb(144, 0, 0);"));
    remember->hide();
    EdgeLocks::lock(remember, EdgeLocks::Left | EdgeLocks::Top, kDesignSize);

    auto* fileBox = place(new Listbox(content), "FileBox", {15, 101, 201, 500});
    fileBox->CellClick = [this](int row, int column, int x, int y) { return FileBox_CellClick(row, column, x, y); };
    EdgeLocks::lock(fileBox, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Bottom, kDesignSize);

    auto* up = bevelButton(content, "UpBevel", {188, 68, 28, 28}, BAR32folderUp());
    connect(up, &QToolButton::clicked, this, [this] { UpBevel_Action(); });

    struct FileButton {
        const char* name;
        QRect rect;
        PicturePtr icon;
        const char* help;
        void (Main::*action)();
    };
    const FileButton buttons[] = {
        {"BevelButton1", {15, 608, 28, 28}, BAR32folderadd(), "Add a folder to the widget", &Main::BevelButton1_Action},
        {"BevelButton2", {82, 608, 28, 28}, BAR32add(), "Add an existing file to your widget", &Main::BevelButton2_Action},
        {"BevelButton3", {48, 608, 28, 28}, BAR32pageadd(), "Add a new blank file", &Main::BevelButton3_Action},
        {"DeleteButton", {188, 608, 28, 28}, remove(), "Remove a folder or file from your widget", &Main::DeleteButton_Action},
    };
    for (const FileButton& b : buttons) {
        auto* button = bevelButton(content, b.name, b.rect, b.icon, QString::fromLatin1(b.help));
        connect(button, &QToolButton::clicked, this, [this, action = b.action] { (this->*action)(); });
        EdgeLocks::lock(button, EdgeLocks::Left | EdgeLocks::Bottom, kDesignSize);
    }

    auto* filePop = place(new QComboBox(content), "FilePop", {61, 640, 29, 11});
    filePop->setFont(sized(filePop->font(), 12));
    filePop->hide();

    place(new QLabel(QStringLiteral(".."), content), "WidgetNameText", {220, 69, 171, 20})->setTextFormat(Qt::PlainText);

    auto* save = place(new QPushButton(QStringLiteral("Save"), content), "SaveFileButton", {763, 69, 60, 20});
    connect(save, &QPushButton::clicked, this, [this] { SaveFileButton_Action(); });
    EdgeLocks::lock(save, EdgeLocks::Top | EdgeLocks::Right, kDesignSize);

    auto* fileName = place(new EditSelectAllField(content), "FileNameText", {639, 69, 115, 22});
    fileName->setFont(sized(fileName->font(), 12));
    MenuHandlers::addControlHandler(fileName, QStringLiteral("EditSelectAll"), [fileName] { return fileName->_EditSelectAll_Action(); });
    EdgeLocks::lock(fileName, EdgeLocks::Top | EdgeLocks::Right, kDesignSize);
}

void Main::createWorkArea()
{
    const auto onPage = [](const QRect& windowRect) { return windowRect.translated(-kPanelOrigin); };

    auto* canvas1 = place(new Canvas(page(1)), "Canvas1", onPage({228, 101, 442, 437}));
    EdgeLocks::lock(canvas1, EdgeLocks::All, kPanelSize);

    // The options form is never shown by any command: it is built only if its page ever is.
    auto* panel = control<QStackedWidget>("PagePanel1");
    // The editor's fixed-pitch font is loaded when the editor is first shown, not at start.
    connect(panel, &QStackedWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            giveEditorItsFont();
        if (index == 2 && !control("GroupBox2"))
            createOptionsForm(page(2));
    });

    auto* flow = place(new Canvas(page(3)), "Canvas2", onPage({317, 187, 261, 327}));
    flow->setBackdrop(QuillboxFlow());
    auto* title = place(new QLabel(QStringLiteral("Quillbox X by Orvane Design"), page(3)), "StaticText13",
        onPage({244, 101, 371, 42}));
    title->setFont(sized(title->font(), 24));
    auto* lines = place(new QLabel(QStringLiteral("Create your widgets\n\nManage your widgets\n\nModify your widgets"),
                            page(3)),
        "StaticText15", onPage({317, 509, 246, 85}));
    lines->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lines->setWordWrap(true);
    // The canvas is created before the texts but must not hide them.
    flow->lower();

    auto* editor = place(new SyntaxColorField(page(0)), "Editfield1", onPage({228, 104, 595, 532}));
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setTabChangesFocus(true);
    editor->setKeyDownHandler([this](const QString& key) { return Editfield1_KeyDown(key); });
    // Whatever way the user changes the text (a paste or an undo by Ctrl+key, a menu item, a
    // drop), the work is unsaved.
    connect(editor, &SyntaxColorField::userEdited, this, [this] {
        if (auto* remember = control<QLabel>("RememberText"))
            remember->show();
    });
    EdgeLocks::lock(editor, EdgeLocks::All, kPanelSize);
}

void Main::giveEditorItsFont()
{
    auto* editor = control<SyntaxColorField>("Editfield1");
    if (!editor || editor->property("qbFontGiven").toBool())
        return;
    editor->setProperty("qbFontGiven", true);
    // "monaco" where it is installed, else the system's fixed-pitch font.
    QFont monaco(QStringLiteral("monaco"));
    if (!QFontDatabase::families().contains(QStringLiteral("monaco"), Qt::CaseInsensitive))
        monaco = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    editor->setFont(monaco);
}

void Main::createOptionsForm(QWidget* page)
{
    // An options form that nothing reads or shows.
    const auto onPage = [](const QRect& windowRect) { return windowRect.translated(-kPanelOrigin); };
    place(new QGroupBox(QStringLiteral("Text Widget Options"), page), "GroupBox2", onPage({234, 101, 557, 169}));
    place(new QGroupBox(QStringLiteral("Other Widget Options"), page), "GroupBox1", onPage({238, 283, 390, 259}));
    struct Field {
        const char* name;
        const char* label;
        QRect rect;
        bool small;
    };
    const Field fields[] = {
        {"fDisplayName", "Display Name", {345, 128, 270, 22}, false},
        {"fBundleIdentifier", "Bundle Identifier", {345, 157, 270, 22}, false},
        {"fBundleName", "Bundle Name", {345, 186, 270, 22}, false},
        {"fShortVersion", "Short Version", {345, 215, 270, 22}, false},
        {"fLongVersion", "Long Version", {345, 244, 270, 22}, false},
        {"fHeight", "Height", {350, 302, 50, 22}, false},
        {"fWidth", "Width", {570, 302, 50, 22}, false},
        {"fHTMLPage", "Main HTML Page", {350, 336, 270, 22}, false},
        {"fDefaultBackground", "Default Background image", {350, 396, 178, 22}, true},
        {"fSupportFolder", "Support Folder (all other files to be included)", {350, 446, 178, 22}, true},
        {"fCloseAtX", "Close Box at X", {350, 478, 270, 22}, false},
        {"fCloseAtY", "Close Box at Y", {350, 512, 270, 22}, false},
    };
    for (const Field& f : fields) {
        const QRect at = onPage(f.rect);
        auto* label = new QLabel(QString::fromLatin1(f.label), page);
        label->setGeometry(at.left() - 110, at.top(), 105, at.height());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = place(new QLineEdit(page), f.name, at);
        if (f.small)
            field->setFont(sized(field->font(), 10));
    }
    place(new QPushButton(QStringLiteral("Select"), page), "PushButton1", onPage({540, 396, 80, 20}));
    place(new QPushButton(QStringLiteral("Select"), page), "PushButton4", onPage({540, 446, 80, 20}));
    place(new QLineEdit(page), "EditField2", onPage({238, 550, 582, 78}));
    watchDropsOnFields(page);
}

void Main::PagePanel1_Open() { control<QStackedWidget>("PagePanel1")->setCurrentIndex(3); }

void Main::AddMenuHandlers()
{
    MenuHandlers::addWindowHandler(this, QStringLiteral("ToolbarHelp"), [this] { return _ToolbarHelp_Action(); });
    MenuHandlers::addWindowHandler(this, QStringLiteral("EditFind"), [this] { return _EditFind_Action(); });
    MenuHandlers::addWindowHandler(this, QStringLiteral("EditReplace"), [this] { return _EditReplace_Action(); });
}

bool Main::_ToolbarHelp_Action()
{
    HelpWin::instance()->Show();
    return false;
}

bool Main::_EditFind_Action()
{
    FindWindow::instance()->Show();
    return false;
}

bool Main::_EditReplace_Action()
{
    FindWindow::instance()->Show();
    return false;
}

void Main::Event_Open()
{
    if (opened_)
        return;
    opened_ = true;
    try {
        setAcceptDrops(true);
        control<QLabel>("VersionText")->setText(AppCore::instance()->CurrentVersionOrvane);
        control<QStackedWidget>("PagePanel1")->setCurrentIndex(3);
        layOutToolbar();
        EnableAll(false);

        AppleWidgets = Libraries::appleWidgets();
        ThirdPartyWidgets = Libraries::personalWidgets();
        Libraries::ensureFolder(ThirdPartyWidgets);
        SandBoxFolder = Libraries::personalSandbox();
        Libraries::ensureFolder(SandBoxFolder);
        DevExamples = Libraries::developerExamples();

        SetSyntaxWords(0);
        control<QTimer>("QuitTimer1")->start(1000);
    } catch (const std::exception& failure) {
        qWarning("Main.open: %s", failure.what());
        if (!Places::isWriteable(Places::applicationFolder())) {
            Dialogs::message(QStringLiteral(
                "Please copy the program's folder to your hard drive and run again. The program will quit now"));
            requestQuit();
        } else {
            Dialogs::message(QStringLiteral("Error in Main.open"));
        }
    }
}

void Main::QuitTimer1_Action()
{
    if (!Places::isWriteable(Places::applicationFolder())) {
        Dialogs::message(QStringLiteral("Please copy this program to your applications folder and run again"));
        requestQuit();
    }
}

void Main::requestQuit()
{
    quitRequested_ = true;
    QCoreApplication::quit();
}

void Main::Event_Close() { requestQuit(); }

void Main::closeEvent(QCloseEvent* event)
{
    event->accept();
    Event_Close();
}

void Main::Event_Activate()
{
    // The toolbar is enabled at each activation and the window redrawn.
    if (auto* bar = control<ESToolbarController>("ToolbarControl"))
        bar->Enable(true);
    update();
}

void Main::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
    QMainWindow::changeEvent(event);
}

void Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Event_Resized();
}

void Main::Event_EnableMenuItems()
{
    EditFind()->setEnabled(true);
    EditReplace()->setEnabled(true);
}

// Whether a dragged item is of one of the drop types. Judging a drag never fails: an item that
// cannot be looked at is not accepted, with no word while the mouse passes over the window.
static bool acceptedDrop(const QString& path) noexcept
{
    try {
        for (const QString& name : kDropTypes)
            if (const FileType* type = FileTypes::byName(name); type && FileTypes::matches(*type, path))
                return true;
    } catch (...) {
    }
    return false;
}

// Whether a drag carries files or folders (a file manager's drag does, often with their
// addresses as text beside them).
static bool carriesFiles(const QMimeData* data)
{
    if (!data)
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The window's answer to a drag of files, the same at its enter, its moves and its drop: one
// whose first item is a folder or a picture is taken as a copy (the other program keeps the
// item; taking it changes nothing here), any other is refused. The item that is taken, or "".
static QString answerFileDrag(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (!urls.isEmpty() && urls.first().isLocalFile() && (event->possibleActions() & Qt::CopyAction)) {
        const QString item = urls.first().toLocalFile();
        if (acceptedDrop(item)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return item;
        }
    }
    event->ignore();
    return {};
}

void Main::dragEnterEvent(QDragEnterEvent* event) { answerFileDrag(event); }

void Main::dragMoveEvent(QDragMoveEvent* event) { answerFileDrag(event); }

void Main::dropEvent(QDropEvent* event)
{
    const QString item = answerFileDrag(event);
    if (!item.isEmpty())
        Event_DropObject(item, int(event->dropAction()));
}

void Main::watchDropsOnFields(QWidget* root)
{
    // A scroll area's drags go to its viewport, which is watched in its place.
    for (QWidget* field : root->findChildren<QWidget*>())
        if (field->acceptDrops() && !qobject_cast<QAbstractScrollArea*>(field))
            field->installEventFilter(this);
}

// A field under the pointer gets a drag before the window. Files and folders never become text
// there: the field lets them go on to the window, which answers them (dragEnterEvent). Text from
// elsewhere goes in as in any text field, but as a copy: the program it comes from is never told
// that its text was taken away. Text moved within its own field is that field's edit.
bool Main::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (forwardingDrop_ || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QMainWindow::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const bool wasAccepted = drag->isAccepted();
    if (carriesFiles(drag->mimeData())) {
        drag->ignore();
        return true;
    }
    if (drag->source() == watched)
        return false;
    drag->ignore();
    if (!(drag->possibleActions() & Qt::CopyAction))
        return true;

    // The field's own handling, given the drag with a copy as the only action it may answer.
    const QPoint at = drag->position().toPoint();
    std::unique_ptr<QDropEvent> copy;
    if (type == QEvent::DragEnter)
        copy = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, drag->mimeData(), drag->buttons(), drag->modifiers());
    else if (type == QEvent::DragMove)
        copy = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, drag->mimeData(), drag->buttons(), drag->modifiers());
    else
        copy = std::make_unique<QDropEvent>(drag->position(), Qt::CopyAction, drag->mimeData(), drag->buttons(), drag->modifiers());
    copy->setAccepted(type == QEvent::DragMove && wasAccepted);
    {
        const QScopedValueRollback<bool> forwarding(forwardingDrop_, true);
        QCoreApplication::sendEvent(watched, copy.get());
    }
    if (copy->isAccepted()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
    }
    return true;
}

void Main::Event_DropObject(const QString& item, int)
{
    guarded(QStringLiteral("Error in main.dropobject"), [&] { AppCore::instance()->ProcessDrop(item); });
}

void Main::EnableAll(bool enable)
{
    guarded(QStringLiteral("Error in enableall"), [&] {
        for (const char* name : {"FileNameText", "FilePop", "FolderPop", "WidgetNameText", "SaveFileButton", "UpBevel"})
            required(name)->setEnabled(enable);
    });
}
