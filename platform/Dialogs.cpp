#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>

namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

QString caption(const FileRequest& request)
{
    return request.title.isEmpty() ? request.prompt : request.title;
}

// The open and save dialogs: the title as the caption and the prompt as the file-name field's
// label (a prompt without a title is the caption).
class FileDialog final : public QFileDialog {
public:
    FileDialog(const FileRequest& request, AcceptMode mode)
        : QFileDialog(dialogParent(), caption(request), request.startFolder, Dialogs::nameFilter(request.fileType)),
          isDocument_(mode == AcceptSave ? request.isDocument : nullptr)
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
        if (isDocument_) {
            // The dialog calls its button "Open" for any folder named in the field; a document
            // folder is saved, like a file. These come after the dialog's own updates.
            if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                connect(field, &QLineEdit::textChanged, this, &FileDialog::keepSaveCaption);
            connect(this, &QFileDialog::currentChanged, this, &FileDialog::keepSaveCaption);
            connect(this, &QFileDialog::directoryEntered, this, &FileDialog::keepSaveCaption);
            keepSaveCaption();
        }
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

    // The dialog enters a folder whose name is typed or chosen and Save pressed; a document
    // folder is answered instead, as a file would be (asking first whether to replace it when
    // the caller may). Everything else is the dialog's own.
    void accept() override
    {
        const QString chosen = named();
        if (!isDocumentFolder(chosen)) {
            QFileDialog::accept();
            return;
        }
        if (!testOption(DontConfirmOverwrite)) {
            const auto replace = QMessageBox::warning(
                this, windowTitle(),
                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(chosen).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (replace != QMessageBox::Yes)
                return;
        }
        answer_ = chosen;
        Q_EMIT filesSelected(QStringList(chosen));
        Q_EMIT fileSelected(chosen);
        done(Accepted);
    }

private:
    // The name in the field (a row chosen in the list puts its name there) in the folder shown;
    // empty for none and for "..", the dialog's way up.
    QString named() const
    {
        const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = field ? field->text() : QString();
        if (typed.isEmpty() || typed == QLatin1String(".."))
            return {};
        return directory().absoluteFilePath(typed);
    }

    void keepSaveCaption()
    {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (save && isDocumentFolder(named()))
            save->setText(QFileDialog::tr("&Save"));
    }

    bool isDocumentFolder(const QString& path) const
    {
        if (!isDocument_ || path.isEmpty() || fileMode() != AnyFile)
            return false;
        const QFileInfo info(path);
        return info.isDir() && isDocument_(info.fileName());
    }

    std::function<bool(const QString& name)> isDocument_;
    QString answer_;
};

QString fileDialog(const FileRequest& request, QFileDialog::AcceptMode mode)
{
    FileDialog dialog(request, mode);
    dialog.exec();
    return dialog.answer();
}

// The real dialogs of the desktop.
class QtDialogs final : public DialogBackend {
public:
    void message(const QString& text, const QString& detail) override
    {
        QMessageBox box(dialogParent());
        box.setIcon(QMessageBox::NoIcon);
        box.setTextFormat(Qt::PlainText);
        // The detail (the names of what was left out, say) stands under the text, as plain text
        // like the rest: an informative text would read a name's markup.
        box.setText(detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    bool confirm(const ConfirmRequest& request) override
    {
        QMessageBox box(dialogParent());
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

    QString openFile(const FileRequest& request) override
    {
        return fileDialog(request, QFileDialog::AcceptOpen);
    }

    QString saveFile(const FileRequest& request) override
    {
        return fileDialog(request, QFileDialog::AcceptSave);
    }

    QString selectFolder(const FileRequest& request) override
    {
        return QFileDialog::getExistingDirectory(dialogParent(), caption(request), request.startFolder);
    }

    std::optional<QColor> pickColor(const QColor& initial, const QString& prompt) override
    {
        const QColor chosen = QColorDialog::getColor(initial, dialogParent(), prompt);
        if (!chosen.isValid())   // Cancel answers an invalid colour
            return std::nullopt;
        return chosen;
    }
};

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

void message(const QString& text)
{
    backend()->message(text, QString());
}

void message(const QString& text, const QString& detail)
{
    backend()->message(text, detail);
}

bool confirm(const ConfirmRequest& request)
{
    return backend()->confirm(request);
}

QString openFile(const FileRequest& request)
{
    return backend()->openFile(request);
}

QString saveFile(const FileRequest& request)
{
    return backend()->saveFile(request);
}

QString selectFolder(const FileRequest& request)
{
    return backend()->selectFolder(request);
}

std::optional<QColor> pickColor(const QColor& initial, const QString& prompt)
{
    return backend()->pickColor(initial, prompt);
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

void ScriptedDialogs::message(const QString& text, const QString& detail)
{
    messages.append(text);
    details.append(detail);
}

bool ScriptedDialogs::confirm(const ConfirmRequest& request)
{
    confirms.append(request);
    const QVariant answer = next();
    if (answer.isValid() && answer.typeId() != QMetaType::Bool)
        qWarning("ScriptedDialogs: a confirmation was answered with a %s", answer.typeName());
    return answer.isValid() && answer.toBool();
}

QString ScriptedDialogs::openFile(const FileRequest& request)
{
    fileRequests.append(request);
    return next().toString();
}

QString ScriptedDialogs::saveFile(const FileRequest& request)
{
    fileRequests.append(request);
    return next().toString();
}

QString ScriptedDialogs::selectFolder(const FileRequest& request)
{
    fileRequests.append(request);
    return next().toString();
}

std::optional<QColor> ScriptedDialogs::pickColor(const QColor& initial, const QString& prompt)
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
