// The help window: its topics, the layout at opening and after a resize, hiding and closing,
// and the mail link.
#include "support/TestRegistry.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/OpenWith.h"
#include "services/HelpTopics.h"
#include "services/HelpWin.h"

#include "BuildSettings.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

namespace {

// The cast is unchecked, so these helpers work only while the running AppCore instance is an App.
App* app()
{
    return static_cast<App*>(AppCore::instance());
}

// Goes through the Help menu's action, as a user would. The action makes the window when there is
// none and shows the existing one again when it was only hidden, so two calls may return the same
// pointer.
HelpWin* openHelp()
{
    app()->_HelpBuiltinHelp_Action();
    return HelpWin::instance();
}

QTreeWidget* list(HelpWin* window)
{
    return window->control<QTreeWidget>("TopicsBox");
}

QString content(HelpWin* window)
{
    // toPlainText gives line breaks as LF, so a topic's stored text has to go through shown()
    // before it is compared with this.
    return window->control<QTextEdit>("ContentField")->toPlainText();
}

// What a text with CR line ends shows as in the field.
QString shown(QString text)
{
    // The parameter is a copy, so the replacement leaves the caller's text with its CR line ends.
    return text.replace(QChar(13), QLatin1Char('\n'));
}

void select(HelpWin* window, int row)
{
    // Clearing first makes the next line a change of selection even when the same row was selected
    // before; without a change the window would have nothing to react to.
    list(window)->clearSelection();
    list(window)->topLevelItem(row)->setSelected(true);
}

} // namespace

