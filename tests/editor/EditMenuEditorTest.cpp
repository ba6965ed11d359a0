// The editor field and the Edit menu: every change of the text by the user shows "Please Save",
// whether by a key, a Ctrl+key command or a menu item; opening a file does not.
#include "DragDrop.h"
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "kit/Menu.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/SystemState.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QTest>

using namespace FileColumnDriver;

namespace {
bool markerShown(Main* main) { return !main->control<QLabel>("RememberText")->isHidden(); }

// The main window in front with "var a = 1;" of a loaded bundle open in the editor.
bool openInFront(EditorFixture& f)
{
    Main* main = f.main();
    f.loadBundle(QStringLiteral("Edit.wdgt"), {{"edit.js", "var a = 1;"}});
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main) && openRow(main, "edit.js");
}
}

class EditMenuEditorTest : public QObject {
    Q_OBJECT
private slots:
    void everyUserChangeAsksForASave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");   // the editor's text after it

        // Each starts from "var a = 1;" with "a = 1" selected and "if" on the clipboard.
        QTest::newRow("Cut from the menu") << "menu:EditCut" << "var ;";
        QTest::newRow("Paste from the menu") << "menu:EditPaste" << "var if;";
        QTest::newRow("Clear from the menu") << "menu:EditClear" << "var ;";
        QTest::newRow("Undo from the menu after a Clear") << "menu:EditClear,menu:EditUndo" << "var a = 1;";
        QTest::newRow("Ctrl+X") << "key:Ctrl+X" << "var ;";
        QTest::newRow("Ctrl+V") << "key:Ctrl+V" << "var if;";
        QTest::newRow("Ctrl+Z after a Clear") << "menu:EditClear,key:Ctrl+Z" << "var a = 1;";
        QTest::newRow("a drop at the end") << "drop" << "var a = 1;if";
    }
    void everyUserChangeAsksForASave()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QVERIFY(openInFront(f));
        SyntaxColorField* field = editor(main);
        QCOMPARE(field->Text(), QString("var a = 1;"));
        QVERIFY(!markerShown(main));   // opening a file does not ask for a save

        field->setFocus();
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(4);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        SystemState::setClipboardText("if");
        QVERIFY(!markerShown(main));   // selecting changes nothing

        for (const QString& step : how.split(',')) {
            if (step.startsWith("menu:")) {
                Menu::instance()->refresh();
                QAction* item = Menu::instance()->item(step.mid(5));
                QVERIFY2(item->isEnabled(), qPrintable(step));
                item->trigger();
            } else if (step.startsWith("key:")) {
                const QKeySequence keys(step.mid(4));
                QTest::keySequence(field, keys);
            } else if (step == "drop") {
                QMimeData data;
                data.setText("if");
                QTextCursor end = field->textCursor();
                end.movePosition(QTextCursor::End);
                const QPoint at = field->cursorRect(end).center() + QPoint(2, 0);
                QVERIFY(DragDrop::dropAt(main, field->viewport()->mapTo(main, at), data).dropped);
            }
        }
        QCOMPARE(field->Text(), text);
        QVERIFY(markerShown(main));
    }

    // Copy and Select All change no text: no marker.
    void copyAndSelectAllChangeNothing()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        QVERIFY(openInFront(f));
        SyntaxColorField* field = editor(main);
        field->setFocus();
        for (const char* name : {"EditSelectAll", "EditCopy"}) {
            Menu::instance()->refresh();
            QAction* item = Menu::instance()->item(name);
            QVERIFY2(item->isEnabled(), name);
            item->trigger();
        }
        QCOMPARE(SystemState::clipboardText(), QString("var a = 1;"));
        QVERIFY(!markerShown(main));
    }
};

QB_REGISTER_TEST(EditMenuEditorTest)
#include "EditMenuEditorTest.moc"
