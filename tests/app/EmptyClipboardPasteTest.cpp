// A paste into the program's text fields on a real X server, where the clipboard can have no
// owner: nothing was copied since the server started, or the program that copied has quit. By
// every road a user has (the paste keys, the Edit menu, the field's context menu, a drop, and
// Ctrl+Shift+Insert or a middle click for the selection), such a paste inserts nothing and the
// program goes on; with the copying program still running, its text goes in.
//
// The owner may also go in the middle of a paste: a command-line copy tool serves one request
// or a few and quits. A copier that answers exactly one request (the list of formats, which a
// paste asks for first) leaves a paste with nothing; one that answers two gives the text too.
// Either way the program reads the clipboard once and pastes what that read gave.
//
// The offscreen platform of the other tests always has a clipboard, so each row runs in a child
// of this test program on an X server of its own (Xvfb), where a small copier program
// (qb_clipboard_copier) copies the text and quits. Without Xvfb the test is skipped.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"
#include "Waiting.h"
#include "XServer.h"

#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "kit/Menu.h"
#include "platform/MenuManager.h"
#include "services/FeedbackWin.h"
#include "services/HelpWin.h"
#include "services/UpdateProjectWin.h"
#include "wizard/WidgetWizardWin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

const QString kStart = QStringLiteral("ab");     // the field's text before each paste
const QString kCopied = QStringLiteral("pasted");   // what the copier copies

QString copierPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qb_clipboard_copier");
}

// The changes of the clipboard's (or the selection's) owner that this program has heard of from
// the X server. Each step of the copier waits until the program has heard of its change: the
// program then holds nothing of the owner's from before (Qt forgets the formats it read once it
// hears that the clipboard changed hands), and the paste asks the owner for all it needs.
class OwnerChanges {
public:
    explicit OwnerChanges(QClipboard::Mode mode)
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &context_,
            [this, mode](QClipboard::Mode changed) { heard_ += changed == mode ? 1 : 0; });
    }

    // Waits until the program has heard of one change more.
    void awaitNext()
    {
        ++expected_;
        Waiting::until([this] { return heard_ >= expected_; });
    }

private:
    QObject context_;
    int heard_ = 0;
    int expected_ = 0;
};

// The copier, running: it owns the clipboard (or the selection) until it quits.
class Copier {
public:
    Copier(QClipboard::Mode mode, OwnerChanges& changes)
        : changes_(changes)
    {
        process_.start(copierPath(),
            {mode == QClipboard::Selection ? QStringLiteral("selection") : QStringLiteral("clipboard"), kCopied});
        copied_ = reply() == "copied";
        if (copied_)
            changes_.awaitNext();
    }
    ~Copier() { quit(); }
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    bool copied() const { return copied_; }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    // Copies anew, and from now on answers exactly `answers` requests, then quits.
    bool answerOnly(int answers)
    {
        process_.write(QByteArrayLiteral("again ") + QByteArray::number(answers) + '\n');
        if (reply() != "again")
            return false;
        changes_.awaitNext();
        return true;
    }

    // Quits, and waits until this program has heard that the clipboard has no owner.
    void quit()
    {
        if (!copied_ || gone_)
            return;
        gone_ = true;
        process_.closeWriteChannel();
        process_.waitForFinished(-1);
        changes_.awaitNext();
    }

private:
    QByteArray reply()
    {
        Waiting::until([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; });
        return process_.readLine().trimmed();
    }

    OwnerChanges& changes_;
    QProcess process_;
    bool copied_ = false;
    bool gone_ = false;
};

QString textOf(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    return qobject_cast<QTextEdit*>(field)->toPlainText();
}

// The field holds kStart with the caret at its end.
void resetText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(kStart);
        line->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setPlainText(kStart);
        plain->moveCursor(QTextCursor::End);
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(kStart);
        rich->moveCursor(QTextCursor::End);
    }
}

// Where the mouse reaches the field (a multi-line field's viewport) and the point there just
// past the end of its text.
QWidget* mouseTarget(QWidget* field)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        return area->viewport();
    return field;
}

QPoint pastTheEnd(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return {line->width() - 4, line->height() / 2};
    QRect caret;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        caret = plain->cursorRect();
    else
        caret = qobject_cast<QTextEdit*>(field)->cursorRect();
    return caret.center() + QPoint(8, 0);
}

