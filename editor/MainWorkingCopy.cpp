// The working copy: loading a widget into the Personal Sandbox, listing its folders and files,
// saving it into the Personal Widget Library (also under a new name), and showing it.
#include "Main.h"

#include "WidgetSaveAsWin.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"
#include "kit/Libraries.h"
#include "kit/Prefs.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/OpenWith.h"

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidgetItem>

#include <cerrno>

namespace {
const QString kRootFolder = QStringLiteral("Root Folder");

// Pictures are left out of the hidden file pop-up.
bool isPictureName(const QString& name)
{
    const QString extension = Files::extension(name);
    for (const char* picture : {"png", "jpeg", "jpg", "gif"})
        if (sameText(extension, QLatin1String(picture)))
            return true;
    return false;
}

struct Entry {
    QString path;
    QString name;
    bool folder;
};

// A folder's entries in entry order, each looked at once.
QList<Entry> entriesOf(const QString& folder)
{
    const QStringList paths = Entries::paths(folder);
    QList<Entry> entries;
    entries.reserve(paths.size());
    for (const QString& path : paths)
        entries.append({path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), Files::isFolder(path)});
    return entries;
}

// Refills the hidden file pop-up with the files among entries, pictures left out.
void fillFilePop(QComboBox* filePop, const QList<Entry>& entries)
{
    QStringList names;
    for (const Entry& entry : entries)
        if (!entry.folder && !isPictureName(entry.name))
            names.append(entry.name);
    const QSignalBlocker blocker(filePop);
    filePop->clear();
    filePop->addItems(names);
}

// The name of the folder that the pop-up's selected row stands for: its tag, which keeps the
// exact name (the row's text shows a stand-in for bytes that are not UTF-8).
QString folderPopName(const QComboBox* pop)
{
    const QVariant tag = pop->currentData();
    return tag.isValid() ? tag.toString() : pop->currentText();
}

// A widget name is taken in a library when any entry stands at it, a link too (even one that
// leads nowhere): the rule by which the wizard and the manager refuse a name. Names are the
// file system's: one that differs from a taken name only in case is another name where the
// file system tells them apart.
void refuseTakenName(const QString& name, const QString& installed, const QString& workingCopy)
{
    const char* where = nullptr;
    if (Files::exists(installed))
        where = "your widget library";
    else if (Files::exists(workingCopy))
        where = "your widget sandbox";
    if (!where)
        return;
    PlatformFailure taken(QStringLiteral("Cannot save as \"%1\": it is taken").arg(name), EEXIST);
    taken.setDetail(QStringLiteral("A widget named \"%1\" already exists in %2. Please choose another name.")
                        .arg(Files::shown(name), QLatin1String(where)));
    throw taken;
}

// A working copy that is no longer in the Sandbox (the manager renamed it, or it was moved away
// or removed outside the program) cannot be saved: the failure says so, and nothing is copied.
void requireWorkingCopy(const QString& workingCopy)
{
    if (!Files::missing(workingCopy))
        return;
    PlatformFailure gone(QStringLiteral("The working copy \"%1\" is missing").arg(workingCopy), ENOENT);
    gone.setDetail(QStringLiteral("The working copy of \"%1\" is no longer in your widget sandbox (it was renamed, "
                                  "moved or removed), so nothing was saved.")
                       .arg(Files::shown(Files::name(workingCopy))));
    throw gone;
}

// The Personal Widget Library as the Personal Sandbox's parent reaches it.
QString installedLibrary(const QString& sandbox)
{
    if (sandbox.isEmpty())
        throw NilObjectFailure(QStringLiteral("No Personal Sandbox"));
    return Files::child(Files::parent(sandbox), QStringLiteral("Widgets"));
}
}

