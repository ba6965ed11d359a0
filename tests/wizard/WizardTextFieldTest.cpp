// The wizard's multi-line fields give back what they were given and what the user typed,
// character for character, their lines ended in "\n".
#include "TestRegistry.h"
#include "WizardDriver.h"

#include "wizard/WizardTextField.h"

#include <QTest>

namespace {
// The keys that break a line in a multi-line field.
void addBreakKeys()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
}
}

class WizardTextFieldTest : public QObject {
    Q_OBJECT
private slots:
    // A text set and not edited comes back as it was, characters the widget shows differently
    // (a no-break space, a line separator, a byte-order mark) included.
    void unchangedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines and tabs") << "<div>\n\t<p>a</p>\n</div>\n";
        QTest::newRow("blank lines, no final end") << "\n\n a\n\n";
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b\n");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFx");
        QTest::newRow("one space") << " ";
        QTest::newRow("empty") << "";
    }

    void unchangedText()
    {
        QFETCH(QString, text);
        WizardTextField field;
        field.setText(text);
        QCOMPARE(field.text(), text);
        QCOMPARE(field.text(), text);   // asking twice changes nothing
    }

    // What the user types stays as typed; a new line is a "\n".
    void typedTextStaysAsTyped()
    {
        WizardTextField field;
        field.setText(QStringLiteral("one\ntwo\n"));
        field.show();
        field.setFocus();
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(4);   // before "two"
        field.setTextCursor(cursor);
        QTest::keyClicks(&field, QStringLiteral("a\u00A0b\tc"));
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(field.text(), QStringLiteral("one\na\u00A0b\tc\ntwo\n"));
        // Undone back to the start: the text as it was set.
        while (field.document()->isUndoAvailable())
            field.undo();
        QCOMPARE(field.text(), QStringLiteral("one\ntwo\n"));
    }

    // Carriage returns given to a field are line ends there, and come back as "\n".
    void givenLineEndsBecomeLineFeeds_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("carriage returns") << "<div>\r\t<p>a</p>\r</div>\r" << "<div>\n\t<p>a</p>\n</div>\n";
        QTest::newRow("mixed ends") << "one\rtwo\r\nthree\nfour" << "one\ntwo\nthree\nfour";
        QTest::newRow("blank lines") << " \r\n\t \r" << " \n\t \n";
    }

    void givenLineEndsBecomeLineFeeds()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        WizardTextField field;
        field.setText(given);
        QCOMPARE(field.text(), expected);
    }

    // Every key that breaks a line gives a "\n", never the Unicode line separator (which CSS
    // and HTML do not take as white space); a separator the text held stays.
    void typedBreaksAreLineFeeds_data() { addBreakKeys(); }

    void typedBreaksAreLineFeeds()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WizardTextField field;
        field.setText(QStringLiteral("p{}\u2028q{}\ni{}\n"));
        field.show();
        field.setFocus();
        field.moveCursor(QTextCursor::Start);
        field.moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClick(&field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(&field, QStringLiteral("b{}"));
        QCOMPARE(field.text(), QStringLiteral("p{}\u2028q{}\nb{}\ni{}\n"));
    }

    // What the wizard writes from a field holds the typed break as "\n".
    void typedBreakIsWrittenAsALineFeed_data() { addBreakKeys(); }

    void typedBreakIsWrittenAsALineFeed()
    {
        using namespace WizardDriver;
        QFETCH(int, key);
        QFETCH(int, modifiers);
        EditorFixture f;
        QVERIFY(f.ok());
        makeSupportFolder(f);
        WidgetWizardWin* wizard = freshWizard();
        wizard->findChild<QLineEdit*>(QStringLiteral("fDisplayName"))->setText(QStringLiteral("Breaks"));
        showPage(wizard, 10);
        WizardTextField* css = templ(wizard, "fMainCSS");
        QVERIFY(css);
        css->setText(QStringLiteral("p{}\ni{}\n"));
        css->setFocus();
        css->moveCursor(QTextCursor::Start);
        css->moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClick(css, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(css, QStringLiteral("b{}"));

        showPage(wizard, 3);
        push(wizard, "PushButton4");
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(" | ")));
        QCOMPARE(EditorFixture::read(f.personalWidgets() + "/Breaks.wdgt/Breaks.css"), QByteArray("p{}\nb{}\ni{}\n"));
        discardWizard();
    }
};

QB_REGISTER_TEST(WizardTextFieldTest)
#include "WizardTextFieldTest.moc"
