// The name prompt: its layout, Save and Cancel, and closing it any other way.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "editor/WidgetSaveAsWin.h"
#include "platform/Failure.h"
#include "platform/Modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using ModalDriver::click;
using ModalDriver::flushDeletes;

namespace {
QLineEdit* field(QWidget* w) { return w->findChild<QLineEdit*>("EditField1"); }
QString labelText(QWidget* w) { return w->findChild<QLabel*>("StaticText1")->text(); }

// Shows the prompt as its callers do, after `setup`, and runs `drive` inside the wait.
bool prompt(const std::function<void(WidgetSaveAsWin*)>& setup, const std::function<void(QWidget*)>& drive)
{
    return ModalDriver::whileShown(
        [&] {
            WidgetSaveAsWin* window = WidgetSaveAsWin::instance();
            if (setup)
                setup(window);
            Modal::run(window);
        },
        drive);
}
}

class NamePromptTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    void layout()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        QVERIFY(prompt({}, [&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Save As"));
            QCOMPARE(w->size(), QSize(501, 90));
            QCOMPARE(w->windowModality(), Qt::ApplicationModal);
            QCOMPARE(labelText(w), QString("Give a New Widget Name:"));
            QCOMPARE(field(w)->text(), QString());
            QCOMPARE(w->findChild<QPushButton*>("PushButton2")->text(), QString("Cancel"));
            QCOMPARE(w->findChild<QPushButton*>("SaveButton")->text(), QString("Save"));
            // Every text stays whole: the window does not shrink over its controls.
            QVERIFY(w->minimumWidth() > 481 && w->minimumHeight() > 73);
            const struct {
                const char* name;
                QRect place;
            } places[] = {{"StaticText1", {20, 14, 293, 21}}, {"EditField1", {325, 14, 156, 22}},
                {"PushButton2", {20, 53, 69, 20}}, {"SaveButton", {412, 53, 69, 20}}};
            for (const auto& control : places) {
                QWidget* child = w->findChild<QWidget*>(control.name);
                QVERIFY2(child && child->parentWidget() == w, control.name);
                QCOMPARE(child->geometry(), control.place);
            }
            QVERIFY(w->findChild<QLabel*>("StaticText1")->wordWrap());
            QVERIFY(field(w)->hasFrame());
            for (const char* name : {"PushButton2", "SaveButton"}) {
                auto* button = w->findChild<QPushButton*>(name);
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            click(w, "PushButton2");
        }));
    }

    // Save answers the field's text exactly as typed; an empty field is no answer.
    void saveAnswersTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("plain") << "My Widget";
        QTest::newRow("blanks kept") << "  spaced  ";
        QTest::newRow("punctuation passed on") << "a/b:c.wdgt";
        QTest::newRow("empty") << "";
    }
    void saveAnswersTheTypedText()
    {
        QFETCH(QString, typed);
        EditorFixture f;
        QVERIFY(f.ok());
        f.main()->NewWidgetName = "Earlier";
        QVERIFY(prompt({}, [&](QWidget* w) {
            QTest::keyClicks(field(w), typed);
            click(w, "SaveButton");
            QVERIFY(!w->isVisible());
        }));
        QCOMPARE(f.main()->NewWidgetName, typed);
    }

    // Every other way out is Cancel: the answer of an earlier Save is never given again.
    void otherExitsAreCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close button") << "close";
        QTest::newRow("close button after Escape") << "escape";
    }
    void otherExitsAreCancel()
    {
        QFETCH(QString, how);
        EditorFixture f;
        QVERIFY(f.ok());
        QVERIFY(prompt({}, [&](QWidget* w) {
            QTest::keyClicks(field(w), "First");
            click(w, "SaveButton");
        }));
        QCOMPARE(f.main()->NewWidgetName, QString("First"));

        QVERIFY(prompt({}, [&](QWidget* w) {
            QTest::keyClicks(field(w), "Second");
            if (how == "cancel")
                click(w, "PushButton2");
            else if (how == "close")
                w->close();
            else {
                QTest::keyClick(field(w), Qt::Key_Escape);   // presses nothing
                QVERIFY(w->isVisible());
                w->close();
            }
            QVERIFY(!w->isVisible());
        }));
        QCOMPARE(f.main()->NewWidgetName, QString());
    }

    // Return presses neither button.
    void returnPressesNoButton()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        f.main()->NewWidgetName = "Earlier";
        bool stillOpen = false;
        QString answerMeanwhile;
        QVERIFY(prompt({}, [&](QWidget* w) {
            QTest::keyClicks(field(w), "Typed");
            QTest::keyClick(field(w), Qt::Key_Return);
            QTest::keyClick(field(w), Qt::Key_Enter);
            stillOpen = w->isVisible();
            answerMeanwhile = f.main()->NewWidgetName;
            click(w, "SaveButton");
        }));
        QVERIFY(stillOpen);
        QCOMPARE(answerMeanwhile, QString("Earlier"));
        QCOMPARE(f.main()->NewWidgetName, QString("Typed"));
    }

    // A caller's title, label and name stay with that showing; the next one starts afresh.
    void eachShowingStartsAfresh()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        QStringList first, second;
        const auto record = [](QStringList& into) {
            return [&into](QWidget* w) {
                into = {w->windowTitle(), labelText(w), field(w)->text()};
                click(w, "PushButton2");
            };
        };
        QVERIFY(prompt(
            [](WidgetSaveAsWin* w) {
                w->setWindowTitle("Add a folder");
                w->findChild<QLabel*>("StaticText1")->setText("Enter the folder name");
                w->findChild<QLineEdit*>("EditField1")->setText("draft");
            },
            record(first)));
        QVERIFY(!WidgetSaveAsWin::hasInstance());
        QVERIFY(prompt({}, record(second)));
        QCOMPARE(first, QStringList({"Add a folder", "Enter the folder name", "draft"}));
        QCOMPARE(second, QStringList({"Save As", "Give a New Widget Name:", ""}));
    }

    // One call shows the prompt with its title, label and starting text and answers what was
    // typed (also kept in NewWidgetName).
    void askShowsAndAnswers()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        QStringList seen;
        QString answer;
        Qt::WindowModality modality = Qt::NonModal;
        QVERIFY(ModalDriver::whileShown(
            [&] { answer = WidgetSaveAsWin::ask(f.main(), "Add a folder", "Enter the folder name", "draft"); },
            [&](QWidget* w) {
                seen = {w->windowTitle(), labelText(w), field(w)->text()};
                modality = w->windowModality();
                QTest::keyClicks(field(w), "s");
                click(w, "SaveButton");
            }));
        QCOMPARE(seen, QStringList({"Add a folder", "Enter the folder name", "draft"}));
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(answer, QString("drafts"));
        QCOMPARE(f.main()->NewWidgetName, QString("drafts"));
    }

    // A prompt that lacks its label or its field fails before it is shown, whoever asks.
    void askWithoutAControlFails_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("label") << "StaticText1";
        QTest::newRow("field") << "EditField1";
    }
    void askWithoutAControlFails()
    {
        QFETCH(QString, missing);
        EditorFixture f;
        QVERIFY(f.ok());
        delete WidgetSaveAsWin::instance()->findChild<QWidget*>(missing);
        bool shown = false;
        Modal::setHook([&](QWidget* w) {
            shown = true;
            w->close();
        });
        QVERIFY_THROWS_EXCEPTION(NilObjectFailure, WidgetSaveAsWin::ask(nullptr, "Save As", "Give a New Widget Name:"));
        QVERIFY(!shown);
        WidgetSaveAsWin::instance()->close();
    }
};

QB_REGISTER_TEST(NamePromptTest)
#include "NamePromptTest.moc"
