// The wizard's window: its twelve pages, their controls with their initial texts, and how they
// follow a resize. Places are window coordinates in pixels; a page's controls are placed
// relative to the page panel.
#include "WidgetWizardWin.h"

#include "WizardTextField.h"

#include "kit/Controls.h"
#include "kit/EdgeLocks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

namespace {
// The size at which the places below were laid out. Locks on the window's own children name it as
// their reference. The panel ends at y 460 (10 + 450), which leaves the strip below it for the
// three buttons at 470 and 471.
const QSize kDesignSize(578, 500);
const QPoint kPanelOrigin(2, 10);
const QSize kPanelSize(574, 450);

// Rectangles come in as window coordinates and the panel's origin goes with them, so that the
// control ends up relative to its page: a heading at (22, 24) in the window stands at (20, 14) on
// the page. Children of a group box must not come through here, since their places count from the
// group.
template <class W>
W* place(W* control, const char* name, const QRect& windowRect) { return placeControl(control, name, windowRect, kPanelOrigin); }

// A static text showing its text as it stands (no rich text, no mnemonics).
QLabel* label(QWidget* page, const QString& text, const QRect& rect, const char* name = nullptr)
{
    // Without a name the label cannot be fetched through control(), so a label whose text is to
    // change later needs one.
    auto* l = place(new QLabel(text, page), name, rect);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* longText(QWidget* page, const QString& text, const QRect& rect, int pixels = 0)
{
    QLabel* l = label(page, text, rect);
    l->setWordWrap(true);
    // Zero keeps the label's own font; another value is the size in pixels.
    if (pixels)
        l->setFont(sized(l->font(), pixels));
    return l;
}

QLabel* heading(QWidget* page, const QString& text)
{
    QLabel* l = label(page, text, {22, 24, 530, 22});
    l->setFont(sized(l->font(), 14));
    return l;
}

QLineEdit* lineField(QWidget* page, const char* name, const QString& text, const QRect& rect)
{
    auto* field = place(new QLineEdit(text, page), name, rect);
    // A line edit made with a text has its cursor at the end and would show the tail of a long
    // text; moving it to 0 shows the beginning.
    field->setCursorPosition(0);
    return field;
}

WizardTextField* templateField(QWidget* page, const char* name, const QString& text, const QRect& rect)
{
    auto* field = place(new WizardTextField(page), name, rect);
    field->setText(text);
    return field;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    auto* b = place(new QPushButton(caption, parent), name, rect);
    // Next is the one button made the default; the others made in this file decline the role
    // explicitly.
    b->setAutoDefault(false);
    return b;
}

// A page's Create group: its frame, a note on what it makes and its Create button.
void createGroup(QWidget* page, const char* name, const QString& title, const QRect& rect, const QString& note,
    const char* buttonName)
{
    // Only the frame is placed in window coordinates. The note and the button are children of the
    // group and take plain group coordinates.
    auto* group = place(new QGroupBox(title, page), name, rect);
    auto* text = new QLabel(note, group);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(14, 28, 500, 70);
    auto* create = new QPushButton(QStringLiteral("Create"), group);
    create->setObjectName(QString::fromLatin1(buttonName));
    create->setAutoDefault(false);
    // The button ends at (516, 134), inside the 530 by 150 frame both callers pass, and the note
    // above it ends at y 98. A smaller frame would cut the button off.
    create->setGeometry(416, 114, 100, 20);
}

const int kSmall = 11;   // the small system font
} // namespace

QWidget* WidgetWizardWin::pageWidget(int index) const
{
    // Answers null before createControls has made the panel, and also for an index outside 0 to
    // 11, where QStackedWidget has no widget.
    auto* panel = control<QStackedWidget>("TabPanel1");
    return panel ? panel->widget(index) : nullptr;
}

// Builds the whole window in one go. The panel and its pages come first because pageWidget finds
// them through the panel's object name. The object names given here are the link to the rest of
// the class: handlers look their fields up by these strings, so renaming one here alone compiles
// but breaks the lookup at run time.
void WidgetWizardWin::createControls()
{
    const WizardFields initial = WizardFields::initial();

    auto* panel = new QStackedWidget(this);
    panel->setObjectName(QStringLiteral("TabPanel1"));
    panel->setGeometry(QRect(kPanelOrigin, kPanelSize));
    for (int i = 0; i < kPageCount; ++i) {
        // Made without a parent because addWidget hands the page to the panel, which then owns it.
        // The page gets the panel's size before any control is put on it, the same size the locks
        // on those controls name as their reference.
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("TabPanel1Page%1").arg(i));
        p->resize(kPanelSize);
        panel->addWidget(p);
    }
    panel->setCurrentIndex(0);
    // Two reference sizes are in play: the panel is locked against the window's design size, the
    // controls on a page against the panel's, since a lock is measured within the parent. Mixing
    // them up would shift or stretch a control by the difference, 4 pixels across and 50 down.
    EdgeLocks::lock(panel, EdgeLocks::All, kDesignSize);
    const auto followAll = [](QWidget* w) { EdgeLocks::lock(w, EdgeLocks::All, kPanelSize); };
    // Without a top or right lock the control keeps its size and moves with the lower edge,
    // whereas followAll lets it grow with the page.
    const auto keepToBottom = [](QWidget* w) { EdgeLocks::lock(w, EdgeLocks::Left | EdgeLocks::Bottom, kPanelSize); };

