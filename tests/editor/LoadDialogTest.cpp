// The load dialog: the libraries it lists, Load, Cancel, "Other", and what the caller loads.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestRegistry.h"

#include "app/App.h"
#include "editor/LoadWidgetWindow.h"
#include "editor/Main.h"
#include "platform/Modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace LoadDialogDriver;
using ModalDriver::flushDeletes;

namespace {
// Fills the Apple library and returns the names the dialog must list, in the order it must list
// them. The tests compare this list exactly, so a new folder here also needs its place in the
// returned list. The names mix endings (".wdgt", ".wdgt.off", none), and "Empty" holds only a
// subfolder, so neither name nor content may filter a folder out.
QStringList appleBundles(EditorFixture& f)
{
    EditorFixture::makeBundle(f.appleWidgets(), "Clock.wdgt", {{"Clock.js", "apple clock"}});
    EditorFixture::makeBundle(f.appleWidgets(), "weather", {{"w.js", "w"}});
    EditorFixture::makeBundle(f.appleWidgets(), "Disabled.wdgt.off", {{"d.js", "d"}});
    EditorFixture::makeBundle(f.appleWidgets(), "Empty", {{"Sub/", {}}});
    // Opening for writing is enough to create the file. It is left out of the returned names, so a
    // dialog that listed plain files would fail the comparison.
    QFile file(f.appleWidgets() + "/readme.txt");
    file.open(QIODevice::WriteOnly);
    return {"Clock.wdgt", "Disabled.wdgt.off", "Empty", "weather"};
}
}

class LoadDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, failed ones included, so a
    // test that stopped halfway leaves no hook behind for the next.
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    // Opened: the layout, "Apple" chosen and the Apple library's folders listed (files never).
    void opensOnTheAppleLibrary()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        QWidget* shown = nullptr;
        // Filled inside the callback and compared after openWidget returns, so the comparisons
        // need no live dialog.
        QStringList names, paths, headings;
        // No button has index -1, so the later comparison with 0 passes only if the callback
        // really read the dialog. The modality below starts at a wrong value for the same reason.
        int checked = -1;
        Qt::WindowModality modality = Qt::NonModal;
        // A failing QVERIFY or QCOMPARE in the callback returns from the lambda only. The steps
        // after it, cancel(w) included, are then skipped, and the test function itself carries on.
        QVERIFY(openWidget([&](QWidget* w) {
            shown = w;
            names = rows(w);
            paths = rows(w, 1);
            headings = {list(w)->headerItem()->text(0), list(w)->headerItem()->text(1)};
            checked = checkedRadio(w);
            modality = w->windowModality();
            QCOMPARE(w->windowTitle(), QString("Load Widget"));
            QCOMPARE(w->size(), QSize(550, 384));
            // QCOMPARE wants both sides of one type, hence the cast from Main* to QWidget*.
            QCOMPARE(w->parentWidget(), static_cast<QWidget*>(f.main()));
            QVERIFY(!list(w)->isHeaderHidden());
            QCOMPARE(list(w)->selectionMode(), QAbstractItemView::SingleSelection);
            for (const char* name : {"PushButton1", "PushButton2"}) {
                auto* button = w->findChild<QPushButton*>(name);
                // Both flags matter: an auto-default button in a dialog can answer Return without
                // being the default one. closingWithoutAnswer checks the same rule with real key
                // presses.
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            cancel(w);
        }));
        QCOMPARE(checked, 0);
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(headings, QStringList({"Name", "Path"}));
        QCOMPARE(names, apple);
        // Built from the names in their order, so each path must stand in the same row as its own
        // name.
        QStringList expected;
        for (const QString& name : apple)
            expected << f.appleWidgets() + "/" + name;
        QCOMPARE(paths, expected);
        QVERIFY(f.main()->Widget.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // The controls' texts and places, the radio buttons in their order, the list's columns.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");   // member of RadioButtonX; -1 for other controls
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place");
        QTest::newRow("StaticText1") << "StaticText1" << -1
                                     << "Choose where to load your widget from (just select and click load)"
                                     << QRect(20, 2, 510, 20);
        QTest::newRow("Apple") << "RadioButtonX" << 0 << "Apple" << QRect(20, 26, 64, 20);
        QTest::newRow("3rd Party") << "RadioButtonX" << 1 << "3rd Party" << QRect(106, 26, 85, 20);
        QTest::newRow("Sandbox") << "RadioButtonX" << 2 << "Sandbox" << QRect(206, 26, 80, 20);
        QTest::newRow("Developer Examples") << "RadioButtonX" << 3 << "Developer Examples" << QRect(298, 26, 156, 20);
        QTest::newRow("Other") << "RadioButtonX" << 4 << "Other" << QRect(464, 26, 66, 20);
        // The empty text is never compared, because layout() reads texts from buttons and labels
        // only.
        QTest::newRow("ListBox1") << "ListBox1" << -1 << "" << QRect(20, 58, 510, 286);
        QTest::newRow("Cancel") << "PushButton2" << -1 << "Cancel" << QRect(20, 356, 69, 20);
        // The right and bottom edges, 461 + 69 = 530 and 356 + 20 = 376, are the bounds that the
        // minimum size must exceed in layout().
        QTest::newRow("Load") << "PushButton1" << -1 << "Load" << QRect(461, 356, 69, 20);
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QRect, place);
        EditorFixture f;
        QVERIFY(f.ok());
        QVERIFY(openWidget([&](QWidget* w) {
            // The radio buttons share one object name, so a lookup by name alone could not tell
            // them apart; the index picks the one meant.
            QWidget* control = index >= 0 ? radio(w, index) : w->findChild<QWidget*>(name);
            QVERIFY(control);
            // Geometry is relative to the parent, so the expected rectangles are window
            // coordinates only while each control sits directly on the window.
            QCOMPARE(control->parentWidget(), w);
            QCOMPARE(control->geometry(), place);
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                QCOMPARE(button->text(), text);
            else if (auto* label = qobject_cast<QLabel*>(control))
                QCOMPARE(label->text(), text);
            if (index >= 0) {
                // The window's own accessor and the search by object name must agree on the order,
                // or an index would mean different buttons to different callers.
                QCOMPARE(qobject_cast<LoadWidgetWindow*>(w)->RadioButtonX(index), control);
                QCOMPARE(w->findChildren<QRadioButton*>("RadioButtonX").at(index), control);
            }
            if (name == "ListBox1") {
                QCOMPARE(list(w)->columnCount(), 2);
                // Integer arithmetic: 510 * 35 / 100 is 17850 / 100, which gives 178.
                QCOMPARE(list(w)->columnWidth(0), 510 * 35 / 100);
            }
            // Every text stays whole: the window does not shrink over its controls.
            QVERIFY(w->minimumWidth() > 530 && w->minimumHeight() > 376);
            cancel(w);
        }));
    }

    // A library reached through a link to a folder is listed like any other; a link that
    // leads nowhere is a missing library and keeps the rows listed before.
    void libraryThroughLink()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        const QString real = f.root() + "/Elsewhere/Widgets";
        EditorFixture::makeBundle(real, "Linked.wdgt", {{"l.js", "l"}});
        const QString linked = f.root() + "/LinkedLibrary";
        QVERIFY(QFile::link(real, linked));
        const QString dangling = f.root() + "/DanglingLibrary";
        // The target is never created; a symbolic link can be made all the same.
        QVERIFY(QFile::link(f.root() + "/nowhere", dangling));
        // Both libraries are set before the dialog opens, since the callback only clicks the
        // buttons.
        f.main()->ThirdPartyWidgets = linked;
        f.main()->DevExamples = dangling;
        QStringList names, paths, afterDangling;
        QVERIFY(openWidget([&](QWidget* w) {
            clickRadio(w, 1);
            names = rows(w);
            paths = rows(w, 1);
            clickRadio(w, 3);
            afterDangling = rows(w);
            cancel(w);
        }));
        QCOMPARE(names, QStringList({"Linked.wdgt"}));
        // The path goes through the link and is not resolved to the real folder.
        QCOMPARE(paths, QStringList({linked + "/Linked.wdgt"}));
        // The rows kept are those of the linked library, the last one listed, not the Apple rows
        // from the opening.
        QCOMPARE(afterDangling, names);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Each radio button lists its library; one folder is listed like several.
    void radioButtonsListTheirLibraries_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("3rd Party") << 1;
        QTest::newRow("Sandbox") << 2;
        QTest::newRow("Developer Examples") << 3;
    }
    void radioButtonsListTheirLibraries()
    {
        QFETCH(int, index);
        EditorFixture f;
        QVERIFY(f.ok());
        // Gives the dialog four rows to open with, so finding a single row after the click shows
        // that the list was replaced and not added to.
        appleBundles(f);
        const QString examples = f.volume() + "/Developer/Examples/Dashboard/Sample Widgets";
        QVERIFY(QDir().mkpath(examples));
        f.main()->DevExamples = examples;
        // The folders stand in the order of the radio buttons, so index 3 picks the examples
        // folder. The Apple entry only keeps the positions aligned, as no row uses index 0.
        const QString folder = QStringList({f.appleWidgets(), f.personalWidgets(), f.sandbox(), examples})[index];
        EditorFixture::makeBundle(folder, "Only.wdgt", {{"o.js", "o"}});
        QStringList names, paths;
        QVERIFY(openWidget([&](QWidget* w) {
            clickRadio(w, index);
            QCOMPARE(checkedRadio(w), index);
            names = rows(w);
            paths = rows(w, 1);
            cancel(w);
        }));
        QCOMPARE(names, QStringList({"Only.wdgt"}));
        QCOMPARE(paths, QStringList({folder + "/Only.wdgt"}));
    }

    // A library that is not there changes the radio button but keeps the rows listed before;
    // Load then loads one of those rows.
    void missingLibraryKeepsTheRows()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        // The test rests on this: the fixture sets no examples library, so button 3 has nothing to
        // list.
        QVERIFY(f.main()->DevExamples.isEmpty());
        QVERIFY(openWidget([&](QWidget* w) {
            clickRadio(w, 3);
            QCOMPARE(checkedRadio(w), 3);
            QCOMPARE(rows(w), apple);
            QVERIFY(clickRow(w, "Clock.wdgt"));
            load(w);
            QVERIFY(!w->isVisible());
        }));
        // NewWidgetItem keeps the path of the chosen source, while Widget names the working copy
        // in the sandbox. The bytes read below show that the content was copied too.
        QCOMPARE(f.main()->NewWidgetItem, f.appleWidgets() + "/Clock.wdgt");
        QCOMPARE(f.main()->Widget, f.sandbox() + "/Clock.wdgt");
        QCOMPARE(EditorFixture::read(f.sandbox() + "/Clock.wdgt/Clock.js"), QByteArray("apple clock"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Load without a selected row asks for one and keeps the dialog open with its list.
    void loadWithoutSelection()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        QVERIFY(openWidget([&](QWidget* w) {
            // No row has been clicked, so this also requires that the dialog opens without a
            // selection.
            load(w);
            QVERIFY(w->isVisible());
            QCOMPARE(rows(w), apple);
            QCOMPARE(f.dialogs.messages, QStringList({"Please select the widget to open"}));
            cancel(w);
        }));
        QVERIFY(f.main()->Widget.isEmpty());
        QVERIFY(QDir(f.sandbox()).isEmpty());
    }

    // No answer leaves nothing to load, also right after a load through the dialog: Cancel,
    // the window's close button; Return and Escape press no button.
    void closingWithoutAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close button") << "close";
        QTest::newRow("escape, then close button") << "escape";
        QTest::newRow("return, then close button") << "return";
    }
    void closingWithoutAnswer()
    {
        QFETCH(QString, how);
        EditorFixture f;
        QVERIFY(f.ok());
        appleBundles(f);
        // The first showing really loads a widget, so the second one starts with an earlier answer
        // that must not be used again.
        QVERIFY(openWidget([&](QWidget* w) {
            QVERIFY(clickRow(w, "Clock.wdgt"));
            load(w);
        }));
        const QString copy = f.sandbox() + "/Clock.wdgt";
        QCOMPARE(f.main()->Widget, copy);
        // The working copy is edited after the load.
        QFile edited(copy + "/Clock.js");
        // WriteOnly truncates, so "my edit" replaces "apple clock". If closing the second dialog
        // repeated the first load, the old text would come back and the check at the end would
        // fail.
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("my edit");
        edited.close();

        QVERIFY(openWidget([&](QWidget* w) {
            // A row other than the loaded one is selected, so a load by mistake would leave a
            // "weather" folder in the sandbox.
            QVERIFY(clickRow(w, "weather"));
            if (how == "cancel") {
                cancel(w);
            } else if (how == "close") {
                w->close();
            } else if (how == "escape") {
                QTest::keyClick(list(w), Qt::Key_Escape);   // presses nothing
                QVERIFY(w->isVisible());
                w->close();
            } else {
                // Return goes to the list and the keypad's Enter to the window, which covers both
                // key codes and both places a key can arrive.
                QTest::keyClick(list(w), Qt::Key_Return);
                QTest::keyClick(w, Qt::Key_Enter);
                QVERIFY(w->isVisible());
                w->close();
            }
            QVERIFY(!w->isVisible());
        }));
        // The path from the first load must be gone, or the caller would take it for a new answer.
        QVERIFY(f.main()->NewWidgetItem.isEmpty());
        QCOMPARE(f.main()->Widget, copy);
        QCOMPARE(EditorFixture::read(copy + "/Clock.js"), QByteArray("my edit"));
        QVERIFY(!QFileInfo::exists(f.sandbox() + "/weather"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // "Other": a chosen folder closes the dialog at once and is loaded, whatever it holds;
    // a cancelled chooser leaves the dialog as it was.
    void otherFolder()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        const QString elsewhere = EditorFixture::makeBundle(f.root() + "/Downloads", "Plain folder", {{"notes.txt", "n"}});
        // Used up in order, one per chooser: the empty string stands for a cancelled chooser, the
        // second entry for a chosen folder.
        f.dialogs.answers = {QString(), elsewhere};
        QVERIFY(openWidget([&](QWidget* w) {
            clickRadio(w, 4);   // cancelled
            QVERIFY(w->isVisible());
            QCOMPARE(rows(w), apple);
            clickRadio(w, 4);   // chosen
            QVERIFY(!w->isVisible());
        }));
        // Both clicks must have opened a chooser; the cancelled one must not stop "Other" from
        // asking again.
        QCOMPARE(f.dialogs.fileRequests.size(), 2);
        QCOMPARE(f.main()->NewWidgetItem, elsewhere);
        QCOMPARE(f.main()->Widget, f.sandbox() + "/Plain folder");
        QCOMPARE(EditorFixture::read(f.sandbox() + "/Plain folder/notes.txt"), QByteArray("n"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // "Other" with the Personal Sandbox chosen: refused by the load, nothing copied.
    void otherSandboxIsRefused()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        EditorFixture::makeBundle(f.sandbox(), "Work.wdgt", {{"w.js", "w"}});
        f.dialogs.answers = {f.sandbox()};
        // No cancel is needed, because choosing a folder closes the dialog by itself. The refusal
        // comes from the load that follows.
        QVERIFY(openWidget([&](QWidget* w) { clickRadio(w, 4); }));
        QCOMPARE(f.dialogs.messages, QStringList({"Error in LoadWidgetButton"}));
        // The sandbox must still hold just its one bundle, with no copy of itself inside.
        QCOMPARE(QDir(f.sandbox()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"Work.wdgt"}));
        QVERIFY(f.main()->Widget.isEmpty());
    }

    // Each showing is a fresh dialog with "Apple" chosen.
    void reopensOnApple()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const QStringList apple = appleBundles(f);
        EditorFixture::makeBundle(f.personalWidgets(), "Mine.wdgt", {});
        QWidget* first = nullptr;
        QVERIFY(openWidget([&](QWidget* w) {
            first = w;
            clickRadio(w, 1);
            QCOMPARE(rows(w), QStringList({"Mine.wdgt"}));
            cancel(w);
        }));
        // The first dialog must be gone by the time openWidget returns; a surviving instance could
        // carry "3rd Party" and its rows into the next showing.
        QVERIFY(!LoadWidgetWindow::hasInstance());
        QVERIFY(openWidget([&](QWidget* w) {
            QCOMPARE(checkedRadio(w), 0);
            QCOMPARE(rows(w), apple);
            cancel(w);
        }));
    }
};

QB_REGISTER_TEST(LoadDialogTest)
#include "LoadDialogTest.moc"
