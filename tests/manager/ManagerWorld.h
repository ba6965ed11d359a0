#pragma once
// A temporary world for the widget manager: a home with the two personal libraries, a first
// volume holding the Apple Widget Library, scripted dialogs, a recorder for "open with the
// system", and a fresh manager window. One per test function; its destructor deletes the window
// and restores everything.
#include "manager/ManagerWin.h"
#include "platform/Dialogs.h"
#include "platform/OpenWith.h"
#include "platform/Places.h"

#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class ManagerWorld {
public:
    explicit ManagerWorld(bool appleLibrary = true)
    {
        home = dir.path() + QStringLiteral("/home");
        personal = home + QStringLiteral("/Library/Widgets");
        sandbox = home + QStringLiteral("/Library/Widgets_Sandbox");
        volume = dir.path() + QStringLiteral("/volume0");
        apple = volume + QStringLiteral("/Library/Widgets");
        QDir().mkpath(home + QStringLiteral("/Desktop"));
        QDir().mkpath(personal);
        QDir().mkpath(sandbox);
        QDir().mkpath(appleLibrary ? apple : volume);
        Places::TestLayout layout;
        layout.applicationFolder = dir.path();
        layout.home = home;
        layout.volumes = QStringList{volume};
        layout.writeable = true;
        Places::setTestLayout(layout);
        OpenWith::setRecorder(&opened);
    }

    ~ManagerWorld()
    {
        if (ManagerWin::hasInstance())
            delete ManagerWin::instance();
        OpenWith::setRecorder(nullptr);
        Places::setTestLayout(std::nullopt);
        TestFiles::openEveryFolder(QFile::encodeName(dir.path()));   // read-only bundles go too
    }

    ManagerWorld(const ManagerWorld&) = delete;
    ManagerWorld& operator=(const ManagerWorld&) = delete;

    // A fresh window, made and shown as the menu item does.
    ManagerWin* open()
    {
        if (ManagerWin::hasInstance())
            delete ManagerWin::instance();
        window = ManagerWin::instance();
        window->Show();
        return window;
    }

    template <class T = QWidget>
    T* control(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QTreeWidget* list() const { return control<QTreeWidget>("LibraryBox"); }
    QString text(const char* label) const { return control<QLabel>(label)->text(); }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(c);
        return texts;
    }

    int rowOf(const QString& name) const { return int(column(0).indexOf(name)); }

    // A real click on the row's cell in the given column, with the keys given held.
    bool clickRow(const QString& name, int cell = 0, Qt::KeyboardModifiers keys = {})
    {
        const int row = rowOf(name);
        if (row < 0)
            return false;
        QTreeWidgetItem* item = list()->topLevelItem(row);
        list()->scrollToItem(item);
        const QRect rect = list()->visualItemRect(item);
        const int x = list()->header()->sectionViewportPosition(cell) + 4;
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, keys, QPoint(x, rect.center().y()));
        return true;
    }

    void choose(int library) { control<QComboBox>("PopupMenu1")->setCurrentIndex(library); }
    // The user's choice of a library in the pop-up, by its keys: Home for the first item, End
    // for the last (passing no other), Home then Down for one between.
    void pick(int library)
    {
        auto* popup = control<QComboBox>("PopupMenu1");
        popup->setFocus();
        if (library == popup->count() - 1) {
            QTest::keyClick(popup, Qt::Key_End);
            return;
        }
        QTest::keyClick(popup, Qt::Key_Home);
        for (int i = 0; i < library; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
    }
    void press(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    // The user's click on the check box: it flips, then its action runs.
    void clickEnableBox()
    {
        auto* box = control<QCheckBox>("EnableBox");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // A bundle as real widgets have them: a subfolder, a UTF-16 ".strings" file, a file with
    // CR-only line ends and no final line end, and a picture.
    static QString makeBundle(const QString& folder, const QString& name)
    {
        const QString bundle = folder + QLatin1Char('/') + name;
        QDir().mkpath(bundle + QStringLiteral("/en.lproj"));
        write(bundle + QStringLiteral("/Info.plist"), "<?xml version=\"1.0\"?>\r<plist><dict/></plist>");
        write(bundle + QStringLiteral("/main.js"), "var a = 1;\rvar b = 2;");
        write(bundle + QStringLiteral("/en.lproj/Localizable.strings"),
              QByteArray("\xff\xfe\"\0a\0\"\0 \0=\0 \0\"\0b\0\"\0;\0", 22));
        write(bundle + QStringLiteral("/Default.png"), TestFiles::png(Qt::red));
        return bundle;
    }

    // What a folder holds, relative paths with every file's bytes: a snapshot that shows any change.
    static QStringList snapshot(const QString& folder)
    {
        QStringList lines;
        for (const QString& path : TestFiles::tree(folder)) {
            const QString relative = path.mid(folder.size());
            lines << relative + (QFileInfo(path).isFile() ? QLatin1Char(' ') + read(path).toHex() : QString());
        }
        return lines;
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString home, personal, sandbox, volume, apple;
    ScriptedDialogs dialogs;
    QStringList opened;
    ManagerWin* window = nullptr;
};