    // Page 0: introduction.
    followAll(longText(pageWidget(0), WizardTexts::introduction(), {22, 24, 530, 420}));

    // Page 1: about widgets.
    heading(pageWidget(1), QStringLiteral("About Widgets"));
    followAll(longText(pageWidget(1), WizardTexts::aboutWidgets(), {22, 56, 530, 392}));

    // Page 2: design notes.
    QWidget* p2 = pageWidget(2);
    heading(p2, QStringLiteral("About Widgets"));
    button(p2, "PushButton3", QStringLiteral("Apple Design Notes"), {22, 54, 160, 20});
    followAll(longText(p2, WizardTexts::designNotes(), {22, 84, 530, 364}));

    // Page 3: name and company, the basic Create.
    QWidget* p3 = pageWidget(3);
    heading(p3, QStringLiteral("Widget Name and Company"));
    label(p3, QStringLiteral("Widget Display Name"), {22, 63, 180, 20});
    lineField(p3, "fDisplayName", initial.fDisplayName, {210, 60, 240, 22});
    label(p3, QStringLiteral("Company Name"), {22, 93, 180, 20});
    lineField(p3, "CompanyText", initial.CompanyText, {210, 90, 240, 22});
    struct Derived {
        const char* caption;
        const char* name;
    };
    // Each row pairs a fixed caption with a value label that starts empty. The second string is
    // the value label's object name, through which its text can be filled in later.
    const Derived derived[] = {
        {"Bundle Identifier", "BundleIdentifiertext"},
        {"Bundle Name", "BundleNameText"},
        {"Main HTML Page name", "htmlpageNameText"},
        {"Main Javascript Page name", "JSpageNameText"},
        {"Main CSS Page name", "CSSpageNameText"},
    };
    // Five rows, 24 pixels apart, start at 128, 152, 176, 200 and 224. The last ends at 244, so
    // there is no room for a sixth above the group at 262.
    int y = 128;
    for (const Derived& d : derived) {
        label(p3, QString::fromLatin1(d.caption), {22, y, 180, 20});
        label(p3, QString(), {210, y, 340, 20}, d.name);
        y += 24;
    }
    createGroup(p3, "BasicGroup", QStringLiteral("Create Basic Widget"), {22, 262, 530, 150},
        QStringLiteral("Create a basic widget that will show my background image, flip front to "
                       "back (and back to front), and save preferences\n"
                       "(To create an intermediate or advanced widget, click on Next)"),
        "PushButton4");

    // Pages 4 and 5: the front and back HTML.
    QWidget* p4 = pageWidget(4);
    heading(p4, QStringLiteral("Widget Front HTML"));
    longText(p4, QStringLiteral("This is all of the html for the front of the widget (make sure you have an image "
                                "specified). The initial text will be from the sample widget and it gives a starting "
                                "reference point."),
        {22, 52, 530, 48});
    templateField(p4, "FrontHTMLField", initial.FrontHTMLField, {22, 106, 530, 342});
    QWidget* p5 = pageWidget(5);
    heading(p5, QStringLiteral("Widget Back HTML"));
    longText(p5, QStringLiteral("This is all of the html for the Back of the widget (make sure you have an image "
                                "specified). The initial text will be from the sample widget and it gives a starting "
                                "reference point."),
        {22, 52, 530, 48});
    templateField(p5, "BackHTMLField", initial.BackHTMLField, {22, 106, 530, 342});

