// The colour store, with no window: indexes moved along with edits (new positions uncoloured),
// the stretches still to be drawn, the runs given to a paragraph, and the colours by index.
#include "TestRegistry.h"

#include "editor/ColourStore.h"

#include <QTest>

namespace {

const QColor kOwn(0, 0, 0);

// One digit per position: the index there.
QString indexes(const ColourStore& store)
{
    QString out;
    for (int i = 0; i < store.size(); ++i)
        out += QChar(u'0' + store.at(i));
    return out;
}

// A store holding the indexes of `digits` (colours 1 to 3 exist), nothing left to draw.
ColourStore storeOf(const QString& digits)
{
    ColourStore store(int(digits.size()), kOwn);
    store.indexOf(QColor(255, 0, 0));
    store.indexOf(QColor(0, 255, 0));
    store.indexOf(QColor(0, 0, 255));
    for (int i = 0; i < digits.size(); ++i)
        store.paint(i, i + 1, quint8(digits.at(i).digitValue()));
    store.takeDirty();
    return store;
}

// "from-to" for each stretch, blank between.
QString stretches(const QList<ColourStore::Stretch>& list)
{
    QStringList out;
    for (const auto& [from, to] : list)
        out << QStringLiteral("%1-%2").arg(from).arg(to);
    return out.join(QLatin1Char(' '));
}

// Steps: "edit FROM REMOVED ADDED", "paint FROM TO INDEX", "note FROM TO", "reset SIZE".
void run(ColourStore& store, const QStringList& steps)
{
    for (const QString& step : steps) {
        const QStringList word = step.split(QLatin1Char(' '));
        const auto n = [&](int i) { return word.at(i).toInt(); };
        if (word.at(0) == QLatin1String("edit"))
            store.edit(n(1), n(2), n(3));
        else if (word.at(0) == QLatin1String("paint"))
            store.paint(n(1), n(2), quint8(n(3)));
        else if (word.at(0) == QLatin1String("note"))
            store.noteDirty(n(1), n(2));
        else if (word.at(0) == QLatin1String("reset"))
            store.reset(n(1));
        else
            QFAIL(qPrintable(step));
    }
}

QString zeros(int n)
{
    return QString(n, QLatin1Char('0'));
}

} // namespace

class ColourStoreTest : public QObject {
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("start");      // the indexes at first
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("after");      // the indexes after the steps
        QTest::addColumn<QString>("dirty");      // the stretches then to be drawn

        QTest::newRow("an insertion is uncoloured") << "1111" << QStringList{"edit 2 0 2"} << "110011" << "2-5";
        QTest::newRow("a removal") << "112233" << QStringList{"edit 1 3 0"} << "133" << "1-2";
        QTest::newRow("a replacement") << "112233" << QStringList{"edit 2 2 1"} << "11033" << "2-4";
        QTest::newRow("edits at the end, the start and between")
            << "123123" << QStringList{"edit 6 0 1", "edit 0 1 0", "edit 2 1 1"} << "230230" << "0-7";
        QTest::newRow("an insertion larger than the room kept for it, then one after it")
            << "123" << QStringList{"edit 1 0 5000", "edit 5002 0 1"} << "1" + zeros(5000) + "203" << "1-5004";
        QTest::newRow("paint notes what it changed") << "0000000" << QStringList{"paint 2 5 1"} << "0011100"
                                                     << "2-5";
        QTest::newRow("painting what is painted notes nothing") << "0011100" << QStringList{"paint 2 5 1"}
                                                                << "0011100" << "";
        QTest::newRow("reset") << "0110" << QStringList{"reset 3"} << "000" << "0-3";
        QTest::newRow("stretches far apart stay apart, in order")
            << zeros(2000) << QStringList{"note 1500 1510", "note 0 5"} << zeros(2000) << "0-5 1500-1510";
        QTest::newRow("stretches close together are one")
            << zeros(2000) << QStringList{"note 0 5", "note 200 210"} << zeros(2000) << "0-210";
        QTest::newRow("stretches that overlap are one")
            << zeros(2000) << QStringList{"note 1000 1010", "note 0 5", "note 5 1005"} << zeros(2000) << "0-1010";
        QTest::newRow("an empty stretch is one position") << zeros(10) << QStringList{"note 7 7"} << zeros(10)
                                                          << "7-8";
        QTest::newRow("an edit moves the stretches after it")
            << zeros(2000) << QStringList{"note 1000 1010", "edit 0 0 5"} << zeros(2005) << "0-6 1005-1015";
        QTest::newRow("an edit taking a stretch's text away leaves one position")
            << zeros(2000) << QStringList{"note 1000 1010", "edit 995 20 0"} << zeros(1980) << "995-996";
    }

    void steps()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        QFETCH(QString, dirty);
        ColourStore store = storeOf(start);
        QVERIFY(!store.hasDirty());
        run(store, steps);
        QCOMPARE(indexes(store), after);
        QCOMPARE(stretches(store.takeDirty()), dirty);
        QVERIFY(!store.hasDirty());
    }

    void runs_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");   // to leave the room for edits inside the text
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("runs");        // "index:from-to" for each run
        QTest::newRow("side by side") << "1122" << QStringList{} << 0 << 4 << "1:0-2 2:2-4";
        QTest::newRow("index 0 is no run") << "1001" << QStringList{} << 0 << 4 << "1:0-1 1:3-4";
        QTest::newRow("a long stretch of 0") << "1" + zeros(21) + "2" << QStringList{} << 0 << 23 << "1:0-1 2:22-23";
        QTest::newRow("cut at the range's ends") << "111222" << QStringList{} << 1 << 4 << "1:1-3 2:3-4";
        QTest::newRow("one run across the room for edits") << "1111" << QStringList{"edit 2 0 0"} << 0 << 4
                                                            << "1:0-4";
        QTest::newRow("runs on both sides of the room for edits") << "1221" << QStringList{"edit 2 0 0"} << 0 << 4
                                                                  << "1:0-1 2:1-3 1:3-4";
        QTest::newRow("nothing but 0") << zeros(40) << QStringList{} << 0 << 40 << "";
    }

    void runs()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, runs);
        ColourStore store = storeOf(start);
        run(store, steps);
        QStringList found;
        store.runs(from, to, [&](int runFrom, int runTo, quint8 index) {
            found << QStringLiteral("%1:%2-%3").arg(index).arg(runFrom).arg(runTo);
        });
        QCOMPARE(found.join(QLatin1Char(' ')), runs);
    }

    // Index 0 is the text's own colour, drawn with no format; each other colour gets an index of
    // its own, found again by its RGB value, until the index is full.
    void colourIndexes()
    {
        ColourStore store(1, kOwn);
        QCOMPARE(store.indexOf(kOwn), quint8(0));
        QVERIFY(!store.format(0).hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(store.indexOf(QColor(0, 0, 255)), quint8(1));
        QCOMPARE(store.indexOf(QColor(0, 0, 255, 100)), quint8(1));
        QCOMPARE(store.format(1).foreground().color(), QColor(0, 0, 255));
        QCOMPARE(store.colour(1), QColor(0, 0, 255));
        for (int i = 2; i < 256; ++i)
            QCOMPARE(store.indexOf(QColor(i, 0, 0)), quint8(i));
        QCOMPARE(store.indexOf(QColor(0, 255, 0)), quint8(0));
        QCOMPARE(store.indexOf(QColor(100, 0, 0)), quint8(100));
    }
};

QB_REGISTER_TEST(ColourStoreTest)
#include "ColourStoreTest.moc"