void Main::LoadWidget(const QString& widget)
{
    guarded(QStringLiteral("Error in LoadWidgetButton"), [&] {
        if (widget.isEmpty())
            return;
        if (SandBoxFolder.isEmpty())
            throw NilObjectFailure(QStringLiteral("No Personal Sandbox"));
        // The Personal Sandbox itself, a folder that holds it, or the top of the file system
        // would be copied into a folder inside itself: refused.
        if (Files::canonical(widget) == QLatin1String("/") || Files::samePlace(widget, SandBoxFolder)
            || Files::isInside(SandBoxFolder, widget))
            throw PlatformFailure(QStringLiteral("Cannot load \"%1\": it holds the Personal Sandbox").arg(widget));
        // The Personal Widget Library and the Sandbox, removed while the program runs, are made
        // again, as at start-up: the working copy needs the one, and Save the other.
        Libraries::ensureFolder(installedLibrary(SandBoxFolder));
        Libraries::ensureFolder(SandBoxFolder);

        const QString target = Files::child(SandBoxFolder, Files::name(widget));
        // A working copy is a real folder of the Sandbox. A link standing at its name (a bundle
        // kept elsewhere, linked into the Sandbox) would have the editor write and delete where
        // it leads, and a copy cannot take its name: the load is refused and both stay as they are.
        if (Files::isSymLink(target))
            throw PlatformFailure(QStringLiteral("Cannot load \"%1\": \"%2\" is a link").arg(widget, target));
        // A bundle lying in the Sandbox is edited in place; any other is copied (merged) there.
        if (!Files::samePlace(Files::parent(widget), SandBoxFolder))
            Prefs::CopyEntireFolder(widget, target);

        LoadWidgetFolders(target);
        required<QStackedWidget>("PagePanel1")->setCurrentIndex(3);
        required<QLineEdit>("FileNameText")->clear();

        // Row 0 lists the root. Selecting the row that is already selected raises no change,
        // so the change handling runs here itself then.
        auto* folderPop = required<QComboBox>("FolderPop");
        if (folderPop->currentIndex() != 0)
            folderPop->setCurrentIndex(0);
        else
            FolderPop_Change();

        EnableAll(true);
    });
}

void Main::LoadWidgetFolders(const QString& widget)
{
    guarded(QStringLiteral("error in LoadWidgetfolders"), [&] {
        auto* folderPop = required<QComboBox>("FolderPop");
        // Cleared and refilled without change signals: the rows are not there yet.
        const QSignalBlocker blocker(folderPop);
        folderPop->clear();
        folderPop->addItem(kRootFolder, kRootFolder);

        Widget = widget;
        required<QLabel>("WidgetNameText")->setText(Files::shown(Files::name(widget)));

        const QList<Entry> entries = entriesOf(widget);
        for (const Entry& entry : entries)
            if (entry.folder)
                folderPop->addItem(Files::shown(entry.name), entry.name);   // the tag keeps the exact name

        auto* filePop = required<QComboBox>("FilePop");
        fillFilePop(filePop, entries);
        if (filePop->count() > 0) {
            const QSignalBlocker fileBlocker(filePop);
            filePop->setCurrentIndex(0);
        }
    });
}

void Main::reloadFilePop()
{
    guarded(QStringLiteral("Error in reloadfilepop"), [&] {
        if (Widget.isEmpty())
            throw NilObjectFailure(QStringLiteral("No widget loaded"));
        const QString shown = folderPopName(required<QComboBox>("FolderPop"));
        const QString folder = sameText(shown, kRootFolder) ? Widget : Files::child(Widget, shown);
        if (folder.isEmpty())
            return;

        auto* fileBox = required<Listbox>("FileBox");
        const QList<Entry> entries = entriesOf(folder);

        // The rows are made first and added in one go, with the list's drawing held back.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(entries.size());
        for (const Entry& entry : entries) {
            auto* row = new QTreeWidgetItem;
            row->setText(0, Files::shown(entry.name));   // the path in column 1 keeps the exact name
            row->setText(1, entry.path);
            rows.append(row);
        }
        fileBox->setUpdatesEnabled(false);
        fileBox->clear();
        fileBox->addTopLevelItems(rows);
        try {
            // Rows of one kind share one picture: each picture becomes an icon once.
            QHash<qint64, QIcon> icons;
            for (QTreeWidgetItem* row : rows) {
                const QImage picture = addIconToFile(row->text(1));
                auto icon = icons.find(picture.cacheKey());
                if (icon == icons.end())
                    icon = icons.insert(picture.cacheKey(), QIcon(QPixmap::fromImage(picture)));
                row->setIcon(0, icon.value());
            }
        } catch (...) {
            fileBox->setUpdatesEnabled(true);
            throw;
        }
        fileBox->setUpdatesEnabled(true);

        // The hidden file pop-up keeps its row number.
        auto* filePop = required<QComboBox>("FilePop");
        const int selected = filePop->currentIndex();
        fillFilePop(filePop, entries);
        const QSignalBlocker blocker(filePop);
        filePop->setCurrentIndex(filePop->count() == 0 ? -1 : qBound(0, selected, filePop->count() - 1));
    });
}