    // Page 6: images.
    QWidget* p6 = pageWidget(6);
    heading(p6, QStringLiteral("Widget Images (you must pick two images here)"));
    label(p6, QStringLiteral("Default Background image"), {22, 56, 250, 20});
    button(p6, "PushButton10", QStringLiteral("Use the Background maker"), {352, 54, 200, 20});
    longText(p6, WizardTexts::backgroundShadow(), {22, 80, 530, 30}, kSmall);

    auto* front = place(new QGroupBox(QStringLiteral("Front Side Image *required and must be a png"), p6), nullptr,
        {22, 114, 530, 92});
    front->setObjectName(QStringLiteral("FrontGroup"));
    // Adopts a control made without a parent into a group box. The rectangle counts from the
    // group's corner and is not shifted by the panel's origin, unlike the ones given to place.
    auto inGroup = [](QWidget* group, QWidget* w, const char* name, const QRect& rect) {
        w->setParent(group);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(rect);
        return w;
    };
    auto* frontPath = inGroup(front, new QLineEdit(initial.fDefaultBackground), "fDefaultBackground", {12, 26, 410, 22});
    frontPath->setFont(sized(frontPath->font(), kSmall));
    auto* frontSelect = inGroup(front, new QPushButton(QStringLiteral("Select")), "PushButton6", {432, 27, 86, 20});
    // The lambda takes and returns a plain QWidget pointer, so the button type has to be restored.
    // The static cast holds because the object was created as a QPushButton in the call just
    // above; the back group's button is treated the same way.
    static_cast<QPushButton*>(frontSelect)->setAutoDefault(false);
    auto* heightLabel = inGroup(front, new QLabel(QStringLiteral("Image Height")), "StaticTextHeight", {12, 60, 90, 20});
    heightLabel->setFont(sized(heightLabel->font(), kSmall));
    // Height and width start from the literal 100 and not from the record of initial fields that
    // supplies the picture paths.
    inGroup(front, new QLineEdit(QStringLiteral("100")), "fHeight", {104, 58, 60, 22});
    auto* widthLabel = inGroup(front, new QLabel(QStringLiteral("Image Width")), "StaticTextWidth", {190, 60, 90, 20});
    widthLabel->setFont(sized(widthLabel->font(), kSmall));
    inGroup(front, new QLineEdit(QStringLiteral("100")), "fWidth", {282, 58, 60, 22});

    auto* back = place(new QGroupBox(QStringLiteral("Back Side Image"), p6), nullptr, {22, 212, 530, 62});
    back->setObjectName(QStringLiteral("BackGroup"));
    auto* backPath = inGroup(back, new QLineEdit(initial.fDefaultBackground1), "fDefaultBackground1", {12, 26, 410, 22});
    backPath->setFont(sized(backPath->font(), kSmall));
    auto* backSelect = inGroup(back, new QPushButton(QStringLiteral("Select")), "PushButton9", {432, 27, 86, 20});
    static_cast<QPushButton*>(backSelect)->setAutoDefault(false);

    label(p6, QStringLiteral("Default widget icon image *required and must be a png"), {22, 284, 530, 20});
    longText(p6, WizardTexts::iconNotes(), {22, 306, 530, 44}, kSmall);
    // The icon row has no group box, so its places are window coordinates. They line up with the
    // rows in the groups above: 22 + 12 gives 34 for the path, 22 + 432 gives 454 for the Select
    // button.
    auto* iconPath = lineField(p6, "fDefaultIcon", initial.fDefaultIcon, {34, 356, 410, 22});
    iconPath->setFont(sized(iconPath->font(), kSmall));
    button(p6, "PushButton2", QStringLiteral("Select"), {454, 357, 86, 20});

