// Line breaks typed into any multi-line text field of the program: Return, Shift+Return and
// Shift+Enter all break the line with the widget's own paragraph break, never with the Unicode
// line separator, and the key stays in the field (the window's default button is not pushed).
#include "TestRegistry.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace {
// A dialog with a default button and one text field of the kind asked for, holding "ab" with
// the caret between the two letters.
struct FieldDialog {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    QWidget* field = nullptr;
    int pushed = 0;

    FieldDialog(const QString& kind, bool readOnly)
    {
        auto* layout = new QVBoxLayout(dialog.get());
        auto* button = new QPushButton(QStringLiteral("OK"));
        button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pushed; });
        if (kind == QLatin1String("plain")) {
            auto* plain = new QPlainTextEdit;
            plain->setPlainText(QStringLiteral("ab"));
            plain->setReadOnly(readOnly);
            QTextCursor cursor = plain->textCursor();
            cursor.setPosition(1);
            plain->setTextCursor(cursor);
            field = plain;
        } else {
            auto* rich = new QTextEdit;
            rich->setPlainText(QStringLiteral("ab"));
            rich->setReadOnly(readOnly);
            QTextCursor cursor = rich->textCursor();
            cursor.setPosition(1);
            rich->setTextCursor(cursor);
            field = rich;
        }
        layout->addWidget(field);
        layout->addWidget(button);
        dialog->show();
        field->setFocus();
    }

    QTextDocument* document() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->document();
        return static_cast<QTextEdit*>(field)->document();
    }
};
}

class LineBreakKeysTest : public QObject {
    Q_OBJECT
private slots:
    void breakKeysInTextFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("raw");   // the document's characters after the key
        const struct {
            const char* name;
            int key;
            int modifiers;
        } keys[] = {
            {"Return", Qt::Key_Return, Qt::NoModifier},
            {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier},
            {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
            {"Shift+Enter", Qt::Key_Enter, int(Qt::ShiftModifier | Qt::KeypadModifier)},
        };
        for (const char* kind : {"plain", "rich"}) {
            for (const auto& k : keys)
                QTest::addRow("%s, %s", kind, k.name) << QString::fromLatin1(kind) << false << k.key << k.modifiers
                                                     << QStringLiteral("a\u2029b");
            // A field the user cannot type in takes no line break, and a Shift+Return there
            // does not become a Return that the window would take as its default button.
            QTest::addRow("%s read-only, Shift+Return", kind) << QString::fromLatin1(kind) << true
                                                             << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                                             << QStringLiteral("ab");
        }
    }

    void breakKeysInTextFields()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, raw);
        FieldDialog d(kind, readOnly);
        QTest::keyClick(d.field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d.document()->toRawText(), raw);
        QVERIFY(!d.document()->toRawText().contains(QChar::LineSeparator));
        QCOMPARE(d.document()->blockCount(), int(raw.count(QChar::ParagraphSeparator)) + 1);
        QCOMPARE(d.pushed, 0);
        QVERIFY(d.dialog->isVisible());
        // One undo takes the break away again, as for any typed key.
        if (!readOnly) {
            d.document()->undo();
            QCOMPARE(d.document()->toRawText(), QStringLiteral("ab"));
        }
    }

    // A line separator the text already holds, or one pasted in, is the text's own character
    // and stays; only the key is a line break.
    void heldLineSeparatorsStay()
    {
        QPlainTextEdit field;
        field.setPlainText(QStringLiteral("a\u2028b"));
        field.show();
        field.setFocus();
        field.moveCursor(QTextCursor::End);
        QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
        field.insertPlainText(QStringLiteral("c\u2028d"));
        QCOMPARE(field.document()->toRawText(), QStringLiteral("a\u2028b\u2029c\u2028d"));
    }
};

QB_REGISTER_TEST(LineBreakKeysTest)
#include "LineBreakKeysTest.moc"
