// Quillbox X: start-up in its fixed order, the event loop, then the exit path.
#include "app/App.h"
#include "editor/Main.h"

#include <QTimer>
#include <exception>

int main(int argc, char** argv)
{
    App app(argc, argv);   // the run time
    int status = 0;
    try {
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
        _MakeDefaultView();
        Main::instance()->show();
        // From the loop: the application's open event, then the main window's.
        QTimer::singleShot(0, &app, [&app] {
            app.Event_Open();
            if (Main::hasInstance())
                Main::instance()->Event_Open();
#ifdef QB_STARTUP_PROBE
            // The start-up benchmark's build: leave as soon as the window is shown and the loop idle.
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
#endif
        });
        status = app.exec();
    } catch (const std::exception& failure) {
        app.reportUnhandled(QString::fromLocal8Bit(failure.what()));
        status = 1;
    } catch (...) {
        app.reportUnhandled(QStringLiteral("unknown failure"));
        status = 1;
    }
    if (!app.unhandledReports.isEmpty())
        status = 1;
    releaseAtExit();
    return status;
}
