#include "FileColumnDriver.h"

#include "kit/Controls.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/Modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace FileColumnDriver {

Listbox* fileBox(Main* main) { return main->control<Listbox>("FileBox"); }

SyntaxColorField* editor(Main* main) { return main->control<SyntaxColorField>("Editfield1"); }

QStringList rowNames(Main* main)
{
    QStringList names;
    Listbox* box = fileBox(main);
    for (int row = 0; row < box->topLevelItemCount(); ++row)
        names << box->cell(row, 0);
    return names;
}

int rowOf(Main* main, const QString& name)
{
    return int(rowNames(main).indexOf(name));
}

QString pathOf(Main* main, const QString& name)
{
    const int row = rowOf(main, name);
    return row < 0 ? QString() : fileBox(main)->cell(row, 1);
}

bool clickRow(Main* main, const QString& name)
{
    Listbox* box = fileBox(main);
    const int row = rowOf(main, name);
    if (row < 0)
        return false;
    QTreeWidgetItem* item = box->topLevelItem(row);
    box->scrollToItem(item);
    const QRect rect = box->visualItemRect(item);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

bool openRow(Main* main, const QString& name)
{
    const int row = rowOf(main, name);
    if (row < 0)
        return false;
    if (fileBox(main)->ListIndex() != row && !clickRow(main, name))
        return false;
    return clickRow(main, name);
}

bool choosePopRow(Main* main, const QString& text)
{
    auto* pop = main->control<QComboBox>("FolderPop");
    const int row = pop->findText(text, Qt::MatchExactly);
    if (row < 0)
        return false;
    pop->setCurrentIndex(row);
    return true;
}

void answerPrompt(const QString& name, QStringList* seen)
{
    Modal::setHook([name, seen](QWidget* window) {
        if (seen) {
            seen->append(window->windowTitle());
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("StaticText1")))
                seen->append(label->text());
        }
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("EditField1"));
        if (!name.isNull() && field) {
            field->clear();
            field->setText(name);
        }
        auto* button = window->findChild<QPushButton*>(
            name.isNull() ? QStringLiteral("PushButton2") : QStringLiteral("SaveButton"));
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window->close();
    });
}

void clearPromptAnswer() { Modal::setHook({}); }

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString editorText(Main* main) { return editor(main)->toPlainText(); }

}

ScopedDataHome::ScopedDataHome(const QString& path)
    : old_(qgetenv("XDG_DATA_HOME")), had_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", path.toLocal8Bit());
}

ScopedDataHome::~ScopedDataHome()
{
    if (had_)
        qputenv("XDG_DATA_HOME", old_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QStringList FileColumnDriver::popRows(Main* main)
{
    auto* pop = main->control<QComboBox>("FolderPop");
    QStringList rows;
    for (int i = 0; i < pop->count(); ++i)
        rows << pop->itemText(i);
    return rows;
}

