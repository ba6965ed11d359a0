#pragma once
// A drag made with the mouse within a window of ours, as the user makes it: the left button
// pressed, the mouse moved past the drag distance, and the rest of the gesture (the move to the
// drop point and the release) inside the drag's own loop, which runs from that first move on.
//
// The offscreen platform ends every drag at once, so a test that drags runs itself again in a
// child of this program on the minimal platform, whose drag follows the mouse events:
//
//     if (!MouseDrag::inChild()) {
//         QByteArray output;
//         QVERIFY2(MouseDrag::passesInChild("SomeTest", &output), output.constData());
//         return;
//     }
//     ... the test itself, in the child ...
#include <QApplication>
#include <QDrag>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "TestChild.h"
#include "Waiting.h"

namespace MouseDrag {

// Set in the child that drags on the minimal platform.
inline const char* const kChild = "QB_DRAG_TEST_CHILD";

inline bool inChild()
{
    return qEnvironmentVariableIsSet(kChild);
}

// Runs the current test function, with its data row, again in a child of this program on the
// minimal platform, and answers whether it passed there; output: what the child wrote.
inline bool passesInChild(const char* testClass, QByteArray* output)
{
    QString passed = QStringLiteral("PASS   : %1::%2(").arg(QString::fromLatin1(testClass),
                                                            QString::fromLatin1(QTest::currentTestFunction()));
    if (const char* tag = QTest::currentDataTag())
        passed += QString::fromUtf8(tag);
    passed += QLatin1Char(')');

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal:fontconfig"));
    environment.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    return TestChild::passes(QString::fromLatin1(testClass), environment, output) && output->contains(passed.toUtf8());
}

// Drags with the left button from `from` to `to` (both in the coordinates of `window`, a
// top-level widget) and lets go there; answers once the drop is made. source: the widget the
// drag starts from (a text field's viewport), whose drag object shows that the drag is running.
inline void drag(QWidget* window, QWidget* source, QPoint from, QPoint to)
{
    QWindow* handle = window->windowHandle();
    bool dropped = false;
    std::function<void()> finish = [&] {
        if (!source->findChild<QDrag*>()) {
            QTimer::singleShot(0, window, finish);
            return;
        }
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        dropped = true;
    };
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTimer::singleShot(0, window, finish);
    QTest::mouseMove(handle, from + QPoint(QApplication::startDragDistance() + 10, 0));
    Waiting::until([&] { return dropped; });
    QCoreApplication::processEvents();
}

} // namespace MouseDrag
