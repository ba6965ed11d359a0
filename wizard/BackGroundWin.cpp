/*
 * Builds the window that turns slider, field and swatch values into a background picture and
 * writes it out as PNG files. The constructor creates the named controls, connects their handlers
 * and makes the first drawing. From then on a changed setting leads through UpdateWindow to
 * DrawBox, which reads the controls afresh and gives Canvas1 a new picture. Saving takes the
 * picture from Canvas1 instead of drawing again, then reads the written file back for the preview.
 * Methods find controls by object name, so a name changed in the constructor must change in the
 * lookups and in eventFilter too.
 */
#include "BackGroundWin.h"

#include "kit/WindowKeys.h"
#include "kit/Controls.h"
#include "kit/EdgeLocks.h"
#include "kit/Guarded.h"
#include "kit/Required.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {

// The window starts at this size, and the same size goes to the EdgeLocks::lock calls as the one
// the coordinates below were laid out for.
const QSize kDesignSize(800, 600);
// Controls inside a group box are listed by window coordinates and placed relative to the box's
// origin: the Export button at (553, 556) lies at (539, 97) inside GroupBox1. Moving a box
// therefore means moving its controls' coordinates by the same amount.
const QPoint kSettingsOrigin(14, 459);   // GroupBox1
const QPoint kFrontOrigin(595, 6);       // GroupBox2
const QPoint kBackOrigin(595, 233);      // GroupBox3
const QColor kWindowColour(0x50, 0x50, 0x50);
const QColor kGroupColour(0xE8, 0xE8, 0xE8);

// A control placed by its window coordinates inside a parent that lies at origin.
template <class W>
W* place(W* control, const char* name, const QRect& windowRect, const QPoint& origin = {})
{
    return placeControl(control, name, windowRect, origin);
}

// The layout's sizes are those of the older system's fonts, in pixels: 13 for the system font,
// 11 for the small one; a pixel less keeps the texts inside their places with wider fonts.
constexpr int kSystemFont = 12;
constexpr int kSmallFont = 10;

// A group box drawn on a light ground, as the settings and previews are grouped on the dark
// window; its texts stay black.
QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, const QRect& rect)
{
    auto* box = place(new QGroupBox(title, parent), name, rect);
    // Qt passes palette roles set here down to the box's children, so the labels inside get black
    // text without being coloured one by one.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, kGroupColour);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    box->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the dark ground of
    // the window would show through the box.
    box->setAutoFillBackground(true);
    box->setFont(sized(box->font(), kSmallFont + 1));
    return box;
}

// The rectangle is taken relative to kSettingsOrigin, so parent must be the settings box; slider
// and field below rely on the same.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& windowRect, bool right = false)
{
    auto* l = place(new QLabel(text, parent), name, windowRect, kSettingsOrigin);
    l->setFont(sized(l->font(), kSystemFont));
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

QSlider* slider(QWidget* parent, const char* name, const QRect& windowRect)
{
    auto* s = place(new QSlider(Qt::Horizontal, parent), name, windowRect, kSettingsOrigin);
    s->setRange(0, 100);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(false);   // a drag reports its value once, when the slider is let go
    s->setValue(50);
    return s;
}

// The mask limits the length and the characters: in Qt's masks "#" admits a digit, a plus or a
// minus and may stay blank. A field can thus be empty or hold "12-4", which leadingNumber later
// reads as 0 and 12.
QLineEdit* field(QWidget* parent, const char* name, const QString& mask, const QString& text, const QRect& windowRect)
{
    auto* f = place(new QLineEdit(parent), name, windowRect, kSettingsOrigin);
    f->setFont(sized(f->font(), kSystemFont));
    f->setInputMask(mask);
    f->setText(text);
    return f;
}

// The default origin suits buttons in the settings box; a button whose parent is the window itself
// must pass an empty origin.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& windowRect,
                    const QPoint& origin = kSettingsOrigin)
{
    auto* b = place(new QPushButton(caption, parent), name, windowRect, origin);
    b->setFont(sized(b->font(), kSystemFont));
    return b;
}

} // namespace

ColorRect::ColorRect(QWidget* parent) : QWidget(parent) {}

void ColorRect::setFillColor(const QColor& colour)
{
    fill_ = colour;
    update();
}

