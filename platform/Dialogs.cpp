#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QtGlobal>

namespace {

// A window a dialog may belong to: one that is shown. A window that has closed is hidden at
// once but deleted later, and it may still be the application's active window meanwhile (the
// offscreen platform keeps it so); a dialog it owned would be deleted with it while shown.
bool canOwnDialogs(const QWidget* window)
{
    return window && window->isVisible();
}

// The window of widget when it is shown, else the nearest shown window that holds it (the
// window a closed prompt was shown within); none when no window on the way is shown.
QWidget* shownWindowOf(QWidget* widget)
{
    for (QWidget* window = widget ? widget->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (canOwnDialogs(window))
            return window;
    }
    return nullptr;
}

// The widgets whose events are being delivered, the innermost last: a handler that shows a dialog
// runs inside the delivery of the event it answers (a press, a key, a call queued to its window,
// a reply that reached its connection). A nested event loop (a modal dialog's) delivers its own
// events above them and takes them off again before it returns.
QList<QPointer<QWidget>>& acting()
{
    static QList<QPointer<QWidget>> receivers;
    return receivers;
}

QString caption(const FileRequest& request)
{
    return request.title.isEmpty() ? request.prompt : request.title;
}

using IsDocument = std::function<bool(const QString& name)>;

// A folder the caller counts as a document, or a link to one (by its own name or by the name of
// the folder it leads to).
bool isDocumentFolderOf(const QString& path, const IsDocument& isDocument)
{
    if (!isDocument || path.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isDir())
        return false;
    return isDocument(info.fileName())
        || (info.isSymLink() && isDocument(QFileInfo(info.canonicalFilePath()).fileName()));
}

// The path with the links of its part that is there resolved, the rest as given; empty when
// nothing of it is there.
QString resolvedPath(const QString& path)
{
    QString there = QDir::cleanPath(path);
    QStringList rest;
    while (!QFileInfo::exists(there) && there != QDir::rootPath() && !there.isEmpty()) {
        const QFileInfo info(there);
        rest.prepend(info.fileName());
        there = info.path();
    }
    const QString resolved = QFileInfo(there).canonicalFilePath();
    if (resolved.isEmpty() || rest.isEmpty())
        return resolved;
    return QDir::cleanPath(resolved + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

// A document folder's place: the folder holding it, and its name.
struct Holding {
    QString folder;
    QString name;
};

// The place of the outermost document folder that path is or lies in; none when path lies in
// none. The path counts as given (a link to a document folder on the way is one), else by where
// its links lead. A folder that is not there counts as a document's by its name when more of the
// path follows it (a name alone is a new name to save under).
Holding holdingOf(const QString& path, const IsDocument& isDocument)
{
    if (!isDocument || path.isEmpty())
        return {};
    for (const QString& candidate : {QDir::cleanPath(path), resolvedPath(path)}) {
        if (!QDir::isAbsolutePath(candidate))
            continue;
        QString folder = QDir::rootPath();
        const QStringList parts = candidate.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& part = parts.at(i);
            const QString inner = QDir(folder).filePath(part);
            if (isDocumentFolderOf(inner, isDocument))
                return {folder, part};
            const QFileInfo entry(inner);
            if (!entry.exists() && !entry.isSymLink()) {
                if (i + 1 < parts.size() && isDocument(part))
                    return {folder, part};
                break;   // nothing lies below what is not there
            }
            folder = inner;
        }
    }
    return {};
}

// The file model as the save dialog's name field completes from it: the entries of a folder
// that is, or lies in, a document folder are left out.
class OutsideDocuments final : public QSortFilterProxyModel {
public:
    OutsideDocuments(IsDocument isDocument, QObject* parent)
        : QSortFilterProxyModel(parent), isDocument_(std::move(isDocument))
    {
    }

protected:
    bool filterAcceptsRow(int, const QModelIndex& parent) const override
    {
        const QString folder = parent.data(QFileSystemModel::FilePathRole).toString();
        if (folder.isEmpty())
            return true;   // the top: the volumes
        // The rows of one folder come together: its answer is looked up once for them.
        if (folder != lastFolder_) {
            lastFolder_ = folder;
            lastInDocument_ = !holdingOf(folder, isDocument_).folder.isEmpty();
        }
        return !lastInDocument_;
    }

private:
    IsDocument isDocument_;
    mutable QString lastFolder_;
    mutable bool lastInDocument_ = false;
};

// The open and save dialogs: the title as the caption and the prompt as the file-name field's
// label (a prompt without a title is the caption).
//
// A save dialog whose caller counts some folders as documents (widget bundles) never enters one:
// whether typed (with or without a trailing "/" or "/."), clicked or double-clicked in the list,
// or reached through a link, such a folder is answered by its own path (the link's, for a link)
// as a file would be, and the button keeps its caption "Save". Qt's dialog (Qt 6.4) names what
// it saves by the list's selection first and the typed name after, never copies a folder chosen
// in the list into the name field, calls its button "Open" for any folder so named and enters
// it on Save, on a double-click or on Return in the list; the dialog below follows the same
// order and steps in only for a document folder.
//
// Nor does such a dialog ever show the inside of a document folder, whatever moves it there: the
// side bar, the "Look in" box and its recent places (both kept for later sessions in Qt's
// settings file, so they may name a bundle or a folder inside one), a typed path through a
// bundle, the parent, back and forward buttons, or the folder it opens in. It goes back to (or
// stays in) the folder that holds the outermost document folder, with that folder's name in the
// name field and its button reading "Save". Every road ends in the dialog's file model taking a
// new root folder; the dialog records each root it takes in its history and in the "Look in"
// box, and a document folder is never recorded, so Back and the recent places never lead there.
// A typed answer whose path runs through a document folder (one that is there, or a name such a
// folder would have followed by more of the path), whether the rest of the path is there or
// not, goes back the same way and is never the answer; nor does the name field's completion
// ever list what a document folder holds. Qt's dialog would take such an answer whenever the
// folder it names is not there, or the name is new.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, const FileRequest& request, AcceptMode mode)
        : QFileDialog(parent, caption(request), request.startFolder, Dialogs::nameFilter(request.fileType)),
          isDocument_(mode == AcceptSave ? request.isDocument : IsDocument())
    {
        // The desktop's own dialog would enter a document folder like any other; the option comes
        // before the dialog's other settings.
        if (isDocument_)
            setOption(DontUseNativeDialog);
        setAcceptMode(mode);
        setFileMode(mode == AcceptOpen ? ExistingFile : AnyFile);
        if (!request.prompt.isEmpty() && !request.title.isEmpty())
            setLabelText(FileName, request.prompt);
        if (mode == AcceptSave) {
            setOption(DontConfirmOverwrite, !request.offerReplace);
            if (!request.defaultName.isEmpty())
                selectFile(request.defaultName);
        }
        if (isDocument_)
            watchDocuments();
    }

    // The chosen file; empty when cancelled.
    QString answer() const
    {
        if (result() != Accepted)
            return {};
        if (!answer_.isEmpty())
            return answer_;
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.constFirst();
    }

    // Save (the button, or Return in the name field): a document folder is answered, a path
    // through one leads back to the folder holding it; everything else is the dialog's own.
    void accept() override
    {
        const QString path = chosen();
        if (isDocumentFolder(path))
            answerDocument(path);
        else if (const Holding place = holding(path); !place.folder.isEmpty())
            leaveFor(place);
        else
            QFileDialog::accept();
    }

private:
    // Every change that makes the dialog set its button's caption is followed here, after the
    // dialog's own handling (these connections come after the dialog's).
    void watchDocuments()
    {
        field_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (field_)
            connect(field_, &QLineEdit::textChanged, this, &FileDialog::keepSaveCaption);
        for (const char* name : {"listView", "treeView"}) {
            auto* view = findChild<QAbstractItemView*>(QLatin1String(name));
            if (!view)
                continue;
            if (!list_)
                list_ = view;
            // A row activated (a double-click, Return in the list) enters a folder in the
            // dialog's own handler; a document folder is answered instead.
            if (disconnect(view, SIGNAL(activated(QModelIndex)), this, SLOT(_q_enterDirectory(QModelIndex))))
                connect(view, &QAbstractItemView::activated, this, &FileDialog::rowActivated);
        }
        // Both views share the list's selection.
        if (QItemSelectionModel* selection = list_ ? list_->selectionModel() : nullptr) {
            connect(selection, &QItemSelectionModel::selectionChanged, this, &FileDialog::rowChosen);
            connect(selection, &QItemSelectionModel::currentChanged, this, &FileDialog::keepSaveCaption);
        }
        connect(this, &QFileDialog::directoryEntered, this, &FileDialog::keepSaveCaption);
        // The dialog's own model (it has one only).
        if (auto* model = findChild<QFileSystemModel*>()) {
            model_ = model;
            // The name field's completion takes the model without what document folders hold.
            // Qt's completer completes again once its file model has loaded a folder the typed
            // path needed; it hears that from the file model as before.
            if (QCompleter* completer = field_ ? field_->completer() : nullptr) {
                auto* outside = new OutsideDocuments(isDocument_, completer);
                outside->setSourceModel(model);
                completer->setModel(outside);
                connect(model, SIGNAL(directoryLoaded(QString)), completer,
                        SLOT(_q_fileSystemModelDirectoryLoaded(QString)));
            }
            // The dialog records the new root in its own handler; a document folder is kept from it.
            recording_ = disconnect(model, SIGNAL(rootPathChanged(QString)), this, SLOT(_q_pathChanged(QString)));
            connect(model, &QFileSystemModel::rootPathChanged, this, &FileDialog::folderShown);
            if (!holding(model->rootPath()).folder.isEmpty())
                leaveDocument();   // it opened in one
        }
        keepSaveCaption();
    }

    Holding holding(const QString& path) const
    {
        return fileMode() == AnyFile ? holdingOf(path, isDocument_) : Holding{};
    }

    // The model has taken a new root folder, and the dialog is still on its way there (it points
    // its lists at the folder after this): a folder that is not a document's is recorded as the
    // dialog does; a document's is left once the dialog is done with it.
    void folderShown(const QString& path)
    {
        if (!holding(path).folder.isEmpty())
            QMetaObject::invokeMethod(this, &FileDialog::leaveDocument, Qt::QueuedConnection);
        else if (recording_)
            QMetaObject::invokeMethod(this, "_q_pathChanged", Qt::DirectConnection, Q_ARG(QString, path));
    }

    // Back to the folder holding the document folder shown, its name in the name field.
    void leaveDocument()
    {
        const Holding place = holding(model_ ? model_->rootPath() : QString());
        if (place.folder.isEmpty())
            return;   // the dialog has moved on since
        leaveFor(place);
    }

    void leaveFor(const Holding& place)
    {
        setDirectory(place.folder);
        // What a typed path chose in the list goes too (the dialog clears it only when its folder
        // changes); the name below chooses the document folder's row.
        if (list_ && list_->selectionModel())
            list_->selectionModel()->clear();
        if (field_)
            field_->setText(place.name);
        keepSaveCaption();
    }

    // What Save would name, in the dialog's own order: the row chosen in the list, else the name
    // in the field (relative to the folder shown), its trailing "/" or "/." dropped; empty for no
    // choice and for "..", the dialog's way up.
    QString chosen() const
    {
        const QString typed = field_ ? field_->text() : QString();
        if (typed == QLatin1String(".."))
            return {};
        const bool rowChosen = list_ && list_->selectionModel() && list_->selectionModel()->hasSelection();
        if (!rowChosen && typed.isEmpty())
            return {};   // the dialog would name the folder shown
        const QStringList files = selectedFiles();
        return files.isEmpty() || files.constFirst().isEmpty() ? QString() : QDir::cleanPath(files.constFirst());
    }

    // A document folder chosen in the list stands in the name field, as a file chosen there
    // does, unless the user is typing there.
    void rowChosen()
    {
        const QModelIndexList rows = list_->selectionModel()->selectedRows();
        if (rows.size() == 1 && field_ && !field_->hasFocus() && field_->isVisible()
            && isDocumentFolder(rows.constFirst().data(QFileSystemModel::FilePathRole).toString()))
            field_->setText(rows.constFirst().data().toString());
        keepSaveCaption();
    }

    void rowActivated(const QModelIndex& row)
    {
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (isDocumentFolder(path))
            answerDocument(QDir::cleanPath(path));
        else
            QMetaObject::invokeMethod(this, "_q_enterDirectory", Qt::DirectConnection, Q_ARG(QModelIndex, row));
    }

    // The document folder is the answer, as a file would be (asking first whether to replace
    // it when the caller may).
    void answerDocument(const QString& path)
    {
        if (!testOption(DontConfirmOverwrite)) {
            const auto replace = QMessageBox::warning(
                this, windowTitle(),
                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (replace != QMessageBox::Yes)
                return;
        }
        answer_ = path;
        Q_EMIT filesSelected(QStringList(path));
        Q_EMIT fileSelected(path);
        done(Accepted);
    }

    void keepSaveCaption()
    {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        const QString path = chosen();
        // A path through a document folder is never entered either: Save leads back from it.
        if (save && (isDocumentFolder(path) || !holding(path).folder.isEmpty())) {
            save->setText(QFileDialog::tr("&Save"));
            save->setEnabled(true);
        }
    }

    bool isDocumentFolder(const QString& path) const
    {
        return fileMode() == AnyFile && isDocumentFolderOf(path, isDocument_);
    }

    IsDocument isDocument_;
    QLineEdit* field_ = nullptr;
    QAbstractItemView* list_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    bool recording_ = false;   // the dialog's own recording of a new root goes through folderShown
    QString answer_;
};

QString fileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode)
{
    FileDialog dialog(parent, request, mode);
    dialog.exec();
    return dialog.answer();
}

// The real dialogs of the desktop.
class QtDialogs final : public DialogBackend {
public:
    void message(QWidget* parent, const QString& text, const QString& detail) override
    {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::NoIcon);
        box.setTextFormat(Qt::PlainText);
        // The detail (the names of what was left out, say) stands under the text, as plain text
        // like the rest: an informative text would read a name's markup.
        box.setText(detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    bool confirm(QWidget* parent, const ConfirmRequest& request) override
    {
        QMessageBox box(parent);
        box.setIcon(request.caution ? QMessageBox::Warning : QMessageBox::Question);
        box.setTextFormat(Qt::PlainText);
        box.setText(request.message);
        box.setInformativeText(request.explanation);
        QPushButton* action = box.addButton(request.actionCaption.isEmpty() ? QStringLiteral("OK") : request.actionCaption,
                                            QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(action);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == action;
    }

    QString openFile(QWidget* parent, const FileRequest& request) override
    {
        return fileDialog(parent, request, QFileDialog::AcceptOpen);
    }

    QString saveFile(QWidget* parent, const FileRequest& request) override
    {
        return fileDialog(parent, request, QFileDialog::AcceptSave);
    }

    QString selectFolder(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getExistingDirectory(parent, caption(request), request.startFolder);
    }

    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent, prompt);
        if (!chosen.isValid())   // Cancel answers an invalid colour
            return std::nullopt;
        return chosen;
    }
};

// A window in the dialog's place, shown over parent: the active window once the window system has
// reported it so (sync takes the report in); hidden and gone, it leaves no window active, neither
// for the widgets nor for the window system's side of the application.
void leaveNoWindowActive(QWidget* parent)
{
    QWidget standIn(parent, Qt::Dialog);
    standIn.show();
    QGuiApplication::sync();
    standIn.hide();
}

QtDialogs& realDialogs()
{
    static QtDialogs dialogs;
    return dialogs;
}

DialogBackend*& installed()
{
    static DialogBackend* backend = nullptr;
    return backend;
}

} // namespace