// The window of the field asked for, shown in front with the field focused; the main window
// with a loaded widget's file open under it.
QWidget* openField(EditorFixture& f, const QString& name)
{
    Main* main = f.main();
    f.loadBundle(QStringLiteral("Paste.wdgt"), {{"paste.js", "ab"}});
    if (!FileColumnDriver::openRow(main, QStringLiteral("paste.js")))
        return nullptr;
    QWidget* window = main;
    QWidget* field = nullptr;
    if (name == QLatin1String("editor")) {
        field = FileColumnDriver::editor(main);
    } else if (name == QLatin1String("file name")) {
        field = main->findChild<QLineEdit*>(QStringLiteral("FileNameText"));
    } else if (name == QLatin1String("help")) {
        HelpWin::instance()->Show();
        window = HelpWin::instance();
        field = window->findChild<QTextEdit*>(QStringLiteral("ContentField"));
    } else if (name == QLatin1String("update")) {
        UpdateProjectWin::instance()->Show();
        window = UpdateProjectWin::instance();
        field = window->findChild<QPlainTextEdit*>(QStringLiteral("ChangeField"));
    } else if (name == QLatin1String("feedback")) {
        FeedbackWin::instance()->Show();
        window = FeedbackWin::instance();
        field = window->findChild<QPlainTextEdit*>(QStringLiteral("CommentField"));
    } else if (name == QLatin1String("wizard")) {
        WidgetWizardWin::instance()->Show();
        window = WidgetWizardWin::instance();
        window->findChild<QStackedWidget*>(QStringLiteral("TabPanel1"))->setCurrentIndex(4);
        field = window->findChild<QPlainTextEdit*>(QStringLiteral("FrontHTMLField"));
    }
    if (!field)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    Waiting::until([window] { return window->isActiveWindow(); });
    field->setFocus();
    return QApplication::focusWidget() == field ? field : nullptr;
}

