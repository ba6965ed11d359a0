// Keyword colouring on big files, in the main window as a user has it: a 1 MiB script opened
// from the file list, one typed character in it (and in a 1 KiB script, and in a 1 MiB script on
// one line), and Replace All of 400 occurrences; then the open of a text of exactly the size
// limit, each in a process of its own for its peak memory. Prints name=value lines.
//
// "Key press to colouring done" runs from sending the key to the end of the field's handling of
// the text change the key made; the `_event_ms` lines give the whole key event, which also holds
// the text layout's own work on the edited paragraph after the colouring.
#include "BenchSupport.h"
#include "app/App.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Main* g_main = nullptr;
Clock::time_point g_coloured;   // when the field's handling of the last text change ended

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A script of about `bytes` characters: functions with keywords, identifiers, numbers, strings
// and comments; `marks` statements name "qbmark", spread evenly. On one line when `oneLine`.
QByteArray script(int bytes, bool oneLine, int marks)
{
    const QByteArray nl = oneLine ? QByteArray(" ") : QByteArray("\n");
    QByteArray out;
    // First the functions, to learn how many there are; then the marks go into every k-th.
    std::vector<QByteArray> functions;
    int total = 0;
    for (int n = 0; total < bytes; ++n) {
        QByteArray f;
        f += "function fn" + QByteArray::number(n) + "(alpha, beta) {" + nl;
        f += "  var total" + QByteArray::number(n % 97) + " = alpha + " + QByteArray::number(n * 7 % 1000) + ";" + nl;
        f += QByteArray("  if (total > beta && !done) { return total; } else { total = beta - alpha; }") + nl;
        f += QByteArray("  for (var i = 0; i < items.length; i++) { sum += items[i] * 2; }") + nl;
        f += "  /* note " + QByteArray::number(n) + " */ while (total-- > 0) call(total, \"text " + QByteArray::number(n) + "\");" + nl;
        f += QByteArray("  return new Thing(total, true, false, null);") + nl + "}" + nl;
        total += int(f.size());
        functions.push_back(f);
    }
    const int every = std::max(1, int(functions.size()) / std::max(1, marks));
    int placed = 0;
    for (size_t i = 0; i < functions.size(); ++i) {
        QByteArray f = functions[i];
        if (placed < marks && int(i) % every == every / 2) {
            f.replace("call(total", "qbmark(total");
            ++placed;
        }
        out += f;
    }
    out.truncate(bytes);
    if (placed != marks)
        qFatal("placed %d marks of %d", placed, marks);
    return out;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

int rowOf(const QString& name)
{
    auto* list = g_main->control<QTreeWidget>("FileBox");
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(0) == name)
            return row;
    }
    qFatal("no row %s", qPrintable(name));
}

// Opens a file from the list as a user does: a first click selects the row, the second opens it.
// Answers the time of the opening click.
double open(const QString& name)
{
    const int row = rowOf(name);
    g_main->FileBox_CellClick(row, 0, 0, 0);
    const auto start = Clock::now();
    g_main->FileBox_CellClick(row, 0, 0, 0);
    const double t = ms(start, Clock::now());
    QApplication::processEvents();
    return t;
}

SyntaxColorField* field()
{
    return g_main->control<SyntaxColorField>("Editfield1");
}

struct Keystrokes {
    std::vector<double> coloured;   // key press to colouring done
    std::vector<double> event;      // the whole key event
};

// Puts the caret after the "return" nearest the middle, then types "x" and Backspace in turn:
// the keyword loses its colour and gets it back at every other key.
Keystrokes type(int keys)
{
    SyntaxColorField* editor = field();
    const QString text = editor->Text();
    const int at = int(text.indexOf(QStringLiteral("return"), text.size() / 2)) + 6;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(at);
    editor->setTextCursor(cursor);
    editor->setFocus();
    QApplication::processEvents();
    Keystrokes result;
    for (int i = 0; i < keys; ++i) {
        const bool letter = i % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        g_coloured = {};
        const auto start = Clock::now();
        QApplication::sendEvent(editor, &press);
        const auto end = Clock::now();
        QApplication::sendEvent(editor, &release);
        if (g_coloured == Clock::time_point{})
            qFatal("the key changed no text");
        result.coloured.push_back(ms(start, g_coloured));
        result.event.push_back(ms(start, end));
        QApplication::processEvents();   // painting, as between two key presses
    }
    return result;
}

