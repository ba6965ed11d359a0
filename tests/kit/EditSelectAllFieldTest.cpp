// The select-all text field: its Cut/Copy/Paste/Delete menu, the entries dimmed by selection
// and clipboard, the chosen command, and Select All.
#include "TestRegistry.h"

#include "kit/EditSelectAllField.h"
#include "kit/MenuHandlers.h"
#include "platform/MenuManager.h"
#include "platform/MenuRecorder.h"
#include "platform/SystemState.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// Clicks on an EditSelectAllField and checks the menu it offers and what the chosen entry does.
// Most menu tests use a RecordingMenuManager, which logs the menu calls and plays a scripted
// choice; one steers a real QMenu from a tracking hook. Shown keeps the field in a visible window,
// with a selection if length is above zero and otherwise just a cursor at start. Clipboard and
// selection must be set before the click, since the click is what sets the entries' enabled flags.
struct Shown {
    std::unique_ptr<QWidget> window { new QWidget };
    // Declared after window because its initializer uses window.get(); members are initialized in
    // order of declaration. The window is its parent and deletes it.
    EditSelectAllField* field = new EditSelectAllField(window.get());

    Shown(const QString& text, int start, int length)
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        field->setObjectName(QStringLiteral("FileNameText"));
        window->resize(200, 40);
        window->show();
        field->setText(text);
        if (length > 0)
            field->setSelection(start, length);
        else
            field->setCursorPosition(start);
    }
};

// The flags come in menu order, Cut, Copy, Paste, Delete, so { false, false, true, false } means
// that only Paste can be chosen.
QList<bool> enabledFlags(const EditSelectAllField& field)
{
    QList<bool> flags;
    for (const auto& item : field.H1->Items)
        flags << item->Enabled;
    return flags;
}
}

class EditSelectAllFieldTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row too, so a test that sets no clipboard text can count on an empty
    // one.
    void init() { SystemState::setClipboardText(QString()); }
    // The hook captures locals of its test by reference, so it must be gone before another test
    // can track a menu, even when the test ended early on a failed check.
    void cleanup() { Carbon::setTrackingHook({}); }

    void menuBuiltWhenTheFieldOpens()
    {
        // No window is shown and nothing is clicked: the menu is there as soon as the field is
        // constructed.
        EditSelectAllField field;
        QVERIFY(field.H1);
        QStringList texts;
        for (const auto& item : field.H1->Items)
            texts << item->Text;
        QCOMPARE(texts, (QStringList { "Cut", "Copy", "Paste", "Delete" }));
        QCOMPARE(field.H1->FontSize, 10);
        QCOMPARE(field.H1->MousePlacement, 0);
        QCOMPARE(field.H1->Title, QStringLiteral("M"));
    }

    void entriesFollowSelectionAndClipboard_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("nothing selected, text on the clipboard") << 0 << "clip" << QList<bool> { false, false, true, false };
        QTest::newRow("a selection, no text on the clipboard") << 3 << "" << QList<bool> { true, true, false, true };
        QTest::newRow("both") << 3 << "clip" << QList<bool> { true, true, true, true };
        QTest::newRow("neither") << 0 << "" << QList<bool> { false, false, false, false };
    }
    void entriesFollowSelectionAndClipboard()
    {
        QFETCH(int, length);
        QFETCH(QString, clipboard);
        QFETCH(QList<bool>, enabled);
        RecordingMenuManager recorder;
        SystemState::setClipboardText(clipboard);
        Shown shown(QStringLiteral("hello world"), 0, length);
        // A plain click shows no menu; it only sets the entries.
        QTest::mouseClick(shown.field, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(enabledFlags(*shown.field), enabled);
        QVERIFY(recorder.calls.isEmpty());

        // A contextual click shows them so.
        shown.field->setText(QStringLiteral("hello world"));
        // The plain click above moves the cursor and drops the selection, so the selection is made
        // again for the second click.
        if (length > 0)
            shown.field->setSelection(0, length);
        QList<bool> offered;
        // Read while the menu is up, so that the flags compared are those the user would be
        // offered.
        recorder.whileShown = [&] { offered = enabledFlags(*shown.field); };
        QTest::mouseClick(shown.field, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(offered, enabled);
        // One call is expected for each dimmed entry: { false, false, true, false } needs three,
        // and with all four enabled there must be none.
        QCOMPARE(recorder.callsNamed({ "DisableMenuItem" }).size(), enabled.count(false));
    }

    void chosenCommand_data()
    {
        QTest::addColumn<int>("entry");   // entry number from 1; 0: dismissed
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("Cut") << 1 << "hello " << "world";
        QTest::newRow("Copy") << 2 << "hello world" << "world";
        QTest::newRow("Paste") << 3 << "hello clip" << "clip";
        QTest::newRow("Delete leaves the clipboard") << 4 << "hello " << "clip";
        QTest::newRow("dismissed") << 0 << "hello world" << "clip";
    }
    void chosenCommand()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        RecordingMenuManager recorder;
        SystemState::setClipboardText(QStringLiteral("clip"));
        Shown shown(QStringLiteral("hello world"), 6, 5);
        QPoint mouse;
        // The mouse position is noted while the menu is up, to be compared with the recorded
        // pop-up call. That call lists y before x: a mouse at x 40, y 12 is expected as
        // "PopUpMenuSelect(1, 12, 40, 1)".
        recorder.whileShown = [&] { mouse = SystemState::mousePosition(); };
        // For entry 0 no choice is scripted, which plays the part of a menu closed without
        // choosing.
        if (entry > 0)
            recorder.choose(1000, entry);
        QTest::mouseClick(shown.field, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(shown.field->text(), text);
        QCOMPARE(SystemState::clipboardText(), clipboard);
        // Shown as a pop-up at the mouse, with the first entry there.
        QCOMPARE(recorder.callsNamed({ "PopUpMenuSelect" }),
            QStringList { QStringLiteral("PopUpMenuSelect(1, %1, %2, 1)").arg(mouse.y()).arg(mouse.x()) });
        // Each menu made for the pop-up has to be disposed of by the time the click returns, also
        // after a dismissal.
        QVERIFY(recorder.liveMenus.isEmpty());
    }

    void dimmedEntryDoesNothing()
    {
        RecordingMenuManager recorder;
        Shown shown(QStringLiteral("hello"), 2, 0);
        recorder.choose(1000, 1);   // Cut, dimmed: nothing is selected
        QTest::mouseClick(shown.field, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(shown.field->text(), QStringLiteral("hello"));
        QCOMPARE(SystemState::clipboardText(), QString());
    }

    void realMenuDeletes()
    {
        SystemState::setClipboardText(QStringLiteral("keep"));
        Shown shown(QStringLiteral("abc def"), 0, 4);
        QStringList offered;
        // The menu can only be steered from inside the hook, while it is being tracked. The
        // entries are listed first, because the Return key closes it.
        Carbon::setTrackingHook([&](QMenu* menu) {
            for (QAction* action : menu->actions())
                offered << action->text() + (action->isEnabled() ? "" : " (dimmed)");
            // Index 3 is Delete, counted from zero here, whereas the recorder's choose counts from
            // 1. value() gives null for a shorter list instead of reading past its end.
            menu->setActiveAction(menu->actions().value(3));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(shown.field, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(offered, (QStringList { "Cut", "Copy", "Paste", "Delete" }));
        QCOMPARE(shown.field->text(), QStringLiteral("def"));
        QCOMPARE(SystemState::clipboardText(), QStringLiteral("keep"));
    }

    void selectAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("empty field") << "" << 0 << 0;
        QTest::newRow("cursor inside") << "name.js" << 3 << 0;
        QTest::newRow("already wholly selected") << "name.js" << 0 << 7;
        // Positions count UTF-16 units: the last character takes two, so the text is 7 units long,
        // and start 1 with length 2 selects "af".
        QTest::newRow("characters outside ASCII") << QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80") << 1 << 2;
    }
    void selectAll()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        Shown shown(text, start, length);
        // The action answers false even when it has selected the text; the result is no sign of
        // failure.
        QCOMPARE(shown.field->_EditSelectAll_Action(), false);
        // An empty field can hold no selection, and selectionStart() then answers -1 instead of 0.
        QCOMPARE(shown.field->selectionStart(), text.isEmpty() ? -1 : 0);
        QCOMPARE(shown.field->selectedText(), text);
    }

    void selectAllThroughTheMenuItemName()
    {
        Shown shown(QStringLiteral("index.html"), 2, 0);
        EditSelectAllField* field = shown.field;
        MenuHandlers::addControlHandler(field, QStringLiteral("EditSelectAll"),
            [field] { return field->_EditSelectAll_Action(); });
        QApplication::setActiveWindow(shown.window.get());
        field->setFocus();
        // Focus may arrive only after events have been handled, so this is retried rather than
        // checked once.
        QTRY_VERIFY(field->hasFocus());
        // The handler was added as "EditSelectAll" and is called as "editselectall": item names
        // match without regard to case.
        QVERIFY(MenuHandlers::dispatch(QStringLiteral("editselectall")));
        QCOMPARE(field->selectedText(), QStringLiteral("index.html"));
    }
};

QB_REGISTER_TEST(EditSelectAllFieldTest)
#include "EditSelectAllFieldTest.moc"
