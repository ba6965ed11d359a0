// Settings tag files: the reader on well-formed and malformed texts, the two files read at
// start, and the choosers and writers that nothing calls.
#include "TestRegistry.h"

#include "EditorFixture.h"

#include "app/App.h"
#include "kit/SettingsTags.h"
#include "kit/TagFileReader.h"
#include "editor/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/TypeCreator.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// What the reading handed on, "method tag=value" per call.
struct Observed {
    // Kept in the order the calls arrive, so the tests compare both content and sequence.
    QStringList calls;
    Observed()
    {
        // The observer captures this, so the object has to stay where it was made for as long as
        // the observer is set.
        SettingsTags::setObserver([this](const QString& method, const QString& tag, const QString& value) {
            // A call with null tag and null value is noted by its method alone, as
            // "CreateLoadSettingXMLDefault"; one with tag a and value 1 becomes
            // "PREFSCreateLoadSettingXML a=1". An empty but non-null tag or value still takes the
            // longer form.
            calls << (tag.isNull() && value.isNull() ? method : method + " " + tag + "=" + value);
        });
    }
    // Puts an empty function in place of the observer; otherwise later readings would call a
    // lambda whose this is gone.
    ~Observed() { SettingsTags::setObserver({}); }
};

// Finds out by trial whether type and creator survive in this folder: writes a probe file, sets
// both and reads the creator back. Where the answer is false, the caller leaves out its creator
// check instead of failing.
bool attributesKept(const QString& folder)
{
    const QString probe = folder + "/probe";
    Files::write(probe, "x");
    TypeCreator::set(probe, "TEXT", "TEST");
    return TypeCreator::creator(probe) == "TEST";
}
}

