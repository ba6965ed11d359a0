// Modal windows: the wait ends however the window goes, keys are the window's own, and the
// test hook drives the window from inside the wait.
#include "support/TestRegistry.h"

#include "platform/Failure.h"
#include "platform/Modal.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window of ours: its close button answers Cancel; it may refuse the first close.
class AnswerWindow : public QWidget {
public:
    // Leave deleteOnClose off for a window on the stack: with it on, Qt deletes the window after
    // an accepted close, so such a window must come from new.
    explicit AnswerWindow(bool deleteOnClose = false)
    {
        setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName("NameField");
        layout->addWidget(field);
    }

    QLineEdit* field = nullptr;
    QString answer;
    // Counts down by one with each close event it turns away; closeEvents counts refused and
    // accepted ones alike.
    int refuseCloses = 0;
    int closeEvents = 0;

protected:
    // A refused event returns before the answer is touched. An accepted one fills in "Cancel" only
    // where no answer was set, so "OK" set before close() stays.
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (refuseCloses > 0) {
            --refuseCloses;
            event->ignore();
            return;
        }
        if (answer.isEmpty())
            answer = "Cancel";
        event->accept();
    }
};

// Delete-on-close works through a posted event, so the window can outlive its close. Delivering
// those events here lets a test check for the deletion without running an event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The hook runs while Modal::run is waiting and has to end that wait, or arrange its end. What it
// sees goes into locals captured by reference, which the test checks once run has returned.
class ModalTest : public QObject {
    Q_OBJECT

private slots:
    // The hooks capture locals of the finished test by reference, so none may stay set for the
    // next one.
    void cleanup()
    {
        Modal::setHook({});
    }

    void selfDeletingWindow()
    {
        QPointer<AnswerWindow> window = new AnswerWindow(true);
        bool sawIt = false;
        Modal::setHook([&](QWidget* shown) {
            // Noted before close(), because visibility and modality change as the window goes.
            sawIt = shown == window && shown->isVisible() && shown->windowModality() == Qt::ApplicationModal;
            shown->close();
        });
        Modal::run(window);
        QVERIFY(sawIt);
        flushDeletes();
        QVERIFY(window.isNull());
    }

    // Escape and Return are the window's own keys: the wait leaves them alone (this window does
    // nothing with them); its close button then answers.
    void keysAreTheWindowsOwn()
    {
        AnswerWindow window;
        bool upAfterKeys = false;
        Modal::setHook([&](QWidget* shown) {
            auto* self = static_cast<AnswerWindow*>(shown);
            self->field->setFocus();
            QTest::keyClicks(self->field, "typed");
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(self->field, key);   // reaches the window from its field
                QTest::keyClick(self, key);
            }
            // No close event at all may have come by now, not even one the window could have
            // refused.
            upAfterKeys = self->isVisible() && self->closeEvents == 0;
            self->close();
        });
        Modal::run(&window);
        QVERIFY(upAfterKeys);
        QCOMPARE(window.answer, QStringLiteral("Cancel"));
        QCOMPARE(window.field->text(), QStringLiteral("typed"));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowModality(), Qt::NonModal);   // shown ordinarily afterwards
    }

    void windowModalWithinParent()
    {
        QWidget parent;
        parent.show();
        QPointer<AnswerWindow> window = new AnswerWindow(true);
        bool sheet = false;
        Modal::setHook([&](QWidget* shown) {
            // A widget with a parent is normally embedded in it, so isWindow() checks that it
            // still stands as a window of its own.
            sheet = shown->windowModality() == Qt::WindowModal && shown->parentWidget() == &parent && shown->isWindow();
            static_cast<AnswerWindow*>(shown)->answer = "OK";
            shown->close();
        });
        Modal::run(window, &parent);
        QVERIFY(sheet);
        flushDeletes();
        QVERIFY(window.isNull());
    }

    void endings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hidden") << "hide";
        QTest::newRow("deleted at once") << "delete";
        QTest::newRow("deleted later") << "deleteLater";
        QTest::newRow("closed after a refusal") << "refuse";
    }

    void endings()
    {
        QFETCH(QString, how);
        QPointer<AnswerWindow> window = new AnswerWindow;
        // A hook for all four rows; "refuse" is the one that takes the last branch.
        Modal::setHook([&](QWidget* shown) {
            if (how == "hide") {
                shown->hide();
            } else if (how == "delete") {
                delete shown;
            } else if (how == "deleteLater") {
                shown->deleteLater();
            } else {
                auto* self = static_cast<AnswerWindow*>(shown);
                self->refuseCloses = 1;
                self->close();                                    // refused: the wait goes on
                QVERIFY(self->isVisible());
                // The second close comes from the event loop of the wait, after the hook has
                // returned. With the refused one that makes closeEvents 2. Passing self as context
                // drops the timer if the window dies first.
                QTimer::singleShot(10, self, [self] { self->close(); });
            }
        });
        Modal::run(window);
        if (how == "refuse") {
            QVERIFY(window);
            QCOMPARE(window->closeEvents, 2);
            QVERIFY(!window->isVisible());
        }
        // Where the window is already gone the QPointer gives null, and deleting null does
        // nothing.
        delete window.data();
    }

    // The window is first shown without modality, so run has to change a window that is already
    // up.
    void alreadyVisibleWindowBecomesModal()
    {
        AnswerWindow window;
        window.show();
        Qt::WindowModality seen = Qt::NonModal;
        Modal::setHook([&](QWidget* shown) {
            seen = shown->windowModality();
            shown->close();
        });
        Modal::run(&window);
        QCOMPARE(seen, Qt::ApplicationModal);
    }

    void nestedModalWindows()
    {
        AnswerWindow outer;
        AnswerWindow inner;
        QStringList order;
        // One hook serves both windows and is entered again for inner while still busy with outer;
        // the pointer tells them apart.
        Modal::setHook([&](QWidget* shown) {
            if (shown == &outer) {
                order << "outer shown";
                Modal::run(&inner, &outer);
                order << "inner ended";
                // The end of inner must not end the wait for outer, which needs this close of its
                // own.
                outer.close();
            } else {
                order << "inner shown";
                inner.close();
            }
        });
        Modal::run(&outer);
        order << "outer ended";
        QCOMPARE(order, (QStringList{"outer shown", "inner shown", "inner ended", "outer ended"}));
    }

    void withoutWindowThrows()
    {
        QVERIFY_THROWS_EXCEPTION(NilObjectFailure, Modal::run(nullptr));
    }
};

QB_REGISTER_TEST(ModalTest)
#include "ModalTest.moc"
