#pragma once
// The current test row run again in a child of this test program, with an environment of its
// own (another platform, an X server): the tests that need what this process cannot give it.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace TestChild {

// "function" or "function:tag": the current row, as the test program's command line names it.
QString currentRow();

// Runs the current row of testClass in a child of this program with environment, waits for it
// and answers whether it ended normally with status 0; output: what the child wrote.
bool passes(const QString& testClass, const QProcessEnvironment& environment, QByteArray* output);

}
