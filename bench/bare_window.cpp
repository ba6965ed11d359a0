// The yardstick of bench_startup: a bare Qt main window built and shown the same way.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.resize(837, 650);
    window.show();
    QTimer::singleShot(0, &app, [] { QTimer::singleShot(0, [] { QCoreApplication::exit(0); }); });
    return app.exec();
}
