// A message shown once a window has closed belongs to a window that stays. The name prompt and
// the load dialog close themselves and are deleted later; the desktop's real message box that
// follows (a failure's, here) is shown over the main window and closed by the user, never
// deleted with the closed window while it is shown.
#include "DialogDriver.h"
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "platform/Dialogs.h"
#include "platform/ESToolbarButton.h"
#include "platform/Modal.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// A press of one of the main window's buttons or toolbar items, as the user gives it.
void press(Main* main, const QString& name)
{
    QWidget* control = main->control<QWidget>(name.toLatin1().constData());
    if (auto* item = qobject_cast<ESToolbarButton*>(control))
        control = item->button();
    QVERIFY2(control, qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton);
}
}

class MessageAfterCloseTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        ModalDriver::flushDeletes();
    }

    void messageAfterAClosedWindow_data()
    {
        QTest::addColumn<QString>("button");    // of the main window
        QTest::addColumn<QString>("message");
        QTest::newRow("a blank file named, no widget loaded") << "BevelButton3" << "Error in createfolder";
        QTest::newRow("a folder named, no widget loaded") << "BevelButton1" << "Error in createfolder";
        QTest::newRow("a widget loaded over a link") << "TCLoadAppleButton" << "Error in LoadWidgetButton";
    }

    void messageAfterAClosedWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        EditorFixture f;
        QVERIFY(f.ok());
        // A bundle whose working copy cannot be made: a link stands at its name in the Sandbox.
        const QString linked = EditorFixture::makeBundle(f.appleWidgets(), "Linked.wdgt", {{"Linked.js", "l"}});
        QVERIFY(QFile::link(linked, f.sandbox() + "/Linked.wdgt"));

        // The prompt or the load dialog, driven as the user does: it closes itself.
        QPointer<QWidget> closed;
        Modal::setHook([&](QWidget* window) {
            closed = window;
            if (button == "TCLoadAppleButton") {
                QVERIFY(LoadDialogDriver::clickRow(window, "Linked.wdgt"));
                LoadDialogDriver::load(window);
            } else {
                QTest::keyClicks(window->findChild<QLineEdit*>("EditField1"), "notes.txt");
                ModalDriver::click(window, "SaveButton");
            }
        });

        // The desktop's own message box, closed by its button once it is shown.
        Dialogs::setBackend(nullptr);
        QString text;
        QWidget* owner = nullptr;
        bool survived = false, closedGone = false;
        const bool shown = DialogDriver::whileShown([&] { press(f.main(), button); }, [&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QPointer<QMessageBox> guard = box;
            text = box->text();
            owner = box->parentWidget();
            // The event loop deletes the closed window meanwhile.
            ModalDriver::flushDeletes();
            closedGone = closed.isNull();
            survived = guard && guard->isVisible();
            if (survived)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        Dialogs::setBackend(&f.dialogs);
        QVERIFY(shown);
        QCOMPARE(text, message);
        QCOMPARE(owner, static_cast<QWidget*>(f.main()));
        QVERIFY(closedGone);
        QVERIFY(survived);
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.main()->Widget.isEmpty());
    }
};

QB_REGISTER_TEST(MessageAfterCloseTest)
#include "MessageAfterCloseTest.moc"