long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;   // kilobytes on Linux
}

// A file of `bytes` bytes in one of three shapes: "script" (the script above, in lines),
// "oneline" (the same on one line) or "breaks" (nothing but line breaks: one paragraph a byte).
QByteArray shaped(qint64 bytes, const QByteArray& shape)
{
    if (shape == "breaks")
        return QByteArray(qsizetype(bytes), '\n');
    return script(int(bytes), shape == "oneline", 0);
}

// One open in a process of its own, so that the peak memory is the open's: the file opened from
// the file list as a user does, until the window has drawn it. Prints the time, the process's
// peak, whether the editor holds the text, and how many messages were shown.
int openOnce(int argc, char** argv, qint64 bytes, const QByteArray& shape)
{
    QTemporaryDir temp;
    BenchSupport::prepareEnvironment(temp);
    App app(argc, argv);
    ScriptedDialogs dialogs;
    g_main = BenchSupport::openMainWindow(temp);
    const QString bundle = temp.path() + QStringLiteral("/Limit.wdgt");
    QDir().mkpath(bundle);
    write(bundle + QStringLiteral("/limit.js"), shaped(bytes, shape));
    g_main->LoadWidget(bundle);
    QApplication::processEvents();
    const int row = rowOf(QStringLiteral("limit.js"));
    g_main->FileBox_CellClick(row, 0, 0, 0);
    const auto start = Clock::now();
    g_main->FileBox_CellClick(row, 0, 0, 0);
    QApplication::processEvents();
    const double t = BenchSupport::msSince(start);
    std::printf("ms=%.1f\n", t);
    std::printf("peak_mib=%ld\n", peakMiB());
    std::printf("opened=%d\n", field()->document()->characterCount() > 1 ? 1 : 0);
    std::printf("messages=%d\n", int(dialogs.messages.size()));
    std::fflush(stdout);
    delete g_main;
    Places::setTestLayout(std::nullopt);
    return 0;
}

struct OpenFigures {
    QByteArray ms = "-1";
    QByteArray peakMiB = "-1";
    bool opened = false;
    int messages = -1;
};

