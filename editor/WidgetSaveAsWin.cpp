#include "WidgetSaveAsWin.h"

#include "Main.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WidgetSaveAsWin::WidgetSaveAsWin()
{
    setObjectName(QStringLiteral("WidgetSaveAsWin"));
    setWindowTitle(QStringLiteral("Save As"));
    resize(501, 90);
    setMinimumSize(64, 64);

    auto* label = new QLabel(QStringLiteral("Give a New Widget Name:"), this);
    label->setObjectName(QStringLiteral("StaticText1"));
    label->setGeometry(20, 14, 293, 21);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("EditField1"));
    field->setGeometry(325, 14, 156, 22);

    // Neither button is a default or cancel button: Return and Escape press neither.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("PushButton2"));
    cancel->setGeometry(20, 53, 69, 20);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    save->setGeometry(412, 53, 69, 20);
    save->setAutoDefault(false);
    save->setDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { SaveButton_Action(); });

    field->setFocus();
}

void WidgetSaveAsWin::SaveButton_Action()
{
    // The text exactly as typed; what it may name is the caller's to judge.
    answer(findChild<QLineEdit*>(QStringLiteral("EditField1"))->text());
}

void WidgetSaveAsWin::PushButton2_Action() { answer(QString()); }

void WidgetSaveAsWin::answer(const QString& name)
{
    if (Main::hasInstance())
        Main::instance()->NewWidgetName = name;
    answered_ = true;
    close();
}

void WidgetSaveAsWin::closeEvent(QCloseEvent* event)
{
    // Closed without Save or Cancel (close button, Escape): that is Cancel.
    if (!answered_ && Main::hasInstance())
        Main::instance()->NewWidgetName.clear();
    answered_ = true;
    event->accept();
}

void WidgetSaveAsWin::showEvent(QShowEvent* event)
{
    // Each showing waits for a new answer.
    if (!event->spontaneous())
        answered_ = false;
    QWidget::showEvent(event);
}