void Main::SaveWidget()
{
    guarded(QStringLiteral("Error in SaveWidgetButton"), [&] {
        if (Widget.isEmpty())
            return;
        const QString name = Files::name(Widget);
        const QString source = Files::child(SandBoxFolder, name);
        requireWorkingCopy(source);
        Prefs::CopyEntireFolder(source, Files::child(installedLibrary(SandBoxFolder), name));
    });
}

void Main::SaveWidgetAs()
{
    guarded(QStringLiteral("Error in save as button"), [&] {
        if (Widget.isEmpty())
            return;
        requireWorkingCopy(Widget);
        // The exact name as the starting text: unchanged, Save As is Save.
        const QString name = WidgetSaveAsWin::ask(nullptr, QStringLiteral("Save As"),
            QStringLiteral("Give a New Widget Name:"), Files::name(Widget));
        if (name.isEmpty())
            return;
        // The name becomes a folder's name: nothing is written for one that cannot be.
        if (!Files::isValidName(name))
            throw PlatformFailure(QStringLiteral("\"%1\" cannot name a widget").arg(name));

        // The working copy goes on under the new name: it is copied there in the Sandbox, so
        // that later saves and file operations find it. A link standing at that name is no
        // working copy (as for loading): refused before anything is written.
        const QString renamed = Files::child(Files::parent(Widget), name);
        if (Files::isSymLink(renamed))
            throw PlatformFailure(QStringLiteral("Cannot save as \"%1\": \"%2\" is a link").arg(name, renamed));

        // The working copy's own name, byte for byte, saves it over its installed copy as Save
        // Widget does. Any other name that is taken is another widget's: the copy would merge
        // into it and spoil both, so it is refused before anything is written.
        const QString installed = Files::child(installedLibrary(SandBoxFolder), name);
        const bool ownName = name == Files::name(Widget);
        if (!ownName)
            refuseTakenName(name, installed, renamed);
        // It may have gone while the prompt was up.
        requireWorkingCopy(Widget);

        Prefs::CopyEntireFolder(Widget, installed);

        if (!ownName) {
            Prefs::CopyEntireFolder(Widget, renamed);
            if (!Files::isFolder(renamed))
                throw PlatformFailure(QStringLiteral("The working copy \"%1\" was not made").arg(renamed));
        }

        required<QLabel>("WidgetNameText")->setText(name);
        Widget = renamed;
    });
}

void Main::PreviewWidget()
{
    guarded(QStringLiteral("Error in PreviewWidget"), [&] {
        if (Widget.isEmpty())
            return;
        // The first top-level file whose extension is "html"; folders are not searched.
        for (const QString& path : Entries::paths(Widget)) {
            if (Files::isFolder(path))
                continue;
            if (sameText(Files::extension(Files::name(path)), QStringLiteral("html"))) {
                OpenWith::document(path);
                return;
            }
        }
    });
}

void Main::BuildAndPreview()
{
    guarded(QStringLiteral("error in TCConfigButton.Action"), [&] {
        if (Widget.isEmpty())
            return;
        // Nothing is saved, and nothing shown, for a working copy that is gone.
        requireWorkingCopy(Files::child(SandBoxFolder, Files::name(Widget)));
        SaveWidget();
        if (ThirdPartyWidgets.isEmpty())
            return;
        OpenWith::widget(Files::child(ThirdPartyWidgets, Files::name(Widget)));
    });
}
