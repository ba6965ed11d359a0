// Every window of the program, opened as the program opens it and brought to its smallest
// size: each label's and button's text fits its control, lies whole inside the window and
// every control that holds it, in width and in height, and no control made after it covers it.
// A new window is one more row of kWindows.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"

#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "manager/ManagerWin.h"
#include "services/About.h"
#include "services/Assistant.h"
#include "services/FeedbackWin.h"
#include "services/HelpWin.h"
#include "services/UpdateProjectWin.h"
#include "wizard/BackGroundWin.h"
#include "wizard/WidgetWizardWin.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
using Check = std::function<void(QWidget*)>;

// Opens a window the way the program does and runs check on it while it is up.
struct WindowCase {
    // Also the name of the data row, so a failure names the window.
    const char* name;
    // Has to call check while the window is up; everyTextReadable fails a row whose check never
    // ran.
    std::function<void(EditorFixture&, const Check&)> open;
};

// For windows that need no preparation: W has to offer instance(), Show() and close(). A failed
// check returns only from checkTexts, so the window is closed in that case too.
template <class W>
WindowCase shown(const char* name)
{
    return {name, [](EditorFixture&, const Check& check) {
                W* window = W::instance();
                window->Show();
                check(window);
                window->close();
            }};
}

// A window whose page panel TabPanel1 is turned to one page before the check.
template <class W, class Panel>
WindowCase onPage(const char* name, int page)
{
    // The page is captured by value because the lambda is stored in kWindows and runs long after
    // this function has returned.
    return {name, [page](EditorFixture&, const Check& check) {
                W* window = W::instance();
                window->Show();
                // The type of window depends on W, so the template keyword is needed for the
                // compiler to read findChild<Panel*> as a template call.
                auto* panel = window->template findChild<Panel*>(QStringLiteral("TabPanel1"));
                QVERIFY(panel);
                panel->setCurrentIndex(page);
                // Qt ignores an index that is out of range; without this comparison a missing page
                // would go unnoticed and another page would be checked under its name.
                QCOMPARE(panel->currentIndex(), page);
                check(window);
                window->close();
            }};
}

const WindowCase kWindows[] = {
    {"Main, a key typed", [](EditorFixture& f, const Check& check) {
         f.main()->show();
         f.main()->Editfield1_KeyDown(QStringLiteral("a"));   // shows "Please Save"
         check(f.main());
     }},
    shown<FindWindow>("FindWindow"),
    {"LoadWidgetWindow", [](EditorFixture&, const Check& check) { LoadDialogDriver::openWidget(check); }},
    {"WidgetSaveAsWin: Save As", [](EditorFixture& f, const Check& check) {
         f.loadBundle(QStringLiteral("Clock.wdgt"), {{QStringLiteral("Clock.js"), "c"}});
         // SaveWidgetAs waits for its modal prompt and returns only once that is closed, so the
         // check has to run from inside the wait.
         ModalDriver::whileShown([&] { f.main()->SaveWidgetAs(); }, check);
     }},
    {"WidgetSaveAsWin: Add a folder",
        [](EditorFixture& f, const Check& check) { ModalDriver::whileShown([&] { f.main()->BevelButton1_Action(); }, check); }},
    {"WidgetSaveAsWin: Add a blank file",
        [](EditorFixture& f, const Check& check) { ModalDriver::whileShown([&] { f.main()->BevelButton3_Action(); }, check); }},
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 0", 0),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 1", 1),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 2", 2),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 3", 3),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 4", 4),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 5", 5),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 6", 6),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 7", 7),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 8", 8),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 9", 9),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 10", 10),
    onPage<WidgetWizardWin, QStackedWidget>("WidgetWizardWin, page 11", 11),
    shown<BackGroundWin>("BackGroundWin"),
    shown<ManagerWin>("ManagerWin"),
    shown<HelpWin>("HelpWin"),
    shown<About>("About"),
    onPage<UpdateProjectWin, QTabWidget>("UpdateProjectWin, Release Version", 0),
    onPage<UpdateProjectWin, QTabWidget>("UpdateProjectWin, Beta Version", 1),
    shown<FeedbackWin>("FeedbackWin"),
    shown<Assistant>("Assistant"),
};

// The button's text and the part of the button the style draws it in.
QRect buttonTextArea(QAbstractButton* button, QStyle::SubElement element)
{
    // initFrom takes over state, rectangle, font metrics and direction, but not the text or the
    // icon, which a style may need to work out the area.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return button->style()->subElementRect(element, &option, button);
}

// Where each line of a label's text stands (control coordinates): a label of several lines
// leaves room beside a short line, which another control may use.
QList<QRect> labelLines(QLabel* label, bool* fits)
{
    // Sets fits to whether the whole text goes into the label's room, and answers rectangles that
    // are cut to this room. A text that is too large is thus reported through fits, while its
    // position can still be checked.
    const QFontMetrics metrics = label->fontMetrics();
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    // The height of 100000 sets no practical limit, so the result is the height that wrapping at
    // the room's width needs. Lines break only between words: a single word wider than the room
    // makes the text too wide. Without word wrap, the width is that of the longest line and the
    // height that of all lines.
    const QSize text = label->wordWrap()
        ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text()).size()
        : metrics.size(0, label->text());
    *fits = text.width() <= room.width() && text.height() <= room.height();
    const QRect block = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text.boundedTo(room.size()), room);
    // Where a wrapped text breaks is not known here, so the block counts as one area.
    if (label->wordWrap())
        return {block};
    QList<QRect> lines;
    const QStringList texts = label->text().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int width = std::min(metrics.size(0, texts[i]).width(), block.width());
        QRect line(block.left(), block.top() + int(i) * metrics.lineSpacing(), width, metrics.height());
        if (label->alignment() & Qt::AlignRight)
            line.moveRight(block.right());
        else if (label->alignment() & Qt::AlignHCenter)
            line.moveLeft(block.left() + (block.width() - width) / 2);
        // A blank line takes up its height but gives no rectangle, so another control may lie
        // there.
        if (width > 0)
            lines << line.intersected(block);
    }
    return lines;
}