void ColorRect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size. For
    // a swatch of 25 by 20 the rectangle is made 24 by 19, which puts those lines on the last
    // column and row instead of outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorRect::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The button is tested first, so MouseDown is not asked about other buttons, and an unset
    // MouseDown counts as a refusal. An unclaimed press goes to the base class, which lets it pass
    // on to the parent.
    claimed_ = event->button() == Qt::LeftButton && MouseDown && MouseDown(at.x(), at.y());
    if (!claimed_)
        QWidget::mousePressEvent(event);
}

void ColorRect::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button's release ends a claimed press. Its position is not tested, so letting
    // go outside the swatch still reaches MouseUp.
    if (!claimed_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the call, because MouseUp may run a dialog with its own event loop before it
    // returns; a claim still standing then could be answered twice.
    claimed_ = false;
    const QPoint at = event->position().toPoint();
    if (MouseUp)
        MouseUp(at.x(), at.y());
}

// The order matters: controls get their starting values first, then the signals are connected, and
// Event_Open draws once at the end. Setting the values earlier than the connections keeps them
// from starting redraws while other controls do not exist yet.
BackGroundWin::BackGroundWin()
{
    setObjectName(QStringLiteral("BackGroundWin"));
    setWindowTitle(QStringLiteral("Background Maker"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kDesignSize);
    // Works on a copy of the palette; the change takes effect only through setPalette. The group
    // boxes set their own lighter colour over this one.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowColour);
    setPalette(palette);
    setAutoFillBackground(true);

    // In the order the window makes them.
    auto* canvas = place(new Canvas(this), "Canvas1", {20, 6, 563, 441});
    canvas->setFocusPolicy(Qt::NoFocus);
    EdgeLocks::lock(canvas, EdgeLocks::All, kDesignSize);

    QGroupBox* settings = groupBox(this, "GroupBox1", QStringLiteral("Image Settings"), QRect(kSettingsOrigin, QSize(761, 131)));
    EdgeLocks::lock(settings, EdgeLocks::Left | EdgeLocks::Bottom, kDesignSize);

    auto* exportButton = button(settings, "ExportPNGButton", QStringLiteral("Export PNG"), {553, 556, 150, 20});
    auto* setFront = button(settings, "SetFrontButton", QStringLiteral("Set as Front Image"), {553, 488, 150, 20});
    // Qt lets Return push a default button only inside a QDialog. In this plain widget the flag
    // gives the button its look, and keyPressEvent does the pushing.
    setFront->setDefault(true);
    auto* setBack = button(settings, "SetBackButton", QStringLiteral("Set as Back Image"), {553, 522, 150, 20});
    auto* round = slider(settings, "RoundSlider", {376, 487, 100, 22});
    label(settings, "StaticText1", QStringLiteral("Roundness"), {282, 487, 89, 20}, true);
    label(settings, "StaticText2", QStringLiteral("Height"), {26, 487, 54, 20});
    auto* heightBox = field(settings, "HeightBox", QStringLiteral("####"), QStringLiteral("300"), {86, 487, 40, 22});
    label(settings, "StaticText3", QStringLiteral("Width"), {143, 487, 54, 20});
    auto* widthBox = field(settings, "WidthBox", QStringLiteral("####"), QStringLiteral("300"), {209, 487, 40, 22});
    auto* trans = slider(settings, "bTransSlider", {376, 556, 100, 22});
    label(settings, "StaticText4", QStringLiteral("Border Tranparency"), {239, 556, 132, 22}, true);
    label(settings, "StaticText5", QStringLiteral("Fill Color"), {26, 522, 65, 20});
    auto* fillButton = button(settings, "FillColorButton", QStringLiteral("Select"), {143, 522, 69, 20});
    label(settings, "StaticText6", QStringLiteral("Border Color"), {250, 522, 84, 20}, true);
    auto* borderButton = button(settings, "BorderColorButton", QStringLiteral("Select"), {383, 522, 69, 20});
    label(settings, "StaticText7", QStringLiteral("Border Width"), {26, 556, 99, 20});
    auto* borderWidth = field(settings, "BorderWidthField", QStringLiteral("###"), QStringLiteral("3"), {143, 556, 40, 22});
    auto* fillRect = place(new ColorRect(settings), "FillRect", {102, 522, 25, 20}, kSettingsOrigin);
    fillRect->setFillColor(QColor(0x99, 0x66, 0x33));
    auto* borderRect = place(new ColorRect(settings), "borderRect", {346, 522, 25, 20}, kSettingsOrigin);
    borderRect->setFillColor(QColor(0, 0, 0));

    QGroupBox* front = groupBox(this, "GroupBox2", QStringLiteral("Front"), QRect(kFrontOrigin, QSize(185, 215)));
    QGroupBox* back = groupBox(this, "GroupBox3", QStringLiteral("Back"), QRect(kBackOrigin, QSize(185, 215)));
    for (QGroupBox* box : {front, back})
        EdgeLocks::lock(box, EdgeLocks::Top | EdgeLocks::Right, kDesignSize);
    auto* frontCanvas = place(new Canvas(front), "FrontCanvas", {611, 36, 150, 150}, kFrontOrigin);
    auto* backCanvas = place(new Canvas(back), "BackCanvas", {611, 263, 150, 150}, kBackOrigin);
    for (Canvas* c : {frontCanvas, backCanvas})
        c->setFocusPolicy(Qt::NoFocus);
    // Two lines: a carriage return in a static text starts a new line, which Qt's labels show
    // only for a line feed.
    const QString layoutText = QStringLiteral("name: \nSize: 150 x 150");
    auto* frontText = place(new QLabel(layoutText, front), "FrontText", {611, 190, 150, 28}, kFrontOrigin);
    auto* backText = place(new QLabel(layoutText, back), "BackText", {611, 419, 150, 28}, kBackOrigin);
    for (QLabel* text : {frontText, backText}) {
        text->setTextFormat(Qt::PlainText);   // they show a chosen file's name
        text->setFont(sized(text->font(), kSmallFont));
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // The View buttons are children of the window, not of the group boxes whose top edges they
    // overlap. Being created after the boxes, they are stacked above them; made earlier, they
    // would be partly covered.
    auto* viewBack = button(this, "ViewBackButton", QStringLiteral("View"), {735, 226, 45, 16}, {});
    auto* viewFront = button(this, "ViewFrontButton", QStringLiteral("View"), {735, 1, 45, 16}, {});
    for (QPushButton* view : {viewBack, viewFront}) {
        view->setFont(sized(view->font(), kSmallFont));
        // There is no folder to show yet; setAsImage enables the matching button once its file is
        // written.
        view->setEnabled(false);
        EdgeLocks::lock(view, EdgeLocks::Top | EdgeLocks::Right, kDesignSize);
    }

    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPNGButton_Action(); });
    connect(setFront, &QPushButton::clicked, this, [this] { SetFrontButton_Action(); });
    connect(setBack, &QPushButton::clicked, this, [this] { SetBackButton_Action(); });
    connect(round, &QSlider::valueChanged, this, [this] { RoundSlider_ValueChanged(); });
    connect(trans, &QSlider::valueChanged, this, [this] { bTransSlider_ValueChanged(); });
    connect(fillButton, &QPushButton::clicked, this, [this] { FillColorButton_Action(); });
    connect(borderButton, &QPushButton::clicked, this, [this] { BorderColorButton_Action(); });
    connect(viewFront, &QPushButton::clicked, this, [this] { ViewFrontButton_Action(); });
    connect(viewBack, &QPushButton::clicked, this, [this] { ViewBackButton_Action(); });
    fillRect->MouseDown = [this](int x, int y) { return FillRect_MouseDown(x, y); };
    fillRect->MouseUp = [this](int x, int y) { FillRect_MouseUp(x, y); };
    borderRect->MouseDown = [this](int x, int y) { return borderRect_MouseDown(x, y); };
    borderRect->MouseUp = [this](int x, int y) { borderRect_MouseUp(x, y); };
    // The three fields redraw when they lose the focus, not while they are typed into.
    for (QLineEdit* f : {heightBox, widthBox, borderWidth})
        f->installEventFilter(this);

    // Must follow the creation of the controls, since the drawing looks up the fields, sliders,
    // swatches and Canvas1 by name.
    Event_Open();
    fitTexts(this);
}

