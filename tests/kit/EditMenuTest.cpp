// The Edit menu's standard items on the focused text field of any window: enabled after a menu
// refresh as the field's state allows, and chosen through the menu, done as the key would.
#include "TestRegistry.h"

#include "kit/Menu.h"
#include "platform/SystemState.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace {
// Puts a real line edit, plain text edit, rich text edit or push button in a window of its own and
// checks six Edit menu actions against it. The steps run in a fixed order: show the window and
// wait for focus, set the field's state, call Menu::refresh, then read or trigger the actions.
// Menu::instance() and the clipboard outlive a single row, so rows whose result depends on the
// clipboard set it first. The order of this list is also the order of the words in the expected
// strings.
const QStringList kItems = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};

// One window holding one field of the kind asked for, focused and in front.
struct FieldWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by window once the layout has taken it in, so it needs no smart pointer and must not
    // be deleted here.
    QWidget* field = nullptr;

    // A kind other than the three names gives a push button. None of the casts in the other
    // methods match it, so setText and select do nothing and text() answers an empty string.
    explicit FieldWindow(const QString& kind)
    {
        auto* layout = new QVBoxLayout(window.get());
        if (kind == "line")
            field = new QLineEdit;
        else if (kind == "plain")
            field = new QPlainTextEdit;
        else if (kind == "rich")
            field = new QTextEdit;
        else
            field = new QPushButton("not a text field");
        layout->addWidget(field);
        window->show();
        window->activateWindow();
        field->setFocus();
    }
    // The wait has to come first: it runs the event loop until the window is active, and
    // focusWidget() is null while no window of the application has the focus.
    bool active() const { return QTest::qWaitForWindowActive(window.get()) && QApplication::focusWidget() == field; }

    void setText(const QString& text)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setPlainText(text);
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            rich->setPlainText(text);
    }
    QString text() const
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->toPlainText();
        if (auto* rich = qobject_cast<QTextEdit*>(field))
            return rich->toPlainText();
        return {};
    }
    void select(int start, int length)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setSelection(start, length);
            return;
        }
        // One generic lambda serves both multi-line classes, which share the cursor calls but not
        // a text-edit base class. The first setPosition moves anchor and position together, the
        // second leaves the anchor behind: select(6, 5) puts them at 6 and 11, around "world".
        // textCursor() gives a copy, so nothing changes in the field until setTextCursor.
        auto selectIn = [&](auto* edit) {
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            selectIn(plain);
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            selectIn(rich);
    }
    QString selected() const
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->selectedText();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->textCursor().selectedText();
        if (auto* rich = qobject_cast<QTextEdit*>(field))
            return rich->textCursor().selectedText();
        return {};
    }
    void setReadOnly(bool readOnly)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setReadOnly(readOnly);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setReadOnly(readOnly);
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            rich->setReadOnly(readOnly);
    }
};

// Joins the names of the enabled items in list order, without their first four letters: "EditCut"
// and "EditSelectAll" give "Cut SelectAll". With nothing enabled the result is empty.
QString enabledItems()
{
    QStringList on;
    for (const QString& name : kItems)
        if (Menu::instance()->item(name)->isEnabled())
            on << name.mid(4);
    return on.join(' ');
}
}

class EditMenuTest : public QObject {
    Q_OBJECT
private slots:
    void enablingAfterRefresh_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("typed");      // one key typed, so there is something to undo
        QTest::addColumn<QString>("expected");

