#pragma once
// Drives the widget wizard in the editor's temporary world: a fresh wizard window, its
// controls by name, its buttons pushed as the user pushes them, and the support folder's two
// default pictures in the application folder.
#include "EditorFixture.h"
#include "FileColumnDriver.h"
#include "TestFiles.h"

#include "editor/Main.h"
#include "wizard/WidgetWizardWin.h"
#include "wizard/WizardTextField.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace WizardDriver {

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A wizard made anew (any earlier one discarded) and shown.
inline WidgetWizardWin* freshWizard()
{
    if (WidgetWizardWin::hasInstance())
        delete WidgetWizardWin::instance();
    WidgetWizardWin* wizard = WidgetWizardWin::instance();
    wizard->Show();
    return wizard;
}

inline void discardWizard()
{
    if (WidgetWizardWin::hasInstance())
        delete WidgetWizardWin::instance();
    flushDeletes();
}

inline void push(WidgetWizardWin* wizard, const char* name)
{
    auto* button = wizard->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A one-line field's text replaced by typing: all of it selected, then the text typed key by
// key (a letter beyond ASCII arrives as an input method delivers it, as the key's text).
inline void typeInto(WidgetWizardWin* wizard, const char* name, const QString& text)
{
    auto* field = wizard->findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(field, name);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    FileColumnDriver::typeText(field, text);
}

inline QString line(WidgetWizardWin* wizard, const char* name)
{
    return wizard->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

inline WizardTextField* templ(WidgetWizardWin* wizard, const char* name)
{
    return wizard->findChild<WizardTextField*>(QString::fromLatin1(name));
}

inline QString shown(WidgetWizardWin* wizard, const char* name)
{
    return wizard->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

inline QString caption(WidgetWizardWin* wizard, const char* name)
{
    return wizard->findChild<QPushButton*>(QString::fromLatin1(name))->text();
}

inline void showPage(WidgetWizardWin* wizard, int page)
{
    wizard->findChild<QStackedWidget*>(QStringLiteral("TabPanel1"))->setCurrentIndex(page);
}

// "support" in the application folder with its two default pictures; answers the folder.
inline QString makeSupportFolder(const EditorFixture& f)
{
    const QString support = f.appFolder() + QStringLiteral("/support");
    QDir().mkpath(support);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    write(support + QStringLiteral("/Default.png"), TestFiles::png(Qt::darkGray, 16));
    write(support + QStringLiteral("/Icon.png"), TestFiles::png(Qt::yellow, 8));
    return support;
}

} // namespace WizardDriver
