// Copies a text as another program on the desktop does, for the paste tests on a real X server.
//
//   qb_clipboard_copier clipboard|selection TEXT
//
// puts TEXT on the clipboard (or on the X selection that a middle click pastes), writes "copied"
// on its output once it owns it, gives the text to whoever pastes, and quits when its input is
// closed. The X server then leaves the clipboard without an owner, as when a terminal that
// copied a line is closed.
#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || (args.at(1) != QLatin1String("clipboard") && args.at(1) != QLatin1String("selection"))) {
        std::fputs("usage: qb_clipboard_copier clipboard|selection TEXT\n", stderr);
        return 2;
    }
    const bool selection = args.at(1) == QLatin1String("selection");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(args.at(2), selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!(selection ? clipboard->ownsSelection() : clipboard->ownsClipboard())) {
        std::fputs("qb_clipboard_copier: the X server did not give the clipboard\n", stderr);
        return 1;
    }
    std::fputs("copied\n", stdout);
    std::fflush(stdout);

    // The input closed (or anything written to it): time to go.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
