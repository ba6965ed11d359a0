/*
 * Starts this same executable again for one row: currentRow spells that row as a Qt Test argument,
 * and passes puts it after --class, so the child runs nothing else.
 */
#include "TestChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

QString TestChild::currentRow()
{
    QString row = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag())
        row += QLatin1Char(':') + QString::fromUtf8(tag);
    return row;
}

bool TestChild::passes(const QString& testClass, const QProcessEnvironment& environment, QByteArray* output)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--class"), testClass, currentRow()});
    // No time limit; a child that failed to start has no output.
    child.waitForFinished(-1);
    *output = child.readAll();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