// Runs openOnce in a fresh process of this program.
OpenFigures openInOwnProcess(qint64 bytes, const char* shape)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-once"), QString::number(bytes), QString::fromLatin1(shape)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qFatal("the open of %lld bytes (%s) did not finish", static_cast<long long>(bytes), shape);
    OpenFigures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "ms")
            figures.ms = value;
        else if (key == "peak_mib")
            figures.peakMiB = value;
        else if (key == "opened")
            figures.opened = value == "1";
        else if (key == "messages")
            figures.messages = value.toInt();
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--open-once")
        return openOnce(argc, argv, QByteArray(argv[2]).toLongLong(), QByteArray(argv[3]));
    QTemporaryDir temp;
    BenchSupport::prepareEnvironment(temp);
    App app(argc, argv);
    ScriptedDialogs dialogs;
    g_main = BenchSupport::openMainWindow(temp);

    const int mib = 1 << 20;
    const QString bundle = temp.path() + QStringLiteral("/Big.wdgt");
    QDir().mkpath(bundle);
    write(bundle + QStringLiteral("/big.js"), script(mib, false, 400));
    write(bundle + QStringLiteral("/small.js"), script(1024, false, 0));
    write(bundle + QStringLiteral("/oneline.js"), script(mib, true, 0));
    g_main->LoadWidget(bundle);

    // After the field's own handler of each text change.
    QObject::connect(field()->document(), &QTextDocument::contentsChange, [] { g_coloured = Clock::now(); });

    // Opening: the 1 MiB script, with the small one opened in between.
    std::vector<double> opens;
    for (int i = 0; i < 7; ++i) {
        open(QStringLiteral("small.js"));
        opens.push_back(open(QStringLiteral("big.js")));
    }
    const int keywordChars = [] {
        int n = 0;
        SyntaxColorField* editor = field();
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            for (const auto& range : block.layout()->formats())
                n += range.length;
        return n;
    }();

    const int keys = 400;
    const Keystrokes big = type(keys);
    open(QStringLiteral("small.js"));
    const Keystrokes small = type(keys);
    const double openOneLine = open(QStringLiteral("oneline.js"));
    const Keystrokes oneLine = type(40);

    // Replace All of the 400 marks in the 1 MiB script; undone after each run.
    std::vector<double> replaces;
    open(QStringLiteral("big.js"));
    const QString original = field()->Text();
    bool replacedAll = true;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        g_main->Find(QStringLiteral("qbmark"), QStringLiteral("if"), 2);
        replaces.push_back(ms(start, Clock::now()));
        replacedAll = replacedAll && !field()->Text().contains(QStringLiteral("qbmark"))
            && field()->Text().count(QStringLiteral("if(total")) == 400;
        field()->undo();
        QApplication::processEvents();
        replacedAll = replacedAll && field()->Text() == original;
    }

    const double keyBig = BenchSupport::median(big.coloured);
    const double keySmall = BenchSupport::median(small.coloured);
    std::printf("open_1mib_ms=%.1f\n", BenchSupport::median(opens));
    std::printf("open_1mib_keyword_chars=%d\n", keywordChars);
    std::printf("keystroke_1mib_ms=%.4f\n", keyBig);
    std::printf("keystroke_1kib_ms=%.4f\n", keySmall);
    std::printf("keystroke_ratio=%.2f\n", keySmall > 0 ? keyBig / keySmall : -1.0);
    std::printf("keystroke_oneline_ms=%.3f\n", BenchSupport::median(oneLine.coloured));
    std::printf("replace_all_400_ms=%.1f\n", BenchSupport::median(replaces));
    std::printf("replace_all_400_correct=%d\n", replacedAll ? 1 : 0);
    std::printf("keystroke_1mib_event_ms=%.4f\n", BenchSupport::median(big.event));
    std::printf("keystroke_1kib_event_ms=%.4f\n", BenchSupport::median(small.event));
    std::printf("keystroke_oneline_event_ms=%.1f\n", BenchSupport::median(oneLine.event));
    std::printf("open_oneline_ms=%.1f\n", openOneLine);
    std::printf("colouring_messages=%d\n", int(dialogs.messages.size()));
    delete g_main;
    Places::setTestLayout(std::nullopt);

    // The largest text the editor opens, each open in a fresh process: the script at exactly the
    // limit, the same on one line, a file of nothing but line breaks (the most paragraphs a byte
    // can make), and the script one byte over the limit, which is refused.
    const qint64 limit = Main::TextLimit;
    std::printf("open_limit_bytes=%lld\n", static_cast<long long>(limit));
    bool limitHolds = true;
    for (const char* shape : {"script", "oneline", "breaks"}) {
        const OpenFigures at = openInOwnProcess(limit, shape);
        const QByteArray prefix = QByteArray("open_limit") + (QByteArray(shape) == "script" ? "" : "_" + QByteArray(shape));
        std::printf("%s_ms=%s\n", prefix.constData(), at.ms.constData());
        std::printf("%s_peak_mib=%s\n", prefix.constData(), at.peakMiB.constData());
        limitHolds = limitHolds && at.opened && at.messages == 0;
    }
    const OpenFigures over = openInOwnProcess(limit + 1, "script");
    const bool refused = !over.opened && over.messages == 1;
    std::printf("open_over_limit_ms=%s\n", over.ms.constData());
    std::printf("open_limit_opens=%d\n", limitHolds ? 1 : 0);
    std::printf("open_over_limit_refused=%d\n", refused ? 1 : 0);
    return replacedAll && dialogs.messages.isEmpty() && limitHolds && refused ? 0 : 1;
}