void closeWindows()
{
    for (QWidget* window : {static_cast<QWidget*>(HelpWin::hasInstance() ? HelpWin::instance() : nullptr),
             static_cast<QWidget*>(UpdateProjectWin::hasInstance() ? UpdateProjectWin::instance() : nullptr),
             static_cast<QWidget*>(FeedbackWin::hasInstance() ? FeedbackWin::instance() : nullptr),
             static_cast<QWidget*>(WidgetWizardWin::hasInstance() ? WidgetWizardWin::instance() : nullptr)})
        if (window)
            window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Waits until the open menu has the keyboard focus. The program refreshes its menus' items
// whenever the focus moves to another window, and reads the clipboard for Paste then: once the
// menu has the focus, nothing reads the clipboard until an item is chosen.
void awaitFocus(QMenu* menu)
{
    if (menu)
        Waiting::until([menu] { return QGuiApplication::focusWindow() == menu->windowHandle(); });
}

// Chooses an item of an open menu with a click, as the user does; a disabled one does nothing.
void choose(QMenu* menu, QAction* item)
{
    if (menu && item)
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

QAction* itemOf(QMenu* menu, const QString& objectName, const QString& text)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if ((!objectName.isEmpty() && action->objectName() == objectName) || (!text.isEmpty() && action->text() == text))
            return action;
    return nullptr;
}

// Drags what the X server gives for the clipboard over the point and drops it there: the
// drag-enter, drag-move and drop events the widget under the pointer gets, each only when the
// one before was accepted.
void dropClipboard(QWidget* target, const QPoint& at)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return;
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Pastes by the road; `lastly` runs just before the act that pastes (for a menu: once it is open).
void pasteBy(const QString& road, QWidget* field, const std::function<void()>& lastly)
{
    QWidget* target = mouseTarget(field);
    const QPoint end = pastTheEnd(field);
    if (road == QLatin1String("Ctrl+V")) {
        lastly();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (road == QLatin1String("Shift+Insert")) {
        lastly();
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (road == QLatin1String("Ctrl+Shift+Insert")) {
        lastly();
        QTest::keyClick(field, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (road == QLatin1String("middle click")) {
        lastly();
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, end);
    } else if (road == QLatin1String("drop")) {
        lastly();
        dropClipboard(target, end);
    } else if (road == QLatin1String("Edit menu")) {
        QAction* paste = Menu::instance()->item(QStringLiteral("EditPaste"));
        auto* edit = qobject_cast<QMenu*>(paste->parent());
        edit->popup(field->mapToGlobal(end));   // its items are enabled for the focused field
        awaitFocus(edit);
        lastly();
        choose(edit, paste);
    } else if (road == QLatin1String("context menu")) {
        if (qobject_cast<QLineEdit*>(field)) {
            // The line field's own menu of the kit, shown on the right button's press.
            Carbon::setTrackingHook([&](QMenu* shown) {
                awaitFocus(shown);
                lastly();
                choose(shown, itemOf(shown, QString(), QStringLiteral("Paste")));
                if (shown->isVisible())
                    shown->close();
            });
            QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, end);
            QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, end);
            Carbon::setTrackingHook({});
        } else {
            QContextMenuEvent click(QContextMenuEvent::Mouse, end, target->mapToGlobal(end));
            QCoreApplication::sendEvent(target, &click);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            awaitFocus(menu);
            lastly();
            choose(menu, itemOf(menu, QStringLiteral("edit-paste"), QString()));
        }
    }
    closeMenus();
}

} // namespace

class EmptyClipboardPasteTest : public QObject {
    Q_OBJECT

    // Runs the current row in a child of this program on an X server of its own.
    void runOnX()
    {
        if (!QFileInfo::exists(copierPath()))
            QSKIP("the copier was not built (no XCB headers): pasting on a real X server is not tested");
        XServer::runRow(this);
    }

private slots:
    void pastes_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("field");
        // The editor's text (SyntaxColorField), the help text (QTextEdit), the update window's and
        // the feedback form's (QPlainTextEdit), the wizard's front page (WizardTextField); the
        // file name field of the main window (a QLineEdit with the kit's own context menu).
        const char* const fields[] = {"editor", "help", "update", "feedback", "wizard", "file name"};
        // Ctrl+Shift+Insert and the middle click paste the selection, the others the clipboard.
        const char* const roads[] = {
            "Ctrl+V", "Shift+Insert", "Edit menu", "context menu", "drop", "Ctrl+Shift+Insert", "middle click"};
        for (const char* field : fields)
            for (const char* road : roads)
                QTest::addRow("%s, %s", road, field) << QString::fromLatin1(road) << QString::fromLatin1(field);
    }

    // In turn: nothing copied since the X server started; copied by a program that has quit
    // since (for a menu, after the menu opened); copied by a program still running; copied anew
    // (for a menu, after it opened) by a program that answers one request, or two, and quits.
    void pastes()
    {
        QFETCH(QString, road);
        QFETCH(QString, field);
        if (!XServer::inChild()) {
            runOnX();
            return;
        }
        EditorFixture f;
        QVERIFY(f.ok());
        QWidget* target = openField(f, field);
        QVERIFY2(target, "the field is shown and has the focus");
        const bool selection = road == QLatin1String("middle click") || road == QLatin1String("Ctrl+Shift+Insert");
        const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
        OwnerChanges changes(mode);

        const struct {
            const char* what;
            bool copies;
            bool quits;
            int answers;   // the requests the program answers after copying anew; 0: all
            bool inserts;
        } states[] = {
            {"nothing copied", false, false, 0, false},
            {"the copying program has quit", true, true, 0, false},
            {"the copying program runs", true, false, 0, true},
            {"the copying program answers one request and quits", true, false, 1, false},
            {"the copying program answers two requests and quits", true, false, 2, true},
        };
        for (const auto& state : states) {
            // A drop does not read the clipboard: the test only hands the dropped field what the
            // clipboard gives, and a real drop's data stays as the drag began.
            if (state.answers > 0 && road == QLatin1String("drop"))
                continue;
            std::unique_ptr<Copier> copier;
            if (state.copies) {
                copier = std::make_unique<Copier>(mode, changes);
                QVERIFY2(copier->copied(), qPrintable(copier->errors()));
            }
            resetText(target);
            bool ready = true;
            pasteBy(road, target, [&] {
                if (state.quits)
                    copier->quit();
                if (state.answers > 0)
                    ready = copier->answerOnly(state.answers);
            });
            QVERIFY2(ready, qPrintable(copier ? copier->errors() : QString()));
            const QString text = textOf(target);
            const bool inserted = text.count(kCopied) == 1 && QString(text).remove(kCopied) == kStart;
            const bool expected = state.inserts ? inserted : text == kStart;
            QVERIFY2(expected, qPrintable(QStringLiteral("%1: the field holds \"%2\"").arg(state.what, text)));
        }
        closeWindows();
    }
};

QB_REGISTER_TEST(EmptyClipboardPasteTest)
#include "EmptyClipboardPasteTest.moc"
