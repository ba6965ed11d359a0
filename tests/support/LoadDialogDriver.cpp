#include "LoadDialogDriver.h"

#include "app/App.h"
#include "platform/Modal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace ModalDriver {

bool whileShown(const std::function<void()>& show, const std::function<void(QWidget*)>& drive)
{
    bool seen = false;
    Modal::setHook([&](QWidget* window) {
        seen = true;
        drive(window);
        if (window->isVisible())
            window->close();
    });
    show();
    Modal::setHook({});
    flushDeletes();
    return seen;
}

void click(QWidget* window, const char* button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
}

namespace LoadDialogDriver {

bool openWidget(const std::function<void(QWidget*)>& drive)
{
    return ModalDriver::whileShown([] { App::instance()->_FileLoadWidget_Action(); }, drive);
}

QTreeWidget* list(QWidget* dialog) { return dialog->findChild<QTreeWidget*>(QStringLiteral("ListBox1")); }

QRadioButton* radio(QWidget* dialog, int index)
{
    for (QRadioButton* button : dialog->findChildren<QRadioButton*>(QStringLiteral("RadioButtonX")))
        if (button->property("index").toInt() == index)
            return button;
    return nullptr;
}

int checkedRadio(QWidget* dialog)
{
    for (int i = 0; i < 5; ++i)
        if (QRadioButton* button = radio(dialog, i); button && button->isChecked())
            return i;
    return -1;
}

void clickRadio(QWidget* dialog, int index) { QTest::mouseClick(radio(dialog, index), Qt::LeftButton); }

QStringList rows(QWidget* dialog, int column)
{
    QStringList texts;
    QTreeWidget* tree = list(dialog);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

bool clickRow(QWidget* dialog, const QString& name)
{
    QTreeWidget* tree = list(dialog);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(0) == name) {
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            return true;
        }
    }
    return false;
}

void cancel(QWidget* dialog) { ModalDriver::click(dialog, "PushButton2"); }

void load(QWidget* dialog) { ModalDriver::click(dialog, "PushButton1"); }
}
