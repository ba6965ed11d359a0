/*
 * Builds the help window and shows the text that belongs to the row selected in the list. The
 * constructor copies the texts into hidden labels, then Event_Open fills the list and sets the
 * sizes; from there a change of selection runs TopicsBox_Change, which finds the row's index and
 * passes it to LoadTopicInfo. The row number, the position in topics and the position in TopicText
 * have to agree. The mail link is a bare widget whose mouse events come in through eventFilter,
 * and each resize event of the window runs Event_Resized.
 */
#include "HelpWin.h"

#include "HelpTopics.h"
#include "kit/WindowKeys.h"
#include "kit/Controls.h"
#include "kit/Guarded.h"
#include "kit/Pictures.h"
#include "kit/Required.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/OpenWith.h"

#include "BuildSettings.h"

#include <QEnterEvent>
#include <algorithm>
#include <utility>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

template <class W>
W* place(W* control, const char* name, const QRect& rect, int points = 12)
{
    control->setFont(sized(control->font(), points));
    return placeControl(control, name, rect);
}

QString supportEmail()
{
    return QString::fromUtf8(BuildSettings::SupportEmail);
}

} // namespace

HelpWin::HelpWin()
{
    setObjectName(QStringLiteral("HelpWin"));
    setWindowTitle(QStringLiteral("Quillbox X Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // A hidden widget gets its resize event only when it is about to be shown, so Event_Resized
    // does not run here, before the controls it looks up exist.
    resize(677, 423);

    auto* list = place(new QTreeWidget(this), "TopicsBox", {7, 13, 155, 400}, 11);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Topics")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->header()->setSectionsClickable(false);
    // A title wider than the list goes on over a second line rather than being cut short.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);

    // The divider: a black line one pixel wide at x = 167, its ends set by the layout step.
    auto* line = place(new QWidget(this), "Line1", {167, -1, 1, 425});
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, Qt::black);
    line->setPalette(linePalette);

    auto* content = place(new QTextEdit(this), "ContentField", {172, 50, 385, 363});
    content->setAcceptRichText(false);
    content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette contentPalette = content->palette();
    contentPalette.setColor(QPalette::Base, Qt::white);
    contentPalette.setColor(QPalette::Text, Qt::black);
    content->setPalette(contentPalette);
    content->setPlainText(HelpTopics::introduction());

    place(new QLabel(QStringLiteral("For Additional Help:\nEmail"), this), "StaticText2", {337, 10, 144, 28});

    auto* link = place(new QWidget(this), "Canvas1", {375, 26, 150, 19});
    link->setFocusPolicy(Qt::NoFocus);
    link->setMouseTracking(true);
    // Without this filter the bare widget's enter, leave and press events would not reach the
    // Canvas1 methods.
    link->installEventFilter(this);
    auto* address = place(new QLabel(supportEmail(), this), "StaticText3", {384, 26, 135, 18});
    address->setTextFormat(Qt::PlainText);
    QFont addressFont = address->font();
    addressFont.setUnderline(true);
    address->setFont(addressFont);
    QPalette addressPalette = address->palette();
    addressPalette.setColor(QPalette::WindowText, QColor(24, 34, 205));
    address->setPalette(addressPalette);
    address->setAttribute(Qt::WA_TransparentForMouseEvents);   // the link area under it takes the pointer

    auto* close = place(new QPushButton(QStringLiteral("Close"), this), "PushButton1", {504, 4, 69, 20});
    close->setAutoDefault(false);

    // The count has to match the number of topics. Were there fewer texts than labels, value(i)
    // below would give an empty one, which LoadTopicInfo replaces with its "No matches found"
    // line.
    for (int i = 0; i < 9; ++i) {
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("TopicText"));
        text->setProperty("index", i);
        text->setTextFormat(Qt::PlainText);
        text->hide();
        TopicText.append(text);
    }
    const QStringList texts = HelpTopics::texts();
    for (int i = 0; i < TopicText.size(); ++i)
        TopicText[i]->setText(texts.value(i));

    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { TopicsBox_Change(); });
    connect(close, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    Event_Open();
    fitTexts(this);
    // The link area covers the whole address, however wide its text has grown.
    link->setGeometry(link->geometry().united(address->geometry()));
}

void HelpWin::Event_Open()
{
    LoadTopicNames();
    Event_Resized();
}

