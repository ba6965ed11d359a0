#pragma once
// A test row that needs a real X server (what the offscreen platform never shows: a clipboard
// that no program owns, windows activated and minimised by a window manager) runs again in a
// child of the test program, on an X server of its own (Xvfb) and, when asked, under a window
// manager (Openbox). The child runs the same test function and row on the xcb platform:
//
//     if (!XServer::inChild()) {
//         XServer::runRow(this, XServer::WithWindowManager);
//         return;
//     }
//     ... the row's steps, on the X server
class QObject;

namespace XServer {

enum Desktop { ServerOnly, WithWindowManager };

// Whether this program is the child that runs a row on the X server.
bool inChild();

// Runs the current test function's current row in a child of this program on an X server of its
// own, the window manager started first when asked for; the row fails when the child's does,
// with the child's output, and is skipped when Xvfb (or the window manager) is not installed.
void runRow(const QObject* test, Desktop desktop = ServerOnly);

}