namespace Dialogs {

namespace {

// The window a message or a confirmation stood over is the active window again once it is
// dismissed. On X11 no window is active for a moment after the dialog closes, and the window
// manager then picks one of its own choosing; the window keeps its focus widget meanwhile.
void giveBack(const QPointer<QWidget>& window)
{
    if (window && window->isVisible())
        window->activateWindow();
}

}

void message(const QString& text)
{
    message(text, QString());
}

void message(const QString& text, const QString& detail)
{
    const QPointer<QWidget> over = owner();
    backend()->message(over, text, detail);
    giveBack(over);
}

bool confirm(const ConfirmRequest& request)
{
    const QPointer<QWidget> over = owner();
    const bool answer = backend()->confirm(over, request);
    giveBack(over);
    return answer;
}

QString openFile(const FileRequest& request)
{
    return backend()->openFile(owner(), request);
}

QString saveFile(const FileRequest& request)
{
    return backend()->saveFile(owner(), request);
}

QString selectFolder(const FileRequest& request)
{
    return backend()->selectFolder(owner(), request);
}

std::optional<QColor> pickColor(const QColor& initial, const QString& prompt)
{
    return backend()->pickColor(owner(), initial, prompt);
}

QWidget* owner()
{
    const QList<QPointer<QWidget>>& receivers = acting();
    for (auto receiver = receivers.crbegin(); receiver != receivers.crend(); ++receiver) {
        if (QWidget* window = shownWindowOf(*receiver))
            return window;
    }
    if (QWidget* window = shownWindowOf(QApplication::activeWindow()))
        return window;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window) && canOwnDialogs(window))
            return window;
    }
    return nullptr;
}