// Where the control's text stands (control coordinates), line by line, and whether it fits
// there; a control that shows no text answers no area.
QList<QRect> textArea(QWidget* control, bool* fits)
{
    *fits = true;
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty())
            return {};
        return labelLines(label, fits);
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty())
        return {};
    const QString shown = button->text();
    // TextShowMnemonic leaves out the & that marks a shortcut: "&Save" is measured as "Save". For
    // buttons only the width is compared with the area; the height counts when the area has to lie
    // inside the parents.
    const int width = metrics.size(Qt::TextShowMnemonic, shown).width();
    QRect area;
    if (qobject_cast<QPushButton*>(button)) {
        // Two pixels of tolerance are allowed: with a margin of 4, a text 60 wide needs 68 and
        // passes from an area width of 66.
        area = buttonTextArea(button, QStyle::SE_PushButtonContents);
        // The style keeps its margin on either side of the text.
        *fits = width + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) <= area.width() + 2;
    } else if (qobject_cast<QRadioButton*>(button)) {
        area = buttonTextArea(button, QStyle::SE_RadioButtonContents);
        *fits = width <= area.width();
    } else if (qobject_cast<QCheckBox*>(button)) {
        area = buttonTextArea(button, QStyle::SE_CheckBoxContents);
        *fits = width <= area.width();
    } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
        // The text of an icon-only button is not drawn, so there is nothing to check.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        area = tool->rect();
        *fits = width <= area.width();
    } else {
        return {};
    }
    return {area};
}

// The control's siblings made after it, drawn over it.
QList<QWidget*> above(QWidget* control)
{
    // Qt keeps children in stacking order, the later ones on top. The list also holds objects that
    // are not widgets, and dialogs that are windows of their own; both are passed over. Only
    // direct siblings count, not those of the parents.
    QList<QWidget*> later;
    const QObjectList siblings = control->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i)
        if (auto* w = qobject_cast<QWidget*>(siblings[i]); w && !w->isWindow() && w->isVisible())
            later << w;
    return later;
}

// Expects the window to be shown, since above() counts only controls that are really visible.
// Faults are collected over all controls and reported together, so one run shows every text that
// needs work.
void checkTexts(QWidget* window)
{
    QVERIFY(window->minimumSize().isValid());
    window->resize(window->minimumSize());
    // A resize may take effect only after events have been handled; the macro keeps the event loop
    // running until the size is right.
    QTRY_COMPARE(window->size(), window->minimumSize());
    // The central widget follows the window's size through the layout, possibly later, and
    // measuring before that would use old positions.
    if (auto* main = qobject_cast<QMainWindow*>(window))
        QTRY_COMPARE(main->centralWidget()->width(), window->width());
    QStringList faults;
    int texts = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Leaves out controls on pages that are not turned up, and those belonging to another
        // window that has this one as its parent.
        if (!control->isVisibleTo(window) || control->window() != window)
            continue;
        bool fits = true;
        const QList<QRect> lines = textArea(control, &fits);
        if (lines.isEmpty())
            continue;
        ++texts;
        const QString name = control->objectName() + " \"" + control->property("text").toString() + "\"";
        if (!fits)
            faults << name + " does not fit its control";
        for (const QRect& area : lines) {
            // The window and every control holding the text on the way up show it whole.
            for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
                if (!parent->rect().contains(QRect(control->mapTo(parent, area.topLeft()), area.size()))) {
                    faults << name + (parent == window ? " runs out of the window" : " is cut by " + parent->objectName());
                    break;
                }
                if (parent == window)
                    break;
            }
            // Siblings' geometry is in the parent's coordinates, so the area is moved there: (4,
            // 2) in a control at (100, 50) becomes (104, 52).
            const QRect inParent = area.translated(control->pos());
            for (QWidget* other : above(control))
                if (other->geometry().intersects(inParent))
                    faults << name + " is covered by " + other->objectName();
        }
    }
    // Several lines of one label can give the same fault.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // A window without any text is only noted, not failed.
    if (texts == 0)
        qInfo("%s shows no text yet", qPrintable(window->objectName()));
}
}

class TextsFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextReadable_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::newRow(kWindows[i].name) << i;
    }
    void everyTextReadable()
    {
        QFETCH(int, row);
        EditorFixture f;
        QVERIFY(f.ok());
        // Guards against a row that passes because its window never came up and nothing was
        // checked.
        bool checked = false;
        kWindows[row].open(f, [&](QWidget* window) {
            checked = true;
            checkTexts(window);
        });
        QVERIFY(checked);
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
        // Runs while the fixture still exists, as f is destroyed only when the function returns.
        ModalDriver::flushDeletes();
    }
};

QB_REGISTER_TEST(TextsFitTest)
#include "TextsFitTest.moc"
