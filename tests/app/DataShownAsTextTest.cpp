// Names, typed texts and a server's reply are shown as they are, never read as markup: every
// label that shows such data, and the message boxes, with data that looks like markup.
#include "DialogDriver.h"
#include "EditorFixture.h"
#include "LoopbackHttpServer.h"
#include "TestRegistry.h"
#include "Waiting.h"

#include "kit/AppCore.h"
#include "editor/Main.h"
#include "manager/ManagerWin.h"
#include "platform/Dialogs.h"
#include "platform/HttpPost.h"
#include "services/UpdateProjectWin.h"
#include "wizard/BackGroundWin.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <utility>

namespace {

// A name a user may well give: Qt takes a text that starts with a tag for markup.
const QString kName = QStringLiteral("<b>Clock.wdgt");

// What one control shows: its name, how its text is read, and the text.
struct Shown {
    QString control;
    // Only Qt::PlainText is accepted. Qt::AutoText lets Qt guess from the text, and a name such as
    // kName would then be taken for markup.
    Qt::TextFormat format;
    QString text;
};

Shown label(QWidget* window, const char* name)
{
    const auto* control = window->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label is answered with AutoText, so it fails the format check with this text as
    // the reason instead of crashing on a null pointer.
    if (!control)
        return {QString::fromLatin1(name), Qt::AutoText, QStringLiteral("<no such label>")};
    return {QString::fromLatin1(name), control->textFormat(), control->text()};
}

// A real message box of the desktop, shown through Dialogs.
Shown messageBox(EditorFixture& f, const std::function<void()>& show)
{
    // Starts as AutoText, so the check fails when no message box appears.
    Shown seen{QStringLiteral("message box"), Qt::AutoText, QString()};
    // Without a backend Dialogs shows real boxes, which the fixture's scripted one would otherwise
    // replace. The box is read while it is open, and the scripted backend is put back afterwards.
    Dialogs::setBackend(nullptr);
    DialogDriver::whileShown(show, [&](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            seen = {seen.control, box->textFormat(), box->text()};
    });
    Dialogs::setBackend(&f.dialogs);
    return seen;
}

template <class W>
void closeWindow()
{
    // Asked first because instance() would make a window just to close it.
    if (W::hasInstance())
        W::instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each place that shows data: it is given data holding markup and answers what it shows.
struct Place {
    const char* name;
    std::function<QList<Shown>(EditorFixture&)> show;
};

const Place kPlaces[] = {
    {"editor: the loaded widget's name", [](EditorFixture& f) {
         f.loadBundle(kName, {{QStringLiteral("Clock.js"), "var a;"}});
         return QList<Shown>{label(f.main(), "WidgetNameText")};
     }},
    {"manager: the clicked row's name and date", [](EditorFixture& f) {
         // Made before the window is shown, so that the list has the bundle to display.
         EditorFixture::makeBundle(f.personalWidgets(), kName, {{QStringLiteral("Info.plist"), "<plist/>"}});
         ManagerWin* window = ManagerWin::instance();
         window->Show();
         auto* list = window->findChild<QTreeWidget*>(QStringLiteral("LibraryBox"));
         QTreeWidgetItem* row = list->topLevelItem(0);
         if (row) {
             // A point in viewport coordinates: 4 pixels into the first column, halfway down the
             // row. The click goes to the viewport because that is the widget that receives a
             // list's mouse events.
             const QPoint at(list->header()->sectionViewportPosition(0) + 4, list->visualItemRect(row).center().y());
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
         }
         // Read before closing, since the labels go away with the window.
         const QList<Shown> shown{label(window, "Nametext"), label(window, "modDateText")};
         closeWindow<ManagerWin>();
         return shown;
     }},
    {"background maker: the exported picture's name", [](EditorFixture& f) {
         BackGroundWin* window = BackGroundWin::instance();
         window->Show();
         // The scripted answer to the export's file question, set before the click that asks it.
         f.dialogs.answers = {f.root() + QLatin1Char('/') + kName + QStringLiteral(".png")};
         QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ExportPNGButton")), Qt::LeftButton);
         const QList<Shown> shown{label(window, "FrontText"), label(window, "BackText")};
         closeWindow<BackGroundWin>();
         return shown;
     }},
    {"update check: the reply's versions", [](EditorFixture& f) {
         LoopbackHttpServer server;
         // StripTags cuts at the closing marker, so the release reads "9.0.0 <b>new</b>". That
         // parses as 9.0.0 and is newer than 1.2.5. The beta text begins with "<i>" and not with a
         // digit, so it is no version and is not announced, but its label must still show it.
         server.setReply(200, "<version>9.0.0 <b>new</b></version><beta version><i>9.1.0 beta 1</beta version>");
         Server::setAddressForTests(server.address());
         const QString running = std::exchange(AppCore::instance()->CurrentVersionOrvane, QStringLiteral("1.2.5 "));
         UpdateProjectWin* window = UpdateProjectWin::instance();
         window->Show();
         window->PushButton1_Action();
         // The message comes once the reply has been handled, so by then the labels hold the
         // reply's texts.
         Waiting::until([&] { return !f.dialogs.messages.isEmpty(); });
         const QList<Shown> shown{label(window, "VersionText"), label(window, "bVersionText")};
         closeWindow<UpdateProjectWin>();
         Server::setAddressForTests({});
         // The application core is shared with other tests, so its version text is put back, as is
         // the server address above.
         AppCore::instance()->CurrentVersionOrvane = running;
         return shown;
     }},
    {"messages and questions", [](EditorFixture& f) {
         const QString text = QStringLiteral("A widget named \"") + kName + QStringLiteral("\" already exists.");
         return QList<Shown>{messageBox(f, [&] { Dialogs::message(text); }),
                             messageBox(f, [&] { Dialogs::confirm({text, QString(), QStringLiteral("Delete"), true}); })};
     }},
};

} // namespace

class DataShownAsTextTest : public QObject {
    Q_OBJECT

private slots:
    void shownAsItIs_data()
    {
        // A row carries an index into kPlaces, because a Place holds a std::function and is no
        // type that Qt Test can store.
        QTest::addColumn<int>("place");
        for (int i = 0; i < int(std::size(kPlaces)); ++i)
            QTest::newRow(kPlaces[i].name) << i;
    }

    void shownAsItIs()
    {
        QFETCH(int, place);
        EditorFixture f;
        QVERIFY(f.ok());
        const QList<Shown> shown = kPlaces[place].show(f);
        QVERIFY(!shown.isEmpty());
        bool dataSeen = false;
        for (const Shown& s : shown) {
            QVERIFY2(s.format == Qt::PlainText, qPrintable(s.control + QStringLiteral(" reads its text as markup: ") + s.text));
            // One text with "<" is enough, since some labels hold no markup, such as a date.
            // Without this check an empty label would pass on its format alone.
            dataSeen = dataSeen || s.text.contains(QLatin1Char('<'));
        }
        QVERIFY2(dataSeen, "the data did not reach the place");
    }
};

QB_REGISTER_TEST(DataShownAsTextTest)
#include "DataShownAsTextTest.moc"