// Qt Test runs each private slot as a test, except cleanup and the _data functions, which supply
// the rows for the slot they are named after. Every test opens the window through openHelp, and
// cleanup discards it, so no test sees another's selection or text.
class HelpWinTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (HelpWin::hasInstance())
            HelpWin::instance()->close();
        // A deferred delete otherwise waits for an event loop. Delivering it here makes sure the
        // old window is gone before the next test opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The recorder points at a list local to mailLink. A failed check leaves a test early, but
        // cleanup still runs, so the pointer is dropped here and not at the end of that test.
        OpenWith::setRecorder(nullptr);
    }

    void firstOpening()
    {
        HelpWin* window = openHelp();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillbox X Help"));
        QCOMPARE(list(window)->headerItem()->text(0), QStringLiteral("Topics"));
        // These are the list's titles in row order. They differ in places from the heading lines
        // inside the texts, which topics() checks: row 0 is "How to load a widget" here and "To
        // load a Widget" there.
        const QStringList titles{"How to load a widget", "How To Save a Widget", "How To Save to a new name",
                                 "How To Preview a Widget", "How To Build and Preview", "How to navigate in the editor",
                                 "How to edit a file in the editor", "How to Use the Wizard", "How to use the manager"};
        QCOMPARE(window->topics, titles);
        QCOMPARE(list(window)->topLevelItemCount(), 9);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(list(window)->topLevelItem(i)->text(0), titles[i]);
        // A new window has no selection and shows an introduction. That is not the same as a
        // selection cleared later, which brings up topic 0's text.
        QVERIFY(list(window)->selectedItems().isEmpty());
        QVERIFY(content(window).startsWith(QStringLiteral("Select the topic from the left to get more help\n\n")));
        // 677 x 423, wider where a text grew to be read whole (the room beside it kept).
        QCOMPARE(window->height(), 423);
        QVERIFY(window->width() >= 677);
        // The field keeps 3 pixels free at its right: 172 + (width - 175) = width - 3. Its height
        // is the window's less 65 (423 - 65 = 358), and the list's is the window's less 35 (423 -
        // 35 = 388); resizing() expects the same sums at other sizes.
        QCOMPARE(window->control("ContentField")->geometry(), QRect(172, 50, window->width() - 175, 358));
        QCOMPARE(window->control("TopicsBox")->geometry(), QRect(7, 13, 155, 388));
    }

    // Each topic's text has its heading line, an empty line and a body; the list shows them all.
    void topics()
    {
        const QStringList headings{"To load a Widget", "How To Save a Widget", "How To Save a Widget to a new name",
                                   "How To Preview Widget", "How To build and Preview Widget", "How to navigate in the editor",
                                   "How to edit a file in the editor", "How to Use the Wizard", "How to use the manager"};
        HelpWin* window = openHelp();
        for (int i = 0; i < 9; ++i) {
            const QString text = HelpTopics::texts()[i];
            QVERIFY(text.startsWith(headings[i] + QChar(13) + QChar(13)));
            // With no LF in the stored text, exchanging CR for LF is the whole difference between
            // it and the field, so the comparison below can be exact.
            QVERIFY(!text.contains(QLatin1Char('\n')));
            select(window, i);
            QCOMPARE(content(window), shown(text));
        }
        // Returns to an earlier row after the last one, and leaves a selection for the next step
        // to clear.
        select(window, 3);
        QVERIFY(content(window).startsWith(QStringLiteral("How To Preview Widget\n")));
        // No row selected: topic 0's text.
        list(window)->clearSelection();
        QCOMPARE(content(window), shown(HelpTopics::texts()[0]));
    }

    // Only an empty text or a single blank is replaced by the message. Two blanks are shown as
    // they are, so the text is not trimmed before the decision.
    void blankTopicTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("empty") << "" << "No matches found. Please try again";
        QTest::newRow("one blank") << " " << "No matches found. Please try again";
        QTest::newRow("two blanks") << "  " << "  ";
    }

    void blankTopicTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shownText);
        ScriptedDialogs dialogs;
        HelpWin* window = openHelp();
        // Changed before the row is selected, because the selection is what loads the text into
        // the field.
        window->TopicText[5]->setText(text);
        select(window, 5);
        QCOMPARE(content(window), shownText);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void topicWithoutText()
    {
        ScriptedDialogs dialogs;
        HelpWin* window = openHelp();
        // The nine topics are numbered 0 to 8, so 9 is the first number past the end. The field
        // must end up empty, with one message raised.
        window->LoadTopicInfo(9);
        QCOMPARE(content(window), QString());
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error in LoadTopicInfo")});
    }

    void resizing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("larger") << QSize(1200, 900);
        QTest::newRow("smallest") << QSize(64, 64);
    }

    void resizing()
    {
        QFETCH(QSize, size);
        HelpWin* window = openHelp();
        // Taken before the resize: these three controls keep their place whatever the window's
        // size.
        const QRect label = window->control("StaticText2")->geometry();
        const QRect link = window->control("Canvas1")->geometry();
        const QRect close = window->control("PushButton1")->geometry();
        window->resize(size);
        // Lets pending events run, so that the layout has followed the new size before it is
        // measured.
        QTest::qWait(0);
        // No smaller than the size that keeps every text inside: the Close button is the
        // rightmost, the address the lowest.
        QVERIFY(window->minimumWidth() > close.right());
        // QRect's bottom() is the last row inside the rectangle, so a height greater than it holds
        // the whole label.
        QVERIFY(window->minimumHeight() > window->control("StaticText3")->geometry().bottom());
        // expandedTo takes the larger value for width and height separately, so a request for 64 x
        // 64 ends at the minimum size.
        QCOMPARE(window->size(), size.expandedTo(window->minimumSize()));
        const int w = window->width();
        const int h = window->height();
        // For a window of 800 x 600 this is a field of 625 x 535. The lower bound of 0 keeps the
        // expected size from going negative in a small window.
        QCOMPARE(window->control("ContentField")->geometry(), QRect(172, 50, std::max(0, w - 175), std::max(0, h - 65)));
        QCOMPARE(window->control("TopicsBox")->geometry(), QRect(7, 13, 155, std::max(0, h - 35)));
        const QRect line = window->control("Line1")->geometry();
        QCOMPARE(line.left(), 167);
        QCOMPARE(line.width(), 1);
        QCOMPARE(line.top(), -1);
        // From -1 to h inclusive the line is h + 2 pixels high, so it runs one pixel past the top
        // and bottom edges and shows no gap there.
        QCOMPARE(line.bottom(), h);
        QCOMPARE(window->control("StaticText2")->geometry(), label);
        QCOMPARE(window->control("Canvas1")->geometry(), link);
        QCOMPARE(window->control("PushButton1")->geometry(), close);
    }

    // Close hides the window with everything in it; Command-W and the close box discard it.
    void hidingAndClosing()
    {
        HelpWin* window = openHelp();
        select(window, 2);
        // A text that no topic has: finding it again after reopening proves that the field was
        // kept and not loaded anew from the selected row.
        window->control<QTextEdit>("ContentField")->setPlainText(QStringLiteral("my notes"));
        QTest::mouseClick(window->control<QPushButton>("PushButton1"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(HelpWin::hasInstance());
        QCOMPARE(openHelp(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(content(window), QStringLiteral("my notes"));
        QCOMPARE(list(window)->topLevelItemCount(), 9);
        QVERIFY(list(window)->topLevelItem(2)->isSelected());

        // W without the modifier must leave the window alone. Qt::ControlModifier stands for the
        // Command key on macOS.
        QTest::keyClick(window, Qt::Key_W);
        QVERIFY(HelpWin::hasInstance());
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!HelpWin::hasInstance());
        // The instance was given up at once, before any deferred delete is sent here, so this
        // builds a new window without the old selection or notes.
        window = openHelp();
        QCOMPARE(list(window)->topLevelItemCount(), 9);
        QVERIFY(list(window)->selectedItems().isEmpty());
        QVERIFY(content(window).startsWith(QStringLiteral("Select the topic")));
    }

    void mailLink()
    {
        QStringList record;
        OpenWith::setRecorder(&record);
        HelpWin* window = openHelp();
        auto* address = window->control<QLabel>("StaticText3");
        QCOMPARE(address->text(), QString::fromUtf8(BuildSettings::SupportEmail));
        QVERIFY(address->font().underline());
        QWidget* link = window->control("Canvas1");
        // The address label lies over the link's area, which is why the click further down has to
        // get through it.
        QVERIFY(link->geometry().contains(address->geometry().topLeft()));

        // Sent by hand because the test moves no real pointer. The link receives the events, but
        // it is the window's cursor that changes.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(link, &enter);
        QVERIFY(window->cursor().shape() != Qt::ArrowCursor);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

        // A click on the address itself reaches the link under it.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, address->geometry().center());
        // The click went to the native window, so Qt itself had to find the widget at that point.
        // One entry means that the address was opened once.
        QCOMPARE(record, QStringList{QStringLiteral("url:mailto:") + QString::fromUtf8(BuildSettings::SupportEmail)});
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included in that same file, hence
// the line after this one.
QB_REGISTER_TEST(HelpWinTest)
#include "HelpWinTest.moc"
