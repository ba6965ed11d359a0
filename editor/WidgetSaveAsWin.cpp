/*
 * Builds a small name prompt and runs it modally, handing the typed name back through a string
 * held by Main. The constructor lays out the controls; ask() then puts in the caller's texts,
 * empties the string, runs the prompt and reads the string afterwards. In between, Save passes the
 * field's text to the callback given to ModalAnswer.
 */
#include "WidgetSaveAsWin.h"

#include "Main.h"

#include "kit/Controls.h"
#include "kit/ModalAnswer.h"
#include "kit/Required.h"
#include "platform/Modal.h"

#include <QLabel>
#include <QLineEdit>

WidgetSaveAsWin::WidgetSaveAsWin()
{
    setObjectName(QStringLiteral("WidgetSaveAsWin"));
    setWindowTitle(QStringLiteral("Save As"));
    resize(501, 90);
    setMinimumSize(64, 64);
    answer_ = new ModalAnswer(this, [](const QString& name) {
        if (Main::hasInstance())
            Main::instance()->NewWidgetName = name;
    });

    auto* label = new QLabel(QStringLiteral("Give a New Widget Name:"), this);
    // ask() finds this label by its object name, so a rename must be made in both places.
    label->setObjectName(QStringLiteral("StaticText1"));
    label->setGeometry(20, 14, 293, 21);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("EditField1"));
    field->setGeometry(325, 14, 156, 22);

    // Neither button is a default or cancel button: Return and Escape press neither.
    plainButton(this, "PushButton2", QStringLiteral("Cancel"), {20, 53, 69, 20}, [this] { PushButton2_Action(); });
    plainButton(this, "SaveButton", QStringLiteral("Save"), {412, 53, 69, 20}, [this] { SaveButton_Action(); });

    field->setFocus();
    fitTexts(this);
}

QString WidgetSaveAsWin::ask(QWidget* parent, const QString& title, const QString& label, const QString& start)
{
    WidgetSaveAsWin* prompt = instance();
    prompt->setWindowTitle(title);
    required<QLabel>(prompt, "StaticText1")->setText(label);
    required<QLineEdit>(prompt, "EditField1")->setText(start);
    // The constructor fitted its own placeholder texts; the caller's label may need different
    // room.
    fitTexts(prompt);
    // Without this, a cancelled prompt would return the name left by an earlier call.
    if (Main::hasInstance())
        Main::instance()->NewWidgetName.clear();
    Modal::run(prompt, parent);
    // With no Main to hold the answer, even Save yields an empty string.
    return Main::hasInstance() ? Main::instance()->NewWidgetName : QString();
}

void WidgetSaveAsWin::SaveButton_Action()
{
    // The text exactly as typed; what it may name is the caller's to judge.
    answer_->give(required<QLineEdit>(this, "EditField1")->text());
}

void WidgetSaveAsWin::PushButton2_Action() { answer_->cancel(); }