Acting::Acting(QObject* receiver)
{
    // A widget, or an object of a window's own (its timer, its connection to a server).
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType()) {
            acting().append(static_cast<QWidget*>(object));
            widget_ = true;
            return;
        }
    }
}

Acting::~Acting()
{
    if (widget_)
        acting().removeLast();
}

void setBackend(DialogBackend* backend)
{
    installed() = backend;
}

DialogBackend* backend()
{
    DialogBackend* current = installed();
    return current ? current : &realDialogs();
}

QString nameFilter(const QString& fileType)
{
    if (fileType.contains(QLatin1Char('(')))
        return fileType;   // already a name filter
    struct Named {
        const char* name;
        const char* patterns;
    };
    static const Named named[] = {
        {"image/jpeg", "*.jfif *.jpe *.jpeg *.jpg"},
        {"image/gif", "*.gif"},
        {"image/png", "*.png"},
        {"image/tiff", "*.jfx *.tif *.tiff"},
        {"CSS", "*.css"},
    };
    for (const Named& entry : named) {
        if (QString::compare(fileType, QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 (%2)").arg(QLatin1String(entry.name), QLatin1String(entry.patterns));
    }
    return {};   // "anytype", "special/folder", "" and names no type has: any file
}

} // namespace Dialogs

ScriptedDialogs::ScriptedDialogs()
    : previous_(installed())
{
    Dialogs::setBackend(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (installed() == this)
        Dialogs::setBackend(previous_);
}

QVariant ScriptedDialogs::next()
{
    if (answers.empty())
        return {};
    QVariant answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedDialogs::message(QWidget* parent, const QString& text, const QString& detail)
{
    messages.append(text);
    details.append(detail);
    messageWindows.append(parent);
}

bool ScriptedDialogs::confirm(QWidget* parent, const ConfirmRequest& request)
{
    confirms.append(request);
    confirmWindows.append(parent);
    const QVariant answer = next();
    if (answer.isValid() && answer.typeId() != QMetaType::Bool)
        qWarning("ScriptedDialogs: a confirmation was answered with a %s", answer.typeName());
    return answer.isValid() && answer.toBool();
}

QString ScriptedDialogs::fileAnswer(QWidget* parent, const FileRequest& request)
{
    fileRequests.append(request);
    if (noWindowActiveAfterFiles)
        leaveNoWindowActive(parent);
    return next().toString();
}

QString ScriptedDialogs::openFile(QWidget* parent, const FileRequest& request)
{
    return fileAnswer(parent, request);
}

QString ScriptedDialogs::saveFile(QWidget* parent, const FileRequest& request)
{
    return fileAnswer(parent, request);
}

QString ScriptedDialogs::selectFolder(QWidget* parent, const FileRequest& request)
{
    return fileAnswer(parent, request);
}

std::optional<QColor> ScriptedDialogs::pickColor(QWidget*, const QColor& initial, const QString& prompt)
{
    colorRequests.append({initial, prompt});
    const QVariant answer = next();
    if (!answer.isValid())
        return std::nullopt;
    const QColor colour = answer.value<QColor>();
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}