// Sees the fields' events before the fields do. FocusOut also arrives when the whole window
// becomes inactive, so switching to another window redraws as well.
bool BackGroundWin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        if (name == QLatin1String("HeightBox"))
            HeightBox_LostFocus();
        else if (name == QLatin1String("WidthBox"))
            WidthBox_LostFocus();
        else if (name == QLatin1String("BorderWidthField"))
            BorderWidthField_LostFocus();
    }
    // The base class answers false, so the field still handles the event itself; answering true
    // would keep the loss of focus from it.
    return QWidget::eventFilter(watched, event);
}

void BackGroundWin::Event_Open()
{
    UpdateWindow();
}

bool BackGroundWin::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

// Keys that the focused control leaves alone come here: Command-W, and Return, which pushes the
// default button as a dialog's default button is pushed.
void BackGroundWin::keyPressEvent(QKeyEvent* event)
{
    const bool command = WindowKeys::commandHeld(event);
    // Key_Enter is the keypad's key. With the command key held, or with the button disabled, the
    // key takes the ordinary path below.
    if (!command && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* setFront = control<QPushButton>("SetFrontButton"); setFront && setFront->isEnabled()) {
            setFront->click();
            return;
        }
    }
    Event_KeyDown(WindowKeys::keyText(event), command);
    QWidget::keyPressEvent(event);
}

