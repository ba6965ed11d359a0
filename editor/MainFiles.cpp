// The file column of the main window: the folder pop-up and the file list of the working copy,
// opening an entry, adding and deleting files and folders, and saving the open file.
#include "Main.h"

#include "SyntaxColorField.h"
#include "WidgetSaveAsWin.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/Places.h"
#include "platform/SystemInfo.h"

#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <cerrno>

namespace {

const QString kRootFolder = QStringLiteral("Root Folder");

// The icons of the list, composed once per kind of entry: folders, and files by extension.
// A symbolic link shows what it points to and has no kind of its own: its icon is not kept.
QString iconKind(const QString& path)
{
    if (Files::isFolder(path))
        return QStringLiteral("folder");
    if (Files::isSymLink(path))
        return {};
    const QString name = Files::name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral("file") : QStringLiteral("file.") + name.mid(dot + 1).toLower();
}

QHash<QString, QImage>& iconCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

QImage composeIcon(const QString& path)
{
    const QImage icon = SystemInfo::iconImage(path, 16);
    const QImage mask = SystemInfo::iconMask(path, 16);
    PicturePtr picture = Picture::make(16, 16);
    {
        QPainter painter(&picture->image);
        painter.drawImage(0, 0, icon);
    }
    if (!mask.isNull()) {
        picture->mask = QImage(16, 16, QImage::Format_ARGB32);
        picture->mask.fill(Qt::white);
        QPainter painter(&picture->mask);
        painter.drawImage(0, 0, mask);
    }
    return picture->composed();
}

// The keyword set a file's extension chooses; 0 when it chooses none.
int keywordSetFor(const QString& name)
{
    const QString extension = Files::extension(name);
    if (sameText(extension, QStringLiteral("js")))
        return 1;
    if (sameText(extension, QStringLiteral("css")))
        return 2;
    if (sameText(extension, QStringLiteral("html")) || sameText(extension, QStringLiteral("htm"))
        || sameText(extension, QStringLiteral("php")))
        return 3;
    return 0;
}

// The folder that the pop-up's selected row names: the working copy's root for "Root Folder",
// else the root's entry of that name.
QString shownFolder(const Main* main)
{
    if (main->Widget.isEmpty())
        throw NilObjectFailure(QStringLiteral("no widget loaded"));
    // The row's tag keeps the folder's exact name; its text may show a stand-in.
    const auto* pop = main->required<QComboBox>("FolderPop");
    const QVariant tag = pop->currentData();
    const QString text = tag.isValid() ? tag.toString() : pop->currentText();
    if (sameText(text, kRootFolder))
        return main->Widget;
    return Files::child(main->Widget, text);
}

// Whether what is written or deleted in folder would land elsewhere through a link: a link on
// the way from the working copy to folder, the working copy's own entry in the Sandbox included.
bool beyondLink(const Main* main, const QString& folder)
{
    return Files::isSymLink(main->Widget) || Files::reachedThroughLink(folder, main->Widget);
}

// Whether a file added to the working copy may go to target: nothing stands there, or the user
// lets it replace the file (or link) of that name. A folder of that name, or a link leading to
// one, is never replaced: the user is told, and nothing is added.
bool mayTakeName(const QString& chosen, const QString& target)
{
    if (!Files::exists(target))
        return true;
    const QString shownName = Files::shown(Files::name(target));
    if (Files::leadsToFolder(target)) {
        Dialogs::message(QStringLiteral("Error in addfile"),
            QStringLiteral("A folder named \"%1\" is in this folder: a file cannot replace it, and nothing was added.")
                .arg(shownName));
        return false;
    }
    // The file chosen is the one at that name, in the shown folder itself: it is not copied onto
    // itself, and nothing is asked.
    if (Files::samePlace(Files::parent(chosen), Files::parent(target)))
        throw PlatformFailure(QStringLiteral("Could not copy \"%1\" onto itself").arg(chosen), EINVAL);
    ConfirmRequest request;
    request.message = QStringLiteral("\"%1\" already exists in this folder. Do you want to replace it?").arg(shownName);
    request.explanation = QStringLiteral("The file in your widget will be replaced by the one you chose. "
                                         "If you are not sure then hit cancel.");
    request.actionCaption = QStringLiteral("Replace");
    request.caution = true;
    return Dialogs::confirm(request);
}

qint64 g_textLimit = 0;   // 0: Main::TextLimit

QString tooLargeText()
{
    return QStringLiteral("This file is too large to open as text: the editor opens files of up to %1 MiB.")
        .arg(Main::TextLimit / (1024 * 1024));
}

} // namespace

qint64 Main::textLimit()
{
    return g_textLimit > 0 ? g_textLimit : TextLimit;
}

void Main::setTextLimitForTest(qint64 bytes)
{
    g_textLimit = bytes;
}