        for (const QString kind : {"line", "plain", "rich"}) {
            const QByteArray k = kind.toLatin1();
            QTest::newRow(k + " empty, empty clipboard") << kind << "" << false << false << "" << false << "";
            QTest::newRow(k + " empty, clipboard text") << kind << "" << false << false << "x" << false << "Paste";
            // Undo is not expected although the text was just set: setText and setPlainText both
            // clear the undo history.
            QTest::newRow(k + " text, no selection") << kind << "hello world" << false << false << "" << false << "SelectAll";
            QTest::newRow(k + " selection") << kind << "hello world" << true << false << "" << false << "Cut Copy Clear SelectAll";
            QTest::newRow(k + " selection, clipboard text") << kind << "hello world" << true << false << "x" << false
                                                           << "Cut Copy Paste Clear SelectAll";
            // Read-only takes away Cut, Paste and Clear, though both a selection and clipboard
            // text are there; Copy and SelectAll change no text and stay.
            QTest::newRow(k + " read-only selection, clipboard text") << kind << "hello world" << true << true << "x" << false
                                                                     << "Copy SelectAll";
            QTest::newRow(k + " typed") << kind << "hello" << false << false << "" << true << "Undo SelectAll";
        }
        // Text on the clipboard alone must not enable Paste; the focused widget has to be a text
        // field.
        QTest::newRow("no text field in focus") << "button" << "" << false << false << "x" << false << "";
    }
    void enablingAfterRefresh()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, selection);
        QFETCH(bool, readOnly);
        QFETCH(QString, clipboard);
        QFETCH(bool, typed);
        QFETCH(QString, expected);

        SystemState::setClipboardText(clipboard);
        FieldWindow w(kind);
        QVERIFY(w.active());
        w.setText(text);
        // The key comes after setText, which would clear the undo step it makes, and before
        // setReadOnly, after which the field would ignore it.
        if (typed)
            QTest::keyClick(w.field, Qt::Key_X);
        // Position 6 and length 5 only fit "hello world", the text of every row that asks for a
        // selection.
        if (selection)
            w.select(6, 5);
        w.setReadOnly(readOnly);
        Menu::instance()->refresh();
        QCOMPARE(enabledItems(), expected);
    }

    void choosingThroughTheMenu_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("selected");

        // Each starts from "hello world" with "world" selected and "X" on the clipboard.
        for (const QString kind : {"line", "plain", "rich"}) {
            const QByteArray k = kind.toLatin1();
            QTest::newRow(k + " cut") << kind << "EditCut" << "hello " << "world" << "";
            QTest::newRow(k + " copy") << kind << "EditCopy" << "hello world" << "world" << "world";
            // The pasted "X" takes the place of the selected "world" and stays on the clipboard;
            // the cursor ends behind it with nothing selected.
            QTest::newRow(k + " paste") << kind << "EditPaste" << "hello X" << "X" << "";
            QTest::newRow(k + " clear") << kind << "EditClear" << "hello " << "X" << "";
            QTest::newRow(k + " select all") << kind << "EditSelectAll" << "hello world" << "X" << "hello world";
        }
    }
    void choosingThroughTheMenu()
    {
        QFETCH(QString, kind);
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        QFETCH(QString, selected);

        SystemState::setClipboardText("X");
        FieldWindow w(kind);
        QVERIFY(w.active());
        w.setText("hello world");
        w.select(6, 5);
        Menu::instance()->refresh();
        QAction* action = Menu::instance()->item(item);
        // A disabled action ignores trigger(), so without this check a wrong refresh would show up
        // only as unchanged text.
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(w.text(), text);
        QCOMPARE(SystemState::clipboardText(), clipboard);
        QCOMPARE(w.selected(), selected);
    }

    // Undo through the menu takes back one step, as Ctrl+Z would; a cut through the menu is one
    // step of its own.
    void undoThroughTheMenu_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line") << "line";
        QTest::newRow("plain") << "plain";
        QTest::newRow("rich") << "rich";
    }
    void undoThroughTheMenu()
    {
        QFETCH(QString, kind);
        FieldWindow w(kind);
        QVERIFY(w.active());
        w.setText("hello world");
        w.select(6, 5);
        Menu::instance()->refresh();
        Menu::instance()->item("EditCut")->trigger();
        // Proves that the cut took place. Otherwise the last comparison could hold merely because
        // the text never changed.
        QCOMPARE(w.text(), QString("hello "));
        // The first refresh ran before there was anything to undo, so the Undo item needs a new
        // one after the cut.
        Menu::instance()->refresh();
        QAction* undo = Menu::instance()->item("EditUndo");
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(w.text(), QString("hello world"));
    }
};

QB_REGISTER_TEST(EditMenuTest)
#include "EditMenuTest.moc"
