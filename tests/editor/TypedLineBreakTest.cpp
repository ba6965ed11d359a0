// A line break typed in the editor's field, with Return, Shift+Return or Shift+Enter, is saved
// as the file's own line end; a Unicode line separator reaches the file only where it was.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "editor/SyntaxColorField.h"

#include <QTest>

using namespace FileColumnDriver;

class TypedLineBreakTest : public QObject {
    Q_OBJECT
private slots:
    // The break is typed at the end of the first line, then "b{}" on the new line.
    void typedBreakTakesTheFilesLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("saved");
        const struct {
            const char* name;
            int key;
            int modifiers;
        } keys[] = {
            {"Return", Qt::Key_Return, Qt::NoModifier},
            {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier},
            {"Shift+Enter", Qt::Key_Enter, int(Qt::ShiftModifier | Qt::KeypadModifier)},
        };
        const struct {
            const char* name;
            QByteArray bytes;
            QByteArray saved;
        } files[] = {
            {"LF", "p{}\ni{}\n", "p{}\nb{}\ni{}\n"},
            {"CRLF", "p{}\r\ni{}\r\n", "p{}\r\nb{}\r\ni{}\r\n"},
            // A line separator the file holds stays where it is, as its three bytes.
            {"LF, line separator held", "p{}\xE2\x80\xA8q{}\ni{}\n", "p{}\xE2\x80\xA8q{}\nb{}\ni{}\n"},
            {"CRLF, line separator held", "p{}\xE2\x80\xA8q{}\r\ni{}\r\n", "p{}\xE2\x80\xA8q{}\r\nb{}\r\ni{}\r\n"},
        };
        for (const auto& file : files) {
            for (const auto& k : keys)
                QTest::addRow("%s, %s", file.name, k.name) << file.bytes << k.key << k.modifiers << file.saved;
        }
    }

    void typedBreakTakesTheFilesLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, saved);
        EditorFixture f;
        QVERIFY(f.ok());
        const QString copy = f.loadBundle("Breaks.wdgt", {{"main.css", bytes}});
        QVERIFY(openRow(f.main(), "main.css"));
        SyntaxColorField* field = editor(f.main());
        const qsizetype held = field->Text().count(QChar::LineSeparator);
        field->setFocus();
        field->moveCursor(QTextCursor::Start);
        field->moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        typeText(field, QStringLiteral("b{}"));

        // The field shows the new line as a line of its own, and holds no new separator.
        QCOMPARE(field->document()->blockCount(), 4);
        QCOMPARE(field->Text().count(QChar::LineSeparator), held);
        QCOMPARE(field->Text().section(QLatin1Char('\n'), 1, 1), QStringLiteral("b{}"));

        QTest::mouseClick(f.main()->control<QWidget>("SaveFileButton"), Qt::LeftButton);
        QCOMPARE(EditorFixture::read(copy + "/main.css"), saved);
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

QB_REGISTER_TEST(TypedLineBreakTest)
#include "TypedLineBreakTest.moc"