// Selects a row of the folder pop-up and lists its folder once.
static void showFolderRow(Main* main, int row)
{
    auto* pop = main->required<QComboBox>("FolderPop");
    if (pop->currentIndex() != row) {
        const QSignalBlocker quiet(pop);
        pop->setCurrentIndex(row);
    }
    main->FolderPop_Change();
}

void Main::FolderPop_Change()
{
    // A refill of the pop-up passes through "no row" and through a row added before the
    // working copy is set: only a chosen row of a loaded widget is listed.
    auto* pop = control<QComboBox>("FolderPop");
    if (!pop || pop->currentIndex() < 0 || Widget.isEmpty())
        return;
    reloadFilePop();
    if (auto* filePop = control<QComboBox>("FilePop"); filePop && filePop->count() > 0)
        filePop->setCurrentIndex(0);
}

void Main::UpBevel_Action()
{
    showFolderRow(this, 0);
}

QImage Main::addIconToFile(const QString& f)
{
    const QString kind = iconKind(f);
    if (kind.isEmpty())
        return composeIcon(f);
    QHash<QString, QImage>& cache = iconCache();
    auto found = cache.constFind(kind);
    if (found != cache.constEnd())
        return found.value();
    QImage icon = composeIcon(f);
    cache.insert(kind, icon);
    return icon;
}

bool Main::FileBox_CellClick(int row, int, int, int)
{
    bool handled = false;
    guarded(QStringLiteral("Error in FilePop"), [&] {
        auto* box = required<Listbox>("FileBox");
        const QString path = box->cell(row, 1);
        // Only an entry the system says is gone is passed over in silence; one that cannot be
        // looked at (behind a folder the program may not enter) goes on and fails with the message.
        if (path.isEmpty() || Files::missing(path))
            return;

        // The first click on a row only selects it.
        if (row != box->ListIndex()) {
            box->setListIndex(row);
            handled = true;
            return;
        }

        const QString name = Files::name(path);   // exact: the row may show a stand-in
        const bool folder = Files::isFolder(path);
        const bool picture = !folder && SystemInfo::isPictureFile(path);
        // A text too large to edit is refused before anything changes, without being read.
        if (!folder && !picture && Files::fileSize(path) > textLimit()) {
            Dialogs::message(tooLargeText());
            return;
        }

        SelectedANewFile = true;
        if (folder) {
            auto* pop = required<QComboBox>("FolderPop");
            int match = -1;
            for (int i = 0; i < pop->count(); ++i)
                if (sameText(pop->itemData(i).toString(), name)) {
                    match = i;
                    break;
                }
            if (match < 0)
                return;   // a folder below the first level is not opened
            showFolderRow(this, match);
        } else if (picture) {
            PicturePtr picture = Png::open(path);
            required<Canvas>("Canvas1")->setBackdrop(picture);
            required<QStackedWidget>("PagePanel1")->setCurrentIndex(1);
        } else {
            auto* editor = required<SyntaxColorField>("Editfield1");
            auto* fileName = required<QLineEdit>("FileNameText");
            required<QStackedWidget>("PagePanel1")->setCurrentIndex(0);
            if (const int kind = keywordSetFor(name); kind != 0)
                SetSyntaxWords(kind);
            // The name field follows the text: a file that cannot be read leaves it on the file
            // whose text the editor holds, so that a save cannot write that text over another file.
            // Never more than one byte past the limit: a file that grew since is refused as well.
            const QByteArray bytes = Files::readStart(path, textLimit() + 1);
            if (bytes.size() > textLimit())
                throw PlatformFailure(QStringLiteral("\"%1\" is too large to open as text").arg(path));
            fileName->setText(name);
            editor->setFileText(FileText::fromBytes(bytes));
            editor->update();
            SelectedANewFile = false;
        }
        required<QLabel>("RememberText")->hide();
    });
    return handled;
}

void Main::BevelButton1_Action()
{
    guarded(QStringLiteral("Error in createfolder"), [&] {
        const QString name = WidgetSaveAsWin::ask(this, QStringLiteral("Add a folder"), QStringLiteral("Enter the folder name"));
        if (name.isEmpty())
            return;
        if (!Files::isValidName(name)) {
            Dialogs::message(QStringLiteral("Error in createfolder"));
            return;
        }
        if (Widget.isEmpty())
            throw NilObjectFailure(QStringLiteral("no widget loaded"));
        if (beyondLink(this, Widget)) {
            Dialogs::message(QStringLiteral("Error in createfolder"));
            return;
        }
        Files::createFolder(Files::child(Widget, name));
        LoadWidgetFolders(Widget);
        showFolderRow(this, 0);
    });
}

