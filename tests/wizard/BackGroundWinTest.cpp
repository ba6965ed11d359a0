// The background maker window: its defaults, what redraws the picture, the colour choosers,
// Command-W and Return, Export, Set as Front/Back Image with their previews, the failures, and
// the "Return" caption the wizard gives it.
#include "TestFiles.h"
#include "TestRegistry.h"

#include "kit/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"
#include "wizard/BackGroundWin.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Delivers the pending deferred deletions at once for all objects, because a null receiver means
// no filter. Qt normally handles them when control returns to the event loop, which a test
// function does not wait for, so a closed window could otherwise linger into the next step.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A temporary application folder and home, scripted dialogs, a recorder for the file manager,
// and the window made as the toolbar makes it.
struct Fixture {
    // Members are destroyed in reverse order, so the folder is removed last, after the window has
    // been closed by the destructor body and the dialogs and the list are gone.
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    QStringList opened;
    // Set once by the constructor and not cleared when the window closes. A test that closes the
    // window has to stop using c(), click() and enter(), or point this at the new window.
    BackGroundWin* window = nullptr;

    // The folders, the layout and the recorder are all in place before the window is made and
    // shown, so nothing the window does, even while opening, reaches the real application folder
    // or file manager.
    Fixture()
    {
        QDir().mkpath(app());
        QDir().mkpath(temp.path() + "/home/Desktop");
        Places::setTestLayout(Places::TestLayout{app(), temp.path() + "/home", {}, true});
        OpenWith::setRecorder(&opened);
        window = BackGroundWin::instance();
        window->Show();
    }
    // Undoes the constructor: closes the window, flushes its deletion, then takes back the
    // recorder and the layout. This also runs when a failed check leaves the test function early,
    // because the fixture is a local object.
    ~Fixture()
    {
        // Some tests have closed the window already. Asking instance() without this check would
        // make a new window just to close it.
        if (BackGroundWin::hasInstance())
            BackGroundWin::instance()->close();
        flushDeletes();
        // The recorder holds the address of the opened list, so it has to be taken back before
        // that member is destroyed.
        OpenWith::setRecorder(nullptr);
        Places::setTestLayout(std::nullopt);
    }
    QString app() const { return temp.path() + "/app"; }
    // Lists files but not folders, and hidden ones too, so a stray file beside the expected
    // pictures would make a comparison fail. The names come sorted, which puts "Default.png"
    // before "Default_back.png".
    QStringList appFiles() const { return QDir(app()).entryList(QDir::Files | QDir::Hidden); }

    // Finds a control by object name and type. A missing name, or a control of another type, ends
    // the whole run through qFatal, so callers may use the result without a null check.
    template <class T = QWidget>
    T* c(const char* name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // The picture now on the canvas. Tests keep the value from before an action and compare it
    // with the one after: a different pointer means a redraw took place, even if the new picture
    // has the same size.
    PicturePtr canvas() const { return c<Canvas>("Canvas1")->backdrop(); }
    // Clicks 5 pixels in from the top-left corner, not in the middle, so the control has to be
    // larger than that.
    void click(const char* name) const { QTest::mouseClick(c<QWidget>(name), Qt::LeftButton, {}, QPoint(5, 5)); }
    // Types a value and takes the focus away, as the user leaves the field.
    void enter(const char* field, const QString& text) const
    {
        c<QLineEdit>(field)->setText(text);
        // The event is sent straight to the field, so the test does not depend on the window being
        // active or the field really having the focus. sendEvent returns after the handlers have
        // run, so callers can look at the result at once.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c<QLineEdit>(field), &out);
    }
    // Reads the file back from disk, so it checks what was saved and not what is on the canvas.
    // The file has to exist and be a readable PNG.
    QSize pictureSize(const QString& file) const { return Png::open(file)->image.size(); }
};

} // namespace

