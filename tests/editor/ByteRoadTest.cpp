// The editor's road on a working copy as widgets really are on Linux: a name holding byte 0xE9,
// a link to a file outside the working copy, a dangling link, a link to a folder, a UTF-16
// strings file, a UTF-8 file with a byte-order mark, a file with mixed line ends, one with CR
// line ends, one without a final line end, a binary and a TIFF picture. Load, open
// each, save each unchanged (bytes identical), type one character and save (only that character
// changed), Save Widget (every entry installed under its own bytes), delete each (into the
// Trash, what links lead to intact).
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestRegistry.h"
#include "TestFiles.h"

#include "kit/Controls.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/Files.h"
#include "platform/Modal.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QStackedWidget>
#include <QTest>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileColumnDriver;

using TestFiles::get;
using TestFiles::isLink;
using TestFiles::put;
using TestFiles::RemovedAtEnd;

namespace {

namespace fs = std::filesystem;

// What an entry is, without following a link: "L:" + target, "D", or "F:" + content.
QByteArray entry(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return "<missing>";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        return "L:" + QByteArray(target, int(qMax<ssize_t>(n, 0)));
    }
    if (S_ISDIR(st.st_mode))
        return "D";
    return "F:" + get(path);
}

QByteArray utf16le(const char* ascii)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const char* c = ascii; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

// 4096 bytes holding every byte value, NUL, "\r" and "\n" among them, and no final line end.
QByteArray binary()
{
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) % 256);
    return bytes;
}

// A small TIFF picture; empty when Qt has no TIFF writer here.
QByteArray tiff()
{
    if (!QImageWriter::supportedImageFormats().contains("tiff"))
        return {};
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, "tiff").write(image) ? bytes : QByteArray();
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void press(Main* main, const char* name)
{
    QTest::mouseClick(main->control<QWidget>(name), Qt::LeftButton);
    flushDeletes();
}

struct TextFile {
    QByteArray name;      // the file's name, as bytes
    QByteArray edited;    // its bytes after typing "x" at the start of its text
};

} // namespace

class ByteRoadTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Modal::setHook({});
        flushDeletes();
    }

    void wholeRoad()
    {
        EditorFixture f;
        QVERIFY(f.ok());
        const RemovedAtEnd sweep{Files::toBytes(f.root())};
        ScopedDataHome data(f.root() + "/data");
        Main* main = f.main();

        // Outside the working copy: a library file, a folder; the bundle in the Apple library.
        const QByteArray root = Files::toBytes(f.root());
        ::mkdir(root + "/outside", 0755);
        ::mkdir(root + "/outside/Shared", 0755);
        QVERIFY(put(root + "/outside/lib.js", "function lib() {}\n"));
        QVERIFY(put(root + "/outside/Shared/part.js", "part\n"));
        const QByteArray bundle = Files::toBytes(f.appleWidgets()) + "/Road.wdgt";
        ::mkdir(bundle.constData(), 0755);
        const QList<QPair<QByteArray, QByteArray>> texts = {
            {"caf\xE9.js", "var a = 1;\n"},
            {"bom.css", "\xEF\xBB\xBF" "body { margin: 0; }\n"},
            {"Localizable.strings", utf16le("\"a\" = \"b\";\r\n\"c\" = \"d\";\r\n")},
            {"mixed.txt", "one\r\ntwo\nthree\rfour\n"},
            {"cr.txt", "one\rtwo\r"},
            {"noend.js", "last line"},
            {"blob.bin", binary()},
            {"Icon\r", ""},   // a folder's icon file of the older system: a name ending in a carriage return
        };
        for (const auto& [name, bytes] : texts)
            QVERIFY(put(bundle + "/" + name, bytes));
        const QByteArray picture = tiff();
        if (picture.isEmpty())
            QSKIP("Qt reads no TIFF here: install qt6-image-formats-plugins (make deps)");
        QVERIFY(put(bundle + "/Icon.tiff", picture));
        QCOMPARE(::symlink(root + "/outside/lib.js", bundle + "/lib.js"), 0);
        QCOMPARE(::symlink(root + "/outside/none.js", bundle + "/dangling.js"), 0);
        QCOMPARE(::symlink(root + "/outside/Shared", bundle + "/Shared"), 0);

        QList<QByteArray> names = {"Icon.tiff", "lib.js", "dangling.js", "Shared"};
        for (const auto& text : texts)
            names.append(text.first);

        // Load: every entry comes into the Sandbox as it is (links as links).
        main->LoadWidget(Files::fromBytes(bundle));
        QCOMPARE(f.dialogs.messages, QStringList());
        const QByteArray copy = Files::toBytes(f.sandbox()) + "/Road.wdgt";
        for (const QByteArray& name : names)
            QCOMPARE(entry(copy + "/" + name), entry(bundle + "/" + name));
        QCOMPARE(rowNames(main).size(), names.size());

        // Open each text, save it unchanged, then type one character at its start and save.
        const QList<TextFile> files = {
            {"caf\xE9.js", "xvar a = 1;\n"},
            {"bom.css", "\xEF\xBB\xBF" "xbody { margin: 0; }\n"},
            {"Localizable.strings", utf16le("x\"a\" = \"b\";\r\n\"c\" = \"d\";\r\n")},
            {"mixed.txt", "xone\r\ntwo\nthree\rfour\n"},
            {"cr.txt", "xone\rtwo\r"},
            {"noend.js", "xlast line\n"},   // edited: a final line end is added
            {"blob.bin", "x" + binary() + "\n"},
            {"Icon\r", "x\n"},
            {"lib.js", "xfunction lib() {}\n"},
        };
        for (const TextFile& file : files) {
            const QString row = Files::shown(Files::fromBytes(file.name));
            const QByteArray path = copy + "/" + file.name;
            const QByteArray before = get(path);
            QVERIFY2(openRow(main, row), file.name.constData());
            QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 0);
            press(main, "SaveFileButton");
            QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.join('|')));
            QCOMPARE(get(path), before);

            SyntaxColorField* field = editor(main);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
            typeText(field, "x");
            press(main, "SaveFileButton");
            QCOMPARE(get(path), file.edited);
        }
        // The link's target is untouched: the working copy now holds a file of its own.
        QCOMPARE(get(root + "/outside/lib.js"), QByteArray("function lib() {}\n"));
        QCOMPARE(entry(copy + "/lib.js"), "F:xfunction lib() {}\n");

        // The picture opens in the picture view; a save from there leaves it as it was.
        QVERIFY(openRow(main, "Icon.tiff"));
        QCOMPARE(main->control<QStackedWidget>("PagePanel1")->currentIndex(), 1);
        press(main, "SaveFileButton");
        QCOMPARE(get(copy + "/Icon.tiff"), picture);

        // A dangling link and a link to a folder cannot be opened as text; neither writes.
        QVERIFY(openRow(main, "dangling.js"));
        QVERIFY(openRow(main, "Shared"));
        QCOMPARE(f.dialogs.messages, QStringList({"Error in FilePop", "Error in FilePop"}));
        f.dialogs.messages.clear();
        QCOMPARE(rowNames(main).size(), names.size());

        // Save Widget: every entry installed under its own bytes.
        main->SaveWidget();
        QCOMPARE(f.dialogs.messages, QStringList());
        const QByteArray installed = Files::toBytes(f.personalWidgets()) + "/Road.wdgt";
        for (const QByteArray& name : names)
            QCOMPARE(entry(installed + "/" + name), entry(copy + "/" + name));

        // Delete each into the Trash; what the links lead to stays.
        const QStringList rows = rowNames(main);
        for (const QString& row : rows) {
            QVERIFY2(clickRow(main, row), qPrintable(row));
            f.dialogs.answers.push_back(true);
            press(main, "DeleteButton");
            QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(row + ": " + f.dialogs.messages.join('|')));
        }
        QCOMPARE(rowNames(main), QStringList());
        const QByteArray trash = Files::toBytes(f.root()) + "/data/Trash/files";
        QCOMPARE(entry(trash + "/caf\xE9.js"), "F:xvar a = 1;\n");
        QCOMPARE(entry(trash + "/dangling.js"), "L:" + root + "/outside/none.js");
        QCOMPARE(entry(trash + "/Shared"), "L:" + root + "/outside/Shared");
        QCOMPARE(get(root + "/outside/Shared/part.js"), QByteArray("part\n"));
        QCOMPARE(get(root + "/outside/lib.js"), QByteArray("function lib() {}\n"));
    }
};

QB_REGISTER_TEST(ByteRoadTest)
#include "ByteRoadTest.moc"