// The tests share the one App object and the process-wide place layout, so what one sets would
// reach the next; cleanup() puts both back.
class SettingsTagsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after each test function and each data row, also after a failed one.
    // savingAWatermarkFile ends with QBfilePath naming a folder that does not exist, and
    // PrefsSaveAllXML1 writes to a path that is set without asking.
    void cleanup()
    {
        App::instance()->QBName.clear();
        App::instance()->QBfilePath.clear();
        // The layout set by a test names its temporary folder, which is deleted when the test
        // function returns.
        Places::setTestLayout(std::nullopt);
    }

    // The elements column lists what is handed on before the reader stops, so a row with complete
    // false can still expect elements.
    void reader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<bool>("complete");
        QTest::newRow("two elements") << "<a>1</a> <b>2</b>" << QStringList { "a=1", "b=2" } << true;
        QTest::newRow("white space around") << "\n\t <a>1</a>\r\n<b>2</b>  \n" << QStringList { "a=1", "b=2" } << true;
        QTest::newRow("empty") << "" << QStringList {} << true;
        // Without any < there is nothing to read and the text counts as complete; words in front
        // of an element, as in "text before an element" below, do not.
        QTest::newRow("no <") << "just words" << QStringList {} << true;
        // Only the matching closing tag ends a value, so < and > inside it are kept as text.
        QTest::newRow("value holding < and >") << "<a>x<y>z > w</a>" << QStringList { "a=x<y>z > w" } << true;
        QTest::newRow("closing tag in another case") << "<Tag>v</TAG>" << QStringList { "Tag=v" } << true;
        QTest::newRow("empty value") << "<a></a>" << QStringList { "a=" } << true;
        QTest::newRow("empty tag") << "<>v</>" << QStringList { "=v" } << true;
        // The value holds a character that takes two UTF-16 units in a QString; the element behind
        // it shows that positions are still right afterwards.
        QTest::newRow("characters outside ASCII")
            << QString::fromUtf8("<caf\xC3\xA9>\xF0\x9F\x98\x80 \xC3\xBC</caf\xC3\xA9><b>2</b>")
            << QStringList { QString::fromUtf8("caf\xC3\xA9=\xF0\x9F\x98\x80 \xC3\xBC"), "b=2" } << true;
        QTest::newRow("text after the last element") << "<a>1</a> trailing" << QStringList { "a=1" } << true;
        QTest::newRow("< without >") << "<a" << QStringList {} << false;
        QTest::newRow("element without its closing tag") << "<a>1" << QStringList {} << false;
        QTest::newRow("second element not closed") << "<a>1</a><b>2" << QStringList { "a=1" } << false;
        QTest::newRow("text before an element") << "xx<a>1</a>" << QStringList {} << false;
        QTest::newRow("closing tag only") << "</a>" << QStringList {} << false;
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, elements);
        QFETCH(bool, complete);
        QStringList read;
        const auto outcome = TagFileReader::read(text, [&](const QString& tag, const QString& value) {
            read << tag + "=" + value;
        });
        QCOMPARE(read, elements);
        // Compared as a bool: a row says only whether the outcome is Complete, not which other
        // outcome it is.
        QCOMPARE(outcome == TagFileReader::Outcome::Complete, complete);
    }

    void elementText()
    {
        const QString element = App::instance()->XMLCreateName(QStringLiteral("a"), QStringLiteral("1"));
        QCOMPARE(element, QStringLiteral("<a>1</a>"));
        QCOMPARE(element.size(), 8);
        QCOMPARE(App::instance()->CreateSaveSettingXML(), QString());
        QCOMPARE(App::instance()->PREFSCreateSaveSettingXML(), QString());
    }

    void filesReadAtStart_data()
    {
        // Null and empty differ here: QString() leaves the file out, while "" creates a file
        // without content.
        QTest::addColumn<QString>("watermark");   // null: no file
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        const QString two = "<a>1</a> <b>2</b>";
        const QString error = "Error in PrefsLoadAllXML1";
        QTest::newRow("no files") << QString() << QString() << QStringList {} << QStringList {};
        QTest::newRow("options: one call per element")
            << QString() << two << QStringList { "PREFSCreateLoadSettingXML a=1", "PREFSCreateLoadSettingXML b=2" }
            << QStringList {};
        // Two elements in the watermark file still give a single call without tag or value,
        // whereas the options file gives one call per element.
        QTest::newRow("watermark: pairs dropped") << two << QString() << QStringList { "CreateLoadSettingXMLDefault" }
                                                  << QStringList {};
        QTest::newRow("both") << two << two
                              << QStringList { "CreateLoadSettingXMLDefault", "PREFSCreateLoadSettingXML a=1",
                                     "PREFSCreateLoadSettingXML b=2" }
                              << QStringList {};
        // The watermark call comes once for a file read to its end, even with no elements; the
        // options file has nothing to report.
        QTest::newRow("empty files") << "" << "" << QStringList { "CreateLoadSettingXMLDefault" } << QStringList {};
        QTest::newRow("options not closed: what came before stays read")
            << QString() << "<a>1</a><b>2" << QStringList { "PREFSCreateLoadSettingXML a=1" } << QStringList { error };
        // An unclosed watermark file gives the message and no watermark call, and does not keep
        // the options file from being read.
        QTest::newRow("watermark not closed, options read after")
            << "<a" << two << QStringList { "PREFSCreateLoadSettingXML a=1", "PREFSCreateLoadSettingXML b=2" }
            << QStringList { error };
    }
    void filesReadAtStart()
    {
        QFETCH(QString, watermark);
        QFETCH(QString, options);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        Places::setTestLayout(Places::TestLayout { dir.path(), dir.path() + "/home", { dir.path() }, true });
        if (!watermark.isNull())
            Files::write(dir.path() + "/DefaultWatermark.txt", watermark.toUtf8());
        if (!options.isNull())
            Files::write(dir.path() + "/QB_options", options.toUtf8());
        // Both have to exist before Event_Open, which does the reading, or its messages and calls
        // would be missed.
        ScriptedDialogs dialogs;
        Observed observed;
        App::instance()->Event_Open();
        QCOMPARE(observed.calls, calls);
        QCOMPARE(dialogs.messages, messages);
    }

    void optionsReaderFindsItsFile()
    {
        QTemporaryDir dir;
        Places::setTestLayout(Places::TestLayout { dir.path(), dir.path() + "/home", { dir.path() }, true });
        ScriptedDialogs dialogs;
        Observed observed;
        // With a null path the reader looks for QB_options in the layout's folder. The file does
        // not exist yet: no call is made, and the message list checked at the end shows that this
        // gives no message either.
        App::instance()->PREFprefsLoadAllXML1(QString());
        QVERIFY(observed.calls.isEmpty());
        Files::write(dir.path() + "/QB_options", "<x>y</x>");
        App::instance()->PREFprefsLoadAllXML1(QString());
        QCOMPARE(observed.calls, QStringList { "PREFSCreateLoadSettingXML x=y" });

        // Not a file that can be read: the reader's message.
        Files::createFolder(dir.path() + "/folder");
        App::instance()->PREFprefsLoadAllXML1(dir.path() + "/folder");
        QCOMPARE(dialogs.messages, QStringList { "Error in PrefsLoadAllXML1" });
        QVERIFY(App::instance()->QBName.isEmpty());
    }

    void choosingAWatermarkFile()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        const QString path = fixture.root() + "/Mine.txt";
        Files::write(path, "<a>1</a>");
        Observed observed;
        App* app = App::instance();

        // A null answer stands for the cancelled chooser; the name stays empty and nothing is
        // read.
        fixture.dialogs.answers.push_back(QString());   // cancelled
        app->PrefsLoadAllXML();
        QVERIFY(app->QBName.isEmpty());
        QVERIFY(observed.calls.isEmpty());

        fixture.dialogs.answers.push_back(path);
        app->PrefsLoadAllXML();
        QCOMPARE(fixture.dialogs.fileRequests.last().fileType, QStringLiteral("anytype"));
        QCOMPARE(app->QBName, QStringLiteral("Mine.txt"));
        QCOMPARE(app->QBfilePath, path);
        QCOMPARE(fixture.main()->windowTitle(), QStringLiteral("Quillbox - Mine.txt"));
        QCOMPARE(observed.calls, QStringList { "CreateLoadSettingXMLDefault" });
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    void savingAWatermarkFile()
    {
        EditorFixture fixture;
        QVERIFY(fixture.ok());
        App* app = App::instance();
        const QString path = fixture.root() + "/Saved.txt";

        fixture.dialogs.answers.push_back(QString());   // cancelled
        // QBfilePath is empty here, so this writer asks for a place first, just as PrefsSaveAllXML
        // does.
        app->PrefsSaveAllXML1();
        QVERIFY(app->QBfilePath.isEmpty());
        QVERIFY(!Files::exists(path));
        const FileRequest asked = fixture.dialogs.fileRequests.last();
        QCOMPARE(asked.title, QStringLiteral("Save your watermark"));
        QCOMPARE(asked.prompt, QStringLiteral("Enter a name for this watermark"));
        QCOMPARE(asked.defaultName, QStringLiteral("DefaultWatermark.txt"));

        fixture.dialogs.answers.push_back(path);
        app->PrefsSaveAllXML();
        QCOMPARE(app->QBName, QStringLiteral("Saved.txt"));
        QCOMPARE(app->QBfilePath, path);
        QCOMPARE(fixture.main()->windowTitle(), QStringLiteral("Quillbox - Saved.txt"));
        QVERIFY(Files::exists(path));
        // The file is created but empty, in line with the empty text elementText expects from
        // CreateSaveSettingXML.
        QCOMPARE(Files::read(path), QByteArray());
        if (attributesKept(fixture.root()))
            QCOMPARE(TypeCreator::creator(path), QByteArray("ORVN"));

        // Saving again writes the same file without asking.
        const qsizetype asks = fixture.dialogs.fileRequests.size();
        app->PrefsSaveAllXML1();
        QCOMPARE(fixture.dialogs.fileRequests.size(), asks);
        fixture.dialogs.answers.push_back(fixture.root() + "/Other.txt");
        app->PrefsSaveAllXML();
        // PrefsSaveAllXML asks even when a path is set, and proposes the current QBName as the
        // name.
        QCOMPARE(fixture.dialogs.fileRequests.last().defaultName, QStringLiteral("Saved.txt"));
        QVERIFY(fixture.dialogs.messages.isEmpty());

        // The options file beside the application.
        app->PREFSPrefssaveallxml1();
        const QString options = fixture.appFolder() + "/QB_options";
        QVERIFY(Files::exists(options));
        QCOMPARE(Files::read(options), QByteArray());

        // A place that cannot be written: the writer's message.
        app->QBfilePath = fixture.root() + "/no/such/folder/x.txt";
        // The path is set, so no chooser comes up and the write itself fails, with exactly one
        // message.
        app->PrefsSaveAllXML1();
        QCOMPARE(fixture.dialogs.messages, QStringList { "Error in PrefsSaveAllXML" });
    }
};

QB_REGISTER_TEST(SettingsTagsTest)
#include "SettingsTagsTest.moc"