void Main::BevelButton3_Action()
{
    guarded(QStringLiteral("Error in createfolder"), [&] {
        QString destination;
        const bool loaded = !Widget.isEmpty();
        if (loaded)
            destination = shownFolder(this);
        const QString name = WidgetSaveAsWin::ask(this, QStringLiteral("Add a blank file"),
            QStringLiteral("Enter the name for the new file"));
        if (name.isEmpty())
            return;
        if (!Files::isValidName(name)) {
            Dialogs::message(QStringLiteral("Error in createfolder"));
            return;
        }
        if (!loaded)
            throw NilObjectFailure(QStringLiteral("no widget loaded"));
        // Nothing is written outside the working copy through a link.
        if (beyondLink(this, destination)) {
            Dialogs::message(QStringLiteral("Error in createfolder"));
            return;
        }
        Files::createEmptyFile(Files::child(destination, name));
        reloadFilePop();
    });
}

void Main::BevelButton2_Action()
{
    guarded(QStringLiteral("Error in addfile"), [&] {
        if (Widget.isEmpty())
            return;
        const QString destination = shownFolder(this);
        // Nothing is written outside the working copy through a link.
        if (beyondLink(this, destination)) {
            Dialogs::message(QStringLiteral("Error in addfile"));
            return;
        }
        if (!Files::isFolder(destination))
            return;
        FileRequest request;
        request.title = QStringLiteral("Add a file");
        request.prompt = QStringLiteral("Select the file to Add");
        request.startFolder = destination;
        const QString chosen = Dialogs::openFile(request);
        // The content the chosen file leads to, under the chosen name: a link is followed (a
        // copied link would lead elsewhere, or nowhere, from the working copy). The copy is made
        // beside the name and then takes its place, so a replaced file is whole at every moment,
        // and a link standing at the name is replaced, never written through.
        if (!chosen.isEmpty()) {
            const QString target = Files::child(destination, Files::name(chosen));
            if (mayTakeName(chosen, target))
                Files::copyContent(chosen, target);
        }
        reloadFilePop();
    });
}

void Main::DeleteButton_Action()
{
    guarded(QStringLiteral("Error in DeleteButton"), [&] {
        auto* box = required<Listbox>("FileBox");
        const int row = box->ListIndex();
        if (row < 0)
            return;
        const QString path = box->cell(row, 1);
        if (path.isEmpty() || !Files::exists(path)) {
            Dialogs::message(QStringLiteral("The file or folder does not exist"));
            return;
        }
        // The entry itself may be a link (the link goes to the Trash, never its target); the
        // folder holding it may not be reached through one: the entry would lie elsewhere.
        if (beyondLink(this, Files::parent(path))) {
            Dialogs::message(QStringLiteral("Error in DeleteButton"));
            return;
        }
        const QString kind = Files::isFolder(path) ? QStringLiteral("folder") : QStringLiteral("file");
        ConfirmRequest request;
        request.message = QStringLiteral("Are you sure that you want to delete this ") + kind + QStringLiteral(" ?");
        request.explanation = QStringLiteral("If you are not sure then hit cancel.");
        request.actionCaption = QStringLiteral("Delete");
        request.caution = true;
        if (!Dialogs::confirm(request))
            return;
        // Into the Trash or nowhere: a failed move throws and deletes nothing.
        Places::moveToTrash(path);
        reloadFilePop();
    });
}

void Main::SaveFileButton_Action()
{
    guarded(QStringLiteral("Error in save file button"), [&] {
        const QString folder = shownFolder(this);
        const QString name = required<QLineEdit>("FileNameText")->text();
        if (!name.isEmpty()) {
            if (!Files::isValidName(name)) {
                Dialogs::message(QStringLiteral("unable to save file"));
            } else {
                // The bytes read when the text is not edited; else the text in the file's own
                // encoding and line ends, with a line end added where it does not end in one.
                const QByteArray bytes = required<SyntaxColorField>("Editfield1")->fileText().toBytes();
                bool written = true;
                try {
                    // Atomic: the old file stays as it was unless the whole new content is in
                    // place; its type and creator codes are carried over.
                    // Never through a link: a folder reached through one is refused, and a
                    // link standing at the name is replaced by the file (Files::write).
                    if (beyondLink(this, folder))
                        throw PlatformFailure(QStringLiteral("\"%1\" lies beyond a link").arg(folder));
                    Files::write(Files::child(folder, name), bytes);
                } catch (const PlatformFailure& failure) {
                    qWarning("save file: %s", failure.what());
                    written = false;
                }
                if (written)
                    required<QLabel>("RememberText")->hide();
                else
                    Dialogs::message(QStringLiteral("unable to save file"));
            }
        }
        reloadFilePop();
    });
}

bool Main::Editfield1_KeyDown(const QString&)
{
    if (auto* remember = control<QLabel>("RememberText"))
        remember->show();
    return false;
}