// None of these five handlers looks at its own control: each asks for a full redraw, which reads
// all the settings again.
void BackGroundWin::RoundSlider_ValueChanged() { UpdateWindow(); }
void BackGroundWin::bTransSlider_ValueChanged() { UpdateWindow(); }
void BackGroundWin::HeightBox_LostFocus() { UpdateWindow(); }
void BackGroundWin::WidthBox_LostFocus() { UpdateWindow(); }
void BackGroundWin::BorderWidthField_LostFocus() { UpdateWindow(); }

void BackGroundWin::FillColorButton_Action() { chooseColor("FillRect"); }
void BackGroundWin::BorderColorButton_Action() { chooseColor("borderRect"); }

// The swatch is the only place where the colour is kept; Settings reads it from there. The dialog
// is finished before the redraw starts, and after a cancel the redraw uses the old colour.
void BackGroundWin::chooseColor(const char* swatchName)
{
    auto* swatch = required<ColorRect>(this, swatchName);
    const QColor start = swatch->FillColor();
    // Cancel hands nothing back: the swatch keeps its colour.
    swatch->setFillColor(Dialogs::pickColor(start, QStringLiteral("Select a Color")).value_or(start));
    UpdateWindow();
}

// Answering true claims the press, without which the release would not come to FillRect_MouseUp.
// The release clicks the Select button, so swatch and button share one path to the colour dialog.
bool BackGroundWin::FillRect_MouseDown(int, int) { return true; }
void BackGroundWin::FillRect_MouseUp(int, int) { required<QPushButton>(this, "FillColorButton")->click(); }
bool BackGroundWin::borderRect_MouseDown(int, int) { return true; }
void BackGroundWin::borderRect_MouseUp(int, int) { required<QPushButton>(this, "BorderColorButton")->click(); }

void BackGroundWin::UpdateWindow()
{
    DrawBox();
}

// An empty field, or one without leading digits, gives 0 here; refusing an impossible size is left
// to the drawing. The sliders' values pass on unchanged in their range of 0 to 100.
BackgroundSettings BackGroundWin::Settings() const
{
    BackgroundSettings s;
    s.width = leadingNumber(required<QLineEdit>(this, "WidthBox")->text());
    s.height = leadingNumber(required<QLineEdit>(this, "HeightBox")->text());
    s.borderOpacity = required<QSlider>(this, "bTransSlider")->value();
    s.borderColor = required<ColorRect>(this, "borderRect")->FillColor();
    s.fillColor = required<ColorRect>(this, "FillRect")->FillColor();
    s.borderWidth = leadingNumber(required<QLineEdit>(this, "BorderWidthField")->text());
    s.roundness = required<QSlider>(this, "RoundSlider")->value();
    return s;
}

void BackGroundWin::DrawBox()
{
    guarded(QStringLiteral("error in drawbox"), [this] {
        // The picture is complete before the canvas is touched, so a failure while drawing cannot
        // replace the backdrop. With the starting size of 300 by 300 the box is 290 by 280 and
        // centred at (150, 145), as 290 / 2 + 5 and 280 / 2 + 5 give.
        PicturePtr picture = DrawBackground(Settings());
        required<Canvas>(this, "Canvas1")->setBackdrop(std::move(picture));
    });
}

