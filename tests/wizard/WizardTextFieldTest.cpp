// The wizard's multi-line fields give back the line ends they were given: byte for byte until
// an edit, and outside the edited stretch after one.
#include "TestRegistry.h"

#include "wizard/WizardTextField.h"

#include <QTest>

class WizardTextFieldTest : public QObject {
    Q_OBJECT
private slots:
    void unchangedTextIsRaw_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("carriage returns") << "<div>\r\t<p>a</p>\r</div>\r";
        QTest::newRow("mixed ends") << "one\rtwo\r\nthree\nfour";
        QTest::newRow("blank lines and a final end") << "\r\r\n\n\r";
        QTest::newRow("one space") << " ";
        QTest::newRow("empty") << "";
    }

    void unchangedTextIsRaw()
    {
        QFETCH(QString, raw);
        WizardTextField field;
        field.setText(raw);
        QCOMPARE(field.text(), raw);
        QCOMPARE(field.text(), raw);   // asking twice changes nothing
    }

    // Typing in the middle keeps every other line's own end; a new line takes the text's
    // first line end.
    void typedEditKeepsOtherLineEnds()
    {
        WizardTextField field;
        field.setText(QStringLiteral("one\rtwo\r\nthree\nfour"));
        field.show();
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(5);   // after "t" of "two"
        field.setTextCursor(cursor);
        field.setFocus();
        QTest::keyClicks(&field, QStringLiteral("X"));
        QCOMPARE(field.text(), QStringLiteral("one\rtXwo\r\nthree\nfour"));
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(field.text(), QStringLiteral("one\rtX\rwo\r\nthree\nfour"));
        // Undone back to the start: the raw text again.
        field.undo();
        field.undo();
        QCOMPARE(field.text(), QStringLiteral("one\rtwo\r\nthree\nfour"));
    }

    void merge_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shownNow");
        QTest::addColumn<QString>("expected");
        QTest::newRow("end appended") << "a\rb" << "a\nbc" << "a\rbc";
        QTest::newRow("line joined across CRLF") << "a\r\nb\rc" << "ab\nc" << "ab\rc";
        QTest::newRow("line added at the end") << "a\r\nb" << "a\nb\nc" << "a\r\nb\r\nc";
        QTest::newRow("all removed") << "a\rb\r" << "" << "";
        QTest::newRow("filled from empty") << "" << "x\ny" << "x\ny";
        QTest::newRow("first line replaced") << "a\rb\nc" << "z\nb\nc" << "z\rb\nc";
    }

    void merge()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shownNow);
        QFETCH(QString, expected);
        WizardTextField field;
        field.setText(raw);
        field.setPlainText(shownNow);   // as an edit would leave it
        QCOMPARE(field.text(), expected);
    }
};

QB_REGISTER_TEST(WizardTextFieldTest)
#include "WizardTextFieldTest.moc"