// The text field takes 175 off the width and 65 off the height, the list 35 off the height: at 677
// by 423 the text is 502 by 358 and the list 388 high. The limit at zero matters because the
// window may shrink to 64 by 64, where the plain subtraction would give -111 and -1 for the text.
// The list keeps its width, which LoadTopicNames measures the titles against.
void HelpWin::Event_Resized()
{
    const int width = this->width();
    const int height = this->height();
    // The line runs the window's full height, from y = -1 to y = height.
    control("Line1")->setGeometry(167, -1, 1, height + 2);
    QWidget* content = control("ContentField");
    content->resize(content->width(), std::max(0, height - 65));
    content->resize(std::max(0, width - 175), content->height());
    QWidget* list = control("TopicsBox");
    list->resize(list->width(), std::max(0, height - 35));
}

void HelpWin::LoadTopicNames()
{
    guarded(QStringLiteral("Error in LoadTopicNames"), [&] {
        topics.clear();
        topics = HelpTopics::titles();
        auto* list = required<QTreeWidget>(this, "TopicsBox");
        // Each row as high as its title needs over the list's width.
        const int textWidth = list->width() - 2 * list->frameWidth() - 12;
        for (const QString& title : std::as_const(topics)) {
            // Giving the list as parent appends the row and makes the list its owner, so row i
            // shows topics[i].
            auto* row = new QTreeWidgetItem(list, QStringList{title});
            // The height of 1000 only gives the wrapped title room to grow; boundingRect returns
            // the part it fills. With a list 155 wide and a frame of 1, textWidth is 141; a title
            // needing 28 pixels gets a row of 32.
            const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, title);
            row->setSizeHint(0, QSize(textWidth, needed.height() + 4));
        }
    });
}

void HelpWin::TopicsBox_Change()
{
    guarded(QStringLiteral("Error in Topicsbox in help"), [&] {
        auto* list = required<QTreeWidget>(this, "TopicsBox");
        // Stays 0 when no row is selected, so clearing the selection shows the first topic.
        int chosen = 0;
        for (int i = 0; i < topics.size(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            if (row && row->isSelected()) {
                chosen = i;
                break;
            }
        }
        LoadTopicInfo(chosen);
    });
}

// The field is emptied before the index is tested, so a throw leaves no text of an earlier topic
// on view. With nine labels the valid indexes are 0 to 8.
void HelpWin::LoadTopicInfo(int index)
{
    guarded(QStringLiteral("Error in LoadTopicInfo"), [&] {
        auto* content = required<QTextEdit>(this, "ContentField");
        content->setPlainText(QString());
        if (index < 0 || index >= TopicText.size())
            throw PlatformFailure(QStringLiteral("No help topic %1").arg(index));
        QString text = TopicText[index]->text();
        if (text.isEmpty() || text == QLatin1String(" "))
            text = QStringLiteral("No matches found. Please try again");
        content->setPlainText(text);
    });
}

// The cursor is set on the whole window, not on the link alone, so Canvas1_MouseExit has to put
// the arrow back.
void HelpWin::Canvas1_MouseEnter()
{
    if (const auto cursor = WebCursor())
        setCursor(*cursor);
    else
        setCursor(Qt::PointingHandCursor);
}

void HelpWin::Canvas1_MouseExit()
{
    setCursor(Qt::ArrowCursor);
}

bool HelpWin::Canvas1_MouseDown(int, int)
{
    OpenWith::url(QUrl(QStringLiteral("mailto:") + supportEmail()));
    return false;
}

void HelpWin::PushButton1_Action()
{
    hide();
}

bool HelpWin::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

void HelpWin::keyPressEvent(QKeyEvent* event)
{
    Event_KeyDown(WindowKeys::keyText(event), WindowKeys::commandHeld(event));
    QWidget::keyPressEvent(event);
}

void HelpWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Event_Resized();
}

// The handlers run as a side effect and the base class's result is still returned, so the link
// widget gets these events too.
bool HelpWin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() == QLatin1String("Canvas1")) {
        switch (event->type()) {
        case QEvent::Enter:
            Canvas1_MouseEnter();
            break;
        case QEvent::Leave:
            Canvas1_MouseExit();
            break;
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            Canvas1_MouseDown(at.x(), at.y());
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