void BackGroundWin::ExportPNGButton_Action()
{
    if (sameText(required<QPushButton>(this, "ExportPNGButton")->text(), QStringLiteral("Return"))) {
        close();
        return;
    }
    guarded(QStringLiteral("error in export"), [this] {
        FileRequest request;
        request.fileType = QStringLiteral("any");
        request.defaultName = QStringLiteral("Image.png");
        const QString file = Dialogs::saveFile(request);
        // An empty name means no file was chosen; leaving here ends only the guarded function,
        // with nothing saved or previewed.
        if (file.isEmpty())
            return;
        // Writes the picture the user sees on Canvas1, not one drawn anew from the controls.
        const PicturePtr picture = drawnPicture();
        Png::save(file, *picture);   // throws when the file was not written
        DrawFront(picture, file);
    });
}

PicturePtr BackGroundWin::drawnPicture() const
{
    // The backdrop is missing when no drawing has succeeded so far. The callers run inside
    // guarded, where the failure gets their own message.
    const PicturePtr picture = required<Canvas>(this, "Canvas1")->backdrop();
    if (!picture)
        throw NilObjectFailure(QStringLiteral("no picture drawn"));
    return picture;
}

// The image parameter refers to frontimage or backimage and is set here directly. The file name is
// fixed, so setting an image again writes to the same path.
void BackGroundWin::setAsImage(QString& image, const char* fileName, bool front)
{
    image = Files::child(Places::applicationFolder(), QString::fromLatin1(fileName));
    const PicturePtr picture = drawnPicture();
    Png::save(image, *picture);
    if (front)
        DrawFront(picture, image);
    else
        DrawBack(picture, image);
    // Reached only when the picture was saved, since a failed save throws past it. A failed first
    // save therefore leaves the View button disabled.
    required<QPushButton>(this, front ? "ViewFrontButton" : "ViewBackButton")->setEnabled(true);
}

void BackGroundWin::SetFrontButton_Action()
{
    guarded(QStringLiteral("error in set front"), [this] { setAsImage(frontimage, "Default.png", true); });
}

void BackGroundWin::SetBackButton_Action()
{
    guarded(QStringLiteral("error in set back"), [this] { setAsImage(backimage, "Default_back.png", false); });
}

void BackGroundWin::DrawFront(const PicturePtr& picture, const QString& file)
{
    drawPreview(picture, file, "FrontCanvas", "FrontText", QStringLiteral("error in draw front"));
}

void BackGroundWin::DrawBack(const PicturePtr& picture, const QString& file)
{
    drawPreview(picture, file, "BackCanvas", "BackText", QStringLiteral("error in draw back"));
}

// The picture passed in only decides whether there is anything to show; the pixels and the size
// shown come from the file. This function has its own guard, so a preview problem is reported
// separately from a failed save.
void BackGroundWin::drawPreview(const PicturePtr& picture, const QString& file, const char* canvasName,
                                const char* textName, const QString& failure)
{
    guarded(failure, [&] {
        // The preview shows the file as it was written, read back from it.
        if (file.isEmpty())
            throw NilObjectFailure(QStringLiteral("no file to preview"));
        const PicturePtr readBack = Png::open(file);   // throws when it cannot be read
        if (!picture || picture->image.isNull())
            return;
        auto* canvas = required<Canvas>(this, canvasName);
        // DrawPreview scales to the canvas's height and keeps the proportions. On a canvas of 150
        // by 150, a file of 300 by 300 fills it; one of 600 by 300 scales to 300 by 150, of which
        // the left 150 columns are shown.
        canvas->setBackdrop(DrawPreview(*readBack, canvas->width(), canvas->height()));
        // The size is that of the saved file, not of the scaled preview, for example "size: 300 by
        // 300" on the second line.
        required<QLabel>(this, textName)->setText(previewText(Files::name(file), readBack->width(), readBack->height()));
    });
}

// Opens the folder that holds the file, not the picture itself. The test covers a call made before
// a front image was set.
void BackGroundWin::ViewFrontButton_Action()
{
    if (!frontimage.isEmpty())
        OpenWith::folder(Files::parent(frontimage));
}

void BackGroundWin::ViewBackButton_Action()
{
    if (!backimage.isEmpty())
        OpenWith::folder(Files::parent(backimage));
}
