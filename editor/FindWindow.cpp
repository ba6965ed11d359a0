/*
 * Lays out the find and replace window at fixed positions and passes its texts to Main::Find with
 * 0 for find, 1 for replace and 2 for replace all. The handlers hold no pointers to the controls:
 * they look them up by object name through control(), so the names given in the constructor must
 * match those used below. Both texts come from QBPrefs in Event_Open and go back in closeEvent,
 * which close() reaches as well as the title bar does.
 */
#include "FindWindow.h"

#include "Main.h"
#include "QBPrefs.h"
#include "kit/WindowKeys.h"
#include "kit/Controls.h"
#include "platform/Files.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The name is the key that control() finds the widget by; most callers use the result without a
// null check, so renaming a widget here means changing each lookup too.
template <class T>
T* make(T* widget, const char* name, const QRect& rect)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    widget->setFont(sized(widget->font(), 12));
    return widget;
}

} // namespace

FindWindow::FindWindow()
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setMinimumSize(340, 140);
    setMaximumSize(32000, 32000);
    // The minimum height of 140 wins over the 110 asked for here, so the window opens at 455 by
    // 140.
    resize(455, 110);

    // In creation order; nothing follows the window's edges.
    make(new QLabel(QStringLiteral("Find what:"), this), "StaticText2", {21, 21, 84, 16});
    auto* search = make(new QLineEdit(this), "SearchText", {112, 16, 204, 22});
    auto* replace = make(new QLineEdit(this), "ReplaceText", {112, 43, 204, 22});
    auto* find = make(new QPushButton(QStringLiteral("Find"), this), "FindButton", {328, 17, 110, 20});
    make(new QLabel(QStringLiteral("Replace what:"), this), "StaticText3", {21, 46, 84, 16});
    // "&&" shows as one ampersand.
    auto* replaceOne = make(new QPushButton(QStringLiteral("Replace && Find"), this), "ReplaceButton",
        {328, 46, 110, 20});
    auto* replaceAll = make(new QPushButton(QStringLiteral("Replace All"), this), "ReplaceAllButton",
        {328, 80, 110, 20});
    // Disabled from the start because setting an empty saved text on an empty field emits no
    // textChanged, so no handler would run to disable them.
    for (QPushButton* button : {find, replaceOne, replaceAll}) {
        button->setEnabled(false);
        button->setDefault(true);
    }

    connect(search, &QLineEdit::textChanged, this, [this] { SearchText_TextChange(); });
    connect(replace, &QLineEdit::textChanged, this, [this] { ReplaceText_TextChange(); });
    connect(find, &QPushButton::clicked, this, [this] { FindButton_Action(); });
    connect(replaceOne, &QPushButton::clicked, this, [this] { ReplaceButton_Action(); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { ReplaceAllButton_Action(); });
    // Return in either field presses Find when it can; it never replaces.
    for (QLineEdit* field : {search, replace}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (auto* button = control<QPushButton>("FindButton"); button && button->isEnabled())
                button->click();
        });
    }

    // Comes after the connections: filling in the saved texts emits textChanged, which enables the
    // buttons that fit them.
    Event_Open();
    fitTexts(this);
}

void FindWindow::SearchText_TextChange()
{
    control<QPushButton>("FindButton")->setEnabled(!control<QLineEdit>("SearchText")->text().isEmpty());
}

void FindWindow::ReplaceText_TextChange()
{
    const bool filled = !control<QLineEdit>("ReplaceText")->text().isEmpty();
    control<QPushButton>("ReplaceAllButton")->setEnabled(filled);
    control<QPushButton>("ReplaceButton")->setEnabled(filled);
}

void FindWindow::FindButton_Action()
{
    // The texts travel as arguments because QBPrefs still holds the previous ones until close()
    // runs Event_Close.
    Main::instance()->Find(control<QLineEdit>("SearchText")->text(), QStringLiteral(" "), 0);
    close();
}

void FindWindow::ReplaceButton_Action()
{
    // No close() here, so the window stays open for the next replacement and QBPrefs is not yet
    // updated.
    Main::instance()->Find(control<QLineEdit>("SearchText")->text(), control<QLineEdit>("ReplaceText")->text(), 1);
}

void FindWindow::ReplaceAllButton_Action()
{
    Main::instance()->Find(control<QLineEdit>("SearchText")->text(), control<QLineEdit>("ReplaceText")->text(), 2);
    close();
}

bool FindWindow::Event_KeyDown(const QString& key, bool command)
{
    return WindowKeys::closeOnCommandW(this, key, command);
}

void FindWindow::Event_Open()
{
    control<QLineEdit>("SearchText")->setText(QBPrefs::LastFindItem);
    control<QLineEdit>("ReplaceText")->setText(QBPrefs::LastReplaceitem);
}

void FindWindow::Event_Close()
{
    QBPrefs::LastFindItem = control<QLineEdit>("SearchText")->text();
    QBPrefs::LastReplaceitem = control<QLineEdit>("ReplaceText")->text();
}

void FindWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
}

// Keys that the focused control leaves alone (Command-W among them) come here.
void FindWindow::keyPressEvent(QKeyEvent* event)
{
    // The answer is ignored: the base class gets the event whether or not the key was handled.
    Event_KeyDown(WindowKeys::keyText(event), WindowKeys::commandHeld(event));
    QWidget::keyPressEvent(event);
}
