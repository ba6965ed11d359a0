// The folders of a working copy, and of the widgets saved from it, are never more open than the
// widget's own: a widget kept private (its folder 0700) stays private in the Sandbox and in the
// Personal Widget Library, loaded through the load dialog and saved with the toolbar's buttons.
#include "EditorFixture.h"
#include "LoadDialogDriver.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "editor/Main.h"
#include "platform/ESToolbarButton.h"
#include "platform/Modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <sys/stat.h>

using TestFiles::modeOf;
using TestFiles::setMode;

namespace {

QString octal(int mode)
{
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

} // namespace

class WorkingCopyFolderModesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        ModalDriver::flushDeletes();
    }

    // A widget whose folder is 0700 and its "Images" 0750, its Info.plist 0600: the working copy
    // and the saved widget have the same folders, each open to its owner and cut by the umask, as
    // a new folder is; their files keep their modes.
    void aPrivateWidgetStaysPrivate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("newName");   // typed in the name prompt; "" for none
        QTest::newRow("Save Widget") << "TCSaveButton" << "";
        QTest::newRow("Save Widget As, a new name") << "TCSaveAsButton" << "Alarm.wdgt";
    }

    void aPrivateWidgetStaysPrivate()
    {
        QFETCH(QString, button);
        QFETCH(QString, newName);
        EditorFixture f;
        QVERIFY(f.ok());
        Main* main = f.main();
        const QString bundle = EditorFixture::makeSampleBundle(f.appleWidgets(), QStringLiteral("Clock.wdgt"));
        QVERIFY(setMode(bundle + QStringLiteral("/Info.plist"), 0600));
        QVERIFY(setMode(bundle + QStringLiteral("/Images"), 0750));
        QVERIFY(setMode(bundle, 0700));
        const mode_t umask = ::umask(0);
        ::umask(umask);
        const QStringList expected{octal(0700 & ~int(umask)), octal(0750 & ~int(umask)), octal(0600)};
        const auto modesIn = [&](const QString& copy) {
            return QStringList{octal(modeOf(copy)), octal(modeOf(copy + QStringLiteral("/Images"))),
                               octal(modeOf(copy + QStringLiteral("/Info.plist")))};
        };

        QVERIFY(LoadDialogDriver::openWidget([&](QWidget* dialog) {
            QVERIFY(LoadDialogDriver::clickRow(dialog, QStringLiteral("Clock.wdgt")));
            LoadDialogDriver::load(dialog);
        }));
        const QString workingCopy = f.sandbox() + QStringLiteral("/Clock.wdgt");
        QCOMPARE(main->Widget, workingCopy);
        QCOMPARE(modesIn(workingCopy), expected);

        int prompts = 0;
        Modal::setHook([&](QWidget* window) {
            ++prompts;
            window->findChild<QLineEdit*>(QStringLiteral("EditField1"))->setText(newName);
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
        });
        QTest::mouseClick(main->control<ESToolbarButton>(qPrintable(button))->button(), Qt::LeftButton);
        ModalDriver::flushDeletes();

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join(u'|')));
        QCOMPARE(prompts, newName.isEmpty() ? 0 : 1);
        const QString name = newName.isEmpty() ? QStringLiteral("Clock.wdgt") : newName;
        QCOMPARE(modesIn(f.personalWidgets() + u'/' + name), expected);
        if (!newName.isEmpty()) {   // the working copy goes on under the new name
            QCOMPARE(main->Widget, f.sandbox() + u'/' + newName);
            QCOMPARE(modesIn(main->Widget), expected);
        }
    }
};

QB_REGISTER_TEST(WorkingCopyFolderModesTest)
#include "WorkingCopyFolderModesTest.moc"