    // Page 7: options, the intermediate Create.
    QWidget* p7 = pageWidget(7);
    heading(p7, QStringLiteral("Widget Options"));
    createGroup(p7, "IntermediateGroup", QStringLiteral("Create intermediate Widget"), {22, 60, 530, 150},
        QStringLiteral("Create an intermediate widget that will show my background image, "
                       "flip front to back (and back to front), and save preferences\n"
                       "(To create an advanced widget, click on Next)"),
        "PushButton5");
    // The note heads the close-box fields and stays with them.
    keepToBottom(longText(p7,
        QStringLiteral("Choose where to put the close box at with respect to the top left of the widget"),
        {22, 330, 530, 20}));
    // One validator serves both inset fields and belongs to the window. The pattern accepts zero
    // to two digits, so values run from 0 to 99 and an empty field is acceptable too; code that
    // reads the fields has to expect that.
    const auto twoDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    struct Inset {
        const char* caption;
        const char* name;
        QString text;
        int y;
    };
    const Inset insets[] = {
        {"Close Box at X", "fCloseAtX", initial.fCloseAtX, 364},
        {"Close Box at Y", "fCloseAtY", initial.fCloseAtY, 394},
    };
    for (const Inset& inset : insets) {
        // The caption sits 3 pixels below the top of its field (367 beside 364), which brings its
        // text level with the text in the frame. Caption and field get the same lock so that they
        // move together.
        keepToBottom(label(p7, QString::fromLatin1(inset.caption), {22, inset.y + 3, 120, 20}));
        QLineEdit* field = lineField(p7, inset.name, inset.text, {150, inset.y, 50, 22});
        field->setValidator(twoDigits);
        // Not a repeat of the validator: that one checks what the user types, while setText from
        // code passes it by. The maximum length cuts a text set by code as well.
        field->setMaxLength(2);
        keepToBottom(field);
    }

    // Page 8: the property list.
    QWidget* p8 = pageWidget(8);
    heading(p8, QStringLiteral("Widget's plist file (this is what sets what your widget can do)"));
    auto* help = place(new QPlainTextEdit(WizardTexts::plistHelp(), p8), "EditField1", {22, 52, 530, 186});
    help->setReadOnly(true);
    help->setFont(sized(help->font(), kSmall));
    label(p8, QStringLiteral("Your plist below, feel free to edit it by the instructions above."), {22, 246, 530, 20});
    // Only the editable list grows with the page. The help and the caption above it have no lock
    // and keep their places, the caption ending at 266 and the list starting at 270.
    followAll(templateField(p8, "fMainPLIST", initial.fMainPLIST, {22, 270, 530, 178}));

    // Pages 9 to 11: the script, the style sheet and the main HTML.
    heading(pageWidget(9), QStringLiteral("Widget's Javascript file"));
    // The three editors share one rectangle, from y 52 to 448, and are named after the record
    // members that hold their texts.
    followAll(templateField(pageWidget(9), "fMainJS", initial.fMainJS, {22, 52, 530, 396}));
    heading(pageWidget(10), QStringLiteral("Widget's main CSS (cascading style sheet)"));
    followAll(templateField(pageWidget(10), "fMainCSS", initial.fMainCSS, {22, 52, 530, 396}));
    heading(pageWidget(11), QStringLiteral("Widget's main HTML"));
    followAll(templateField(pageWidget(11), "fMainHTML", initial.fMainHTML, {22, 52, 530, 396}));

    // The three buttons under the pages.
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("PushButton1"));
    closeButton->setGeometry(20, 470, 69, 20);
    closeButton->setAutoDefault(false);
    // Kept under the pages when the window grows, as Back and Next are.
    EdgeLocks::lock(closeButton, EdgeLocks::Left | EdgeLocks::Bottom, kDesignSize);
    auto* backButton = new QPushButton(QStringLiteral("Back"), this);
    backButton->setObjectName(QStringLiteral("Backbutton"));
    backButton->setGeometry(346, 471, 100, 20);
    backButton->setAutoDefault(false);
    // Locked to the right edge instead of the left: at the design width Back ends at 446 and Next
    // at 558, which leaves 12 pixels between them and 20 to the window's edge, and both gaps are
    // kept when the window widens.
    EdgeLocks::lock(backButton, EdgeLocks::Right | EdgeLocks::Bottom, kDesignSize);
    auto* nextButton = new QPushButton(QStringLiteral("Next"), this);
    nextButton->setObjectName(QStringLiteral("nextbutton"));
    nextButton->setGeometry(458, 471, 100, 20);
    // Qt gives a default button its Enter key behaviour only in a QDialog, and this window is a
    // plain QWidget, so the key is a matter for the window's own key handling.
    nextButton->setDefault(true);
    EdgeLocks::lock(nextButton, EdgeLocks::Right | EdgeLocks::Bottom, kDesignSize);

    // The width may not fall below the design width, but the height may give up 21 of its 500
    // pixels. At 479 the panel ends at 439 and the buttons, moved up by the same 21, begin at 449
    // and 450, so they stay clear of each other.
    setMinimumSize(578, 479);
    setMaximumSize(32000, 32000);
    // Comes last, when every lock already has its reference size. The locks were told that size
    // explicitly and do not depend on the size the window had while it was being built.
    resize(kDesignSize);
}