// Each test builds its own Fixture, acts on the controls by object name and then looks at four
// things: the canvas picture, the files in the application folder, the preview texts and the
// recorded dialog messages. An empty message list at the end of a test shows that no failure was
// reported on the way. The data functions feed the test of the same name, one run per row.
class BackGroundWinTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failure. By then
    // the local fixture is gone. Dropping the hook matters because it captures locals of the test
    // that set it.
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    void defaults()
    {
        Fixture f;
        BackGroundWin* w = f.window;
        QCOMPARE(w->windowTitle(), QString("Background Maker"));
        QCOMPARE(w->size(), QSize(800, 600));
        // As small as 64 x 64 would allow, but never so small that the settings run out of the
        // window or rise over the previews' texts.
        const QSize least = w->minimumSize();
        QVERIFY(least.width() >= 64 && least.height() >= 64 && least.width() < 800 && least.height() < 600);
        w->resize(least);
        // A window system may apply a resize later, so the size is polled instead of read once.
        QTRY_COMPARE(w->size(), least);
        // The controls sit in different parents, so their positions are mapped to window
        // coordinates before they are compared. QRect::right() is the last column inside the
        // rectangle, which is why "less than the width" means fully visible.
        const auto inWindow = [&](const char* name) { return QRect(f.c(name)->mapTo(w, QPoint(0, 0)), f.c(name)->size()); };
        QVERIFY(inWindow("SetFrontButton").right() < least.width());
        QVERIFY(inWindow("StaticText2").top() > inWindow("BackText").bottom());
        // Back to the default size, as the geometry of the canvas is compared further down.
        w->resize(800, 600);
        QTRY_COMPARE(w->size(), QSize(800, 600));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0x50, 0x50, 0x50));
        // The default picture is on the canvas at once.
        QVERIFY(f.canvas());
        QCOMPARE(f.canvas()->image.size(), QSize(300, 300));
        QCOMPARE(f.c<QLineEdit>("HeightBox")->text(), QString("300"));
        QCOMPARE(f.c<QLineEdit>("WidthBox")->text(), QString("300"));
        QCOMPARE(f.c<QLineEdit>("BorderWidthField")->text(), QString("3"));
        // In a Qt input mask "#" takes a digit or a sign and may be left blank. So up to four
        // characters fit, and an empty field or "-5" can still be entered;
        // impossibleSizeKeepsThePicture covers those.
        QCOMPARE(f.c<QLineEdit>("HeightBox")->inputMask(), QString("####"));
        QCOMPARE(f.c<QLineEdit>("BorderWidthField")->inputMask(), QString("###"));
        for (const char* name : {"RoundSlider", "bTransSlider"}) {
            auto* s = f.c<QSlider>(name);
            QCOMPARE(s->value(), 50);
            QCOMPARE(s->minimum(), 0);
            QCOMPARE(s->maximum(), 100);
            QCOMPARE(s->pageStep(), 20);
            // Without tracking, a slider reports its value when it is let go and not during the
            // drag. slidersRedrawWhenLetGo relies on this.
            QVERIFY(!s->hasTracking());
        }
        QCOMPARE(f.c<ColorRect>("FillRect")->FillColor(), QColor(0x99, 0x66, 0x33));
        QCOMPARE(f.c<ColorRect>("borderRect")->FillColor(), QColor(0, 0, 0));
        QCOMPARE(f.c<QPushButton>("ExportPNGButton")->text(), QString("Export PNG"));
        QVERIFY(f.c<QPushButton>("SetFrontButton")->isDefault());
        QVERIFY(!f.c<QPushButton>("ViewFrontButton")->isEnabled());
        QVERIFY(!f.c<QPushButton>("ViewBackButton")->isEnabled());
        // The starting text has a capital "Size:" and an "x", while a filled preview reads "size:
        // 300 by 300". Other tests compare with this starting text to show that a preview was
        // never updated.
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));
        QCOMPARE(f.c<QLabel>("BackText")->text(), QString("name: \nSize: 150 x 150"));
        QVERIFY(w->frontimage.isEmpty() && w->backimage.isEmpty());
        // The previews' canvases are 150 by 150 in their groups.
        for (const char* name : {"FrontCanvas", "BackCanvas"})
            QCOMPARE(f.c(name)->size(), QSize(150, 150));
        QCOMPARE(f.c("Canvas1")->geometry(), QRect(20, 6, 563, 441));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Each row changes one field and leaves the others at their defaults, so a width of 200 gives
    // 200 by 300. The border lies inside the box and does not change the picture's size; in that
    // row the new picture pointer is what shows the redraw.
    void fieldsRedrawWhenTheyLoseTheFocus_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("width") << "WidthBox" << "200" << QSize(200, 300);
        QTest::newRow("height") << "HeightBox" << "120" << QSize(300, 120);
        QTest::newRow("border width") << "BorderWidthField" << "0" << QSize(300, 300);
    }

    void fieldsRedrawWhenTheyLoseTheFocus()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        Fixture f;
        const PicturePtr before = f.canvas();
        // The lookup takes a const char*, so the Latin-1 copy needs a name of its own: the pointer
        // from constData() is valid as long as the array lives.
        const QByteArray name = field.toLatin1();
        f.c<QLineEdit>(name.constData())->setText(text);
        QCOMPARE(f.canvas(), before);   // typing alone draws nothing
        // The text is already in the field, so what differs from the step before is the loss of
        // focus.
        f.enter(name.constData(), text);
        QVERIFY(f.canvas() != before);
        QCOMPARE(f.canvas()->image.size(), size);
    }

    void slidersRedrawWhenLetGo()
    {
        Fixture f;
        auto* round = f.c<QSlider>("RoundSlider");
        const PicturePtr before = f.canvas();
        // Imitates a drag: while the slider is down, the position moves but the value stays 50.
        // Letting go makes the position the value, and that triggers the redraw.
        round->setSliderDown(true);
        round->setSliderPosition(0);
        QCOMPARE(f.canvas(), before);
        round->setSliderDown(false);
        QVERIFY(f.canvas() != before);
        // In the mask 0 is opaque and 255 is transparent. Pixel (5, 5) is the box's top-left
        // corner, which was outside the round corner before. It now holds the border at 50 %,
        // drawn over the shadow's level 45: 22.5, rounded to 23.
        QCOMPARE(f.canvas()->mask.constScanLine(5)[5], uchar(23));   // square corners now

        auto* trans = f.c<QSlider>("bTransSlider");
        trans->setValue(100);
        // Column 5 belongs to the border on the left side. At opacity 100 nothing of the shadow's
        // level 45 shows through, so the level falls from 23 to 0. setValue without a drag takes
        // effect at once.
        QCOMPARE(f.canvas()->mask.constScanLine(150)[5], uchar(0));
    }

    // The button and the swatch itself both open the colour picker, so each colour has two rows
    // with the same swatch and starting colour.
    void colourChoice_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QColor>("start");
        QTest::newRow("fill button") << "FillColorButton" << "FillRect" << QColor(0x99, 0x66, 0x33);
        QTest::newRow("fill swatch") << "FillRect" << "FillRect" << QColor(0x99, 0x66, 0x33);
        QTest::newRow("border button") << "BorderColorButton" << "borderRect" << QColor(0, 0, 0);
        QTest::newRow("border swatch") << "borderRect" << "borderRect" << QColor(0, 0, 0);
    }

    void colourChoice()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, swatch);
        QFETCH(QColor, start);
        Fixture f;
        const QByteArray triggerName = trigger.toLatin1();
        const QByteArray swatchName = swatch.toLatin1();
        const bool fill = swatch == "FillRect";
        // The fill is read in the middle of the box, the border in the leftmost of its three
        // columns, halfway down and away from the round corners.
        const QPoint probe = fill ? QPoint(150, 145) : QPoint(5, 150);

        // Cancel keeps the colour (the picker answers an invalid colour) and the picture.
        f.dialogs.answers = {QColor()};
        // Compares pixels and not pointers: what counts is that the visible picture is unchanged
        // after Cancel.
        const QImage before = f.canvas()->composed();
        f.click(triggerName.constData());
        QCOMPARE(f.dialogs.colorRequests.size(), 1);
        QCOMPARE(f.dialogs.colorRequests[0].first, start);
        QCOMPARE(f.dialogs.colorRequests[0].second, QString("Select a Color"));
        QCOMPARE(f.c<ColorRect>(swatchName.constData())->FillColor(), start);
        QCOMPARE(f.canvas()->composed(), before);

        // A chosen colour changes the swatch and redraws at once.
        f.dialogs.answers = {QColor(0, 0, 255)};
        f.click(triggerName.constData());
        QCOMPARE(f.c<ColorRect>(swatchName.constData())->FillColor(), QColor(0, 0, 255));
        // With the border at 50 %, blue 255 gives 127.5 and the shadow's grey 25 gives 12.5,
        // together 140. The fill is drawn opaque, so its blue stays 255.
        const QRgb drawn = f.canvas()->image.pixel(probe);
        QCOMPARE(qBlue(drawn), fill ? 255 : 140);   // the border: 50 % over the shadow's grey 25
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Extra modifiers do not stop Command-W from closing, while both the modifier and the W are
    // needed. On macOS Qt reports the Command key as ControlModifier. The enums travel through the
    // table as int and are cast back when the key is sent.
    void commandW_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Command-W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
        QTest::newRow("Command-Shift-W") << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("W alone") << int(Qt::Key_W) << int(Qt::NoModifier) << false;
        QTest::newRow("Command-Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << false;
    }

    void commandW()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        Fixture f;
        // Typed in a field: what the field leaves alone reaches the window.
        QTest::keyClick(f.c("HeightBox"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(BackGroundWin::hasInstance(), !closes);
        // In the closing rows the window is already closed here, so this call relies on the object
        // outliving close(). Do not put flushDeletes() before it. False is the answer for a key
        // the window does not handle.
        QVERIFY(!f.window->Event_KeyDown("a", true));
    }

    // The key goes to the window, not to a button, so it works through the default button that
    // defaults() checks.
    void returnPushesSetFront()
    {
        Fixture f;
        QTest::keyClick(f.window, Qt::Key_Return);
        QCOMPARE(f.appFiles(), QStringList{"Default.png"});
    }

    void setFrontThenBack()
    {
        Fixture f;
        f.click("SetFrontButton");
        QCOMPARE(f.appFiles(), QStringList{"Default.png"});
        // The path is kept in the window's public field, and it is the full path while the preview
        // text shows just the file name.
        QCOMPARE(f.window->frontimage, f.app() + "/Default.png");
        QCOMPARE(f.pictureSize(f.app() + "/Default.png"), QSize(300, 300));
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: Default.png\nsize: 300 by 300"));
        QCOMPARE(f.c<Canvas>("FrontCanvas")->backdrop()->image.size(), QSize(150, 150));
        QVERIFY(f.c<QPushButton>("ViewFrontButton")->isEnabled());
        QVERIFY(!f.c<QPushButton>("ViewBackButton")->isEnabled());
        // The file's transparency follows the mask.
        const QImage written(f.app() + "/Default.png");
        // Pixel (0, 0) lies in the margin, where the mask is 255, and (150, 145) in the fill,
        // where it is 0. The file stores the reverse as alpha: 0 and 255.
        QCOMPARE(qAlpha(written.pixel(0, 0)), 0);
        QCOMPARE(written.pixel(150, 145), qRgba(0x99, 0x66, 0x33, 255));

        // Only the canvas changes here. The front file and its preview stay as they were, which
        // the check of FrontText below confirms.
        f.enter("WidthBox", "200");
        f.click("SetBackButton");
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma between the names would split the macro's arguments.
        QCOMPARE(f.appFiles(), (QStringList{"Default.png", "Default_back.png"}));
        QCOMPARE(f.window->backimage, f.app() + "/Default_back.png");
        QCOMPARE(f.pictureSize(f.app() + "/Default_back.png"), QSize(200, 300));
        QCOMPARE(f.c<QLabel>("BackText")->text(), QString("name: Default_back.png\nsize: 200 by 300"));
        // Scaled to 100 by 150; the rest of the preview stays transparent.
        const QImage back = f.c<Canvas>("BackCanvas")->backdrop()->composed();
        QCOMPARE(back.size(), QSize(150, 150));
        // Halving the 200 by 300 picture puts the box's middle, (100, 145), near (50, 72). Column
        // 120 lies beyond the 100 columns the scaled picture covers.
        QCOMPARE(qAlpha(back.pixel(50, 72)), 255);
        QCOMPARE(qAlpha(back.pixel(120, 72)), 0);
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: Default.png\nsize: 300 by 300"));

        // Set again: the file is replaced with the picture drawn last.
        f.dialogs.answers = {QColor(0, 255, 0)};
        f.click("FillColorButton");
        f.click("SetBackButton");
        QCOMPARE(QImage(f.app() + "/Default_back.png").pixel(100, 145), qRgba(0, 255, 0, 255));

        f.click("ViewFrontButton");
        f.click("ViewBackButton");
        // Both View buttons open the folder that holds the picture, not the file. The two files
        // share the application folder, so the same entry is recorded twice.
        QCOMPARE(f.opened, (QStringList{"folder:" + f.app(), "folder:" + f.app()}));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void exportWritesTheChosenFile()
    {
        Fixture f;
        const QString chosen = f.temp.path() + "/home/Desktop/My Background";
        // The scripted answer stands for the path picked in the save dialog. It has no extension,
        // and the file is expected under exactly that name.
        f.dialogs.answers = {chosen};
        f.click("ExportPNGButton");
        QCOMPARE(f.dialogs.fileRequests.size(), 1);
        QCOMPARE(f.dialogs.fileRequests[0].defaultName, QString("Image.png"));
        QCOMPARE(f.dialogs.fileRequests[0].fileType, QString("any"));
        QVERIFY(QFile::exists(chosen));
        QCOMPARE(f.pictureSize(chosen), QSize(300, 300));   // a PNG, whatever the name
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: My Background\nsize: 300 by 300"));
        // Export fills the front preview's text but does not make the file the front image: the
        // path stays empty, the View button stays disabled and the application folder stays empty.
        QVERIFY(f.window->frontimage.isEmpty());
        QVERIFY(!f.c<QPushButton>("ViewFrontButton")->isEnabled());
        QVERIFY(f.appFiles().isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void cancelledExportWritesNothing()
    {
        Fixture f;
        // A null string is the scripted form of Cancel in the file dialog.
        f.dialogs.answers = {QString()};
        f.click("ExportPNGButton");
        QCOMPARE(f.dialogs.fileRequests.size(), 1);
        const QString t = f.temp.path();
        // Compares the whole temporary folder, folders included, so a file written in any place
        // below it would be noticed.
        QCOMPARE(TestFiles::tree(t), (QStringList{t + "/app", t + "/home", t + "/home/Desktop"}));
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void writeFailuresAreReported()
    {
        Fixture f;
        // Export into a folder that is not there.
        f.dialogs.answers = {f.temp.path() + "/missing/Image.png"};
        f.click("ExportPNGButton");
        QCOMPARE(f.dialogs.messages, QStringList{"error in export"});
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));

        // Set as Front Image where "Default.png" is a folder: nothing is written over it.
        QVERIFY(QDir().mkdir(f.app() + "/Default.png"));
        f.click("SetFrontButton");
        // The messages add up over the test, so the earlier export failure is still first in the
        // list.
        QCOMPARE(f.dialogs.messages, (QStringList{"error in export", "error in set front"}));
        // The path is set even though the write failed, so a filled frontimage does not prove that
        // a file was written. Here the disabled View button and the unchanged text show the
        // failure.
        QCOMPARE(f.window->frontimage, f.app() + "/Default.png");
        QVERIFY(!f.c<QPushButton>("ViewFrontButton")->isEnabled());
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));

        // Moves the application folder to a path that does not exist while the window is open. The
        // failure that follows shows that the window asks for the folder when the button is
        // clicked and does not keep the one it started with.
        Places::setTestLayout(Places::TestLayout{f.temp.path() + "/gone", f.temp.path() + "/home", {}, true});
        f.click("SetBackButton");
        QCOMPARE(f.dialogs.messages.last(), QString("error in set back"));
        QVERIFY(!f.c<QPushButton>("ViewBackButton")->isEnabled());
    }

    void readBackFailureShowsThePreviewsMessage()
    {
        Fixture f;
        const QString notPicture = f.app() + "/Default.png";
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // Calls the preview step directly with a good picture and a file that is not a PNG. The
        // error is reported, the text stays and the canvas gets no picture, so nothing is half
        // updated.
        f.window->DrawFront(f.canvas(), notPicture);
        f.window->DrawBack(f.canvas(), notPicture);
        QCOMPARE(f.dialogs.messages, (QStringList{"error in draw front", "error in draw back"}));
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));
        QVERIFY(!f.c<Canvas>("FrontCanvas")->backdrop());
        // With no picture passed in, the preview stays as it was.
        Png::save(notPicture, *f.canvas());
        f.window->DrawFront(nullptr, notPicture);
        QCOMPARE(f.c<QLabel>("FrontText")->text(), QString("name: \nSize: 150 x 150"));
    }

    // "0" and "-5" are sizes that cannot be drawn, and an empty field ends the same way. The rows
    // use both fields so that neither dimension goes unchecked.
    void impossibleSizeKeepsThePicture_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("width 0") << "WidthBox" << "0";
        QTest::newRow("height empty") << "HeightBox" << "";
        QTest::newRow("negative") << "WidthBox" << "-5";
    }

    void impossibleSizeKeepsThePicture()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Fixture f;
        const PicturePtr before = f.canvas();
        const QByteArray name = field.toLatin1();
        f.enter(name.constData(), text);
        QCOMPARE(f.dialogs.messages, QStringList{"error in drawbox"});
        QCOMPARE(f.canvas(), before);
        // What is saved is the picture drawn last.
        f.click("SetFrontButton");
        // The field still holds the refused value, yet Set as Front Image saves 300 by 300: saving
        // takes the last picture that was drawn and does not read the fields again.
        QCOMPARE(f.pictureSize(f.app() + "/Default.png"), QSize(300, 300));
    }

    void wizardsReturnClosesWithoutSaving()
    {
        Fixture f;
        // As the wizard shows it: caption "Return", modally; the user sets both pictures.
        bool ran = false;
        // Modal::run hands the shown window to this hook, which plays the user. A failed check
        // inside the lambda leaves just the lambda, and a hook that was never called would check
        // nothing, so the flag is tested after run().
        Modal::setHook([&](QWidget* shown) {
            ran = true;
            QCOMPARE(shown, static_cast<QWidget*>(f.window));
            f.click("SetFrontButton");
            f.enter("HeightBox", "150");
            f.click("SetBackButton");
            f.click("ExportPNGButton");
        });
        // The caption decides what the button does: with "Return" a click closes the window, and
        // no file dialog is requested.
        f.c<QPushButton>("ExportPNGButton")->setText("Return");
        Modal::run(f.window);
        QVERIFY(ran);
        QVERIFY(!BackGroundWin::hasInstance());
        QVERIFY(f.dialogs.fileRequests.isEmpty());
        // The front image was saved before the height changed to 150 and the back image after it,
        // hence 300 by 300 and 300 by 150.
        QCOMPARE(f.pictureSize(f.app() + "/Default.png"), QSize(300, 300));
        QCOMPARE(f.pictureSize(f.app() + "/Default_back.png"), QSize(300, 150));
        flushDeletes();

        // "Return" alone writes nothing; the next window is fresh, with "Export PNG".
        QDir(f.app()).removeRecursively();
        // The folder is made again empty, so a file found at the end can only come from the second
        // window.
        QDir().mkpath(f.app());
        BackGroundWin* again = BackGroundWin::instance();
        QCOMPARE(again->findChild<QPushButton*>("ExportPNGButton")->text(), QString("Export PNG"));
        // Lower case on purpose: the caption is matched without regard to case.
        again->findChild<QPushButton*>("ExportPNGButton")->setText("return");
        // Uses the new window directly, because the fixture's pointer still refers to the first
        // one.
        QTest::mouseClick(again->findChild<QPushButton*>("ExportPNGButton"), Qt::LeftButton);
        QVERIFY(!BackGroundWin::hasInstance());
        QVERIFY(f.appFiles().isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void reopeningBringsBackTheDefaults()
    {
        Fixture f;
        // Moves a field, a slider and the front image away from their defaults, so that each check
        // on the new window below would notice a value carried over.
        f.enter("WidthBox", "120");
        f.c<QSlider>("RoundSlider")->setValue(0);
        f.click("SetFrontButton");
        f.window->close();
        // Finishes off the closed window before the next one is made, so that the two do not exist
        // side by side.
        flushDeletes();
        BackGroundWin* fresh = BackGroundWin::instance();
        QCOMPARE(fresh->findChild<QLineEdit*>("WidthBox")->text(), QString("300"));
        QCOMPARE(fresh->findChild<QSlider*>("RoundSlider")->value(), 50);
        QVERIFY(fresh->frontimage.isEmpty());
        QVERIFY(!fresh->findChild<QPushButton*>("ViewFrontButton")->isEnabled());
        QCOMPARE(fresh->findChild<Canvas*>("Canvas1")->backdrop()->image.size(), QSize(300, 300));
        // Points the fixture at the living window again, so its helpers are usable. The destructor
        // does not need this, as it asks instance() itself.
        f.window = fresh;
    }
};

QB_REGISTER_TEST(BackGroundWinTest)
#include "BackGroundWinTest.moc"
