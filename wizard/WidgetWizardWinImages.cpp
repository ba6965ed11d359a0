// The images page: the three PNG choosers and the hand-off to the background maker.
#include "WidgetWizardWin.h"

#include "BackGroundWin.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Modal.h"
#include "platform/Places.h"

#include <QLineEdit>
#include <QPushButton>

// A cancelled dialog answers an empty path, and the field then keeps its text, so an earlier
// choice survives. The dialog starts in the application folder and asks for PNG files; the
// handlers below differ only in field name and title.
void WidgetWizardWin::choosePicture(const char* field, const QString& title)
{
    FileRequest request;
    request.startFolder = Places::applicationFolder();
    request.title = title;
    request.fileType = QStringLiteral("image/png");
    const QString chosen = Dialogs::openFile(request);
    if (!chosen.isEmpty())
        required<QLineEdit>(this, field)->setText(chosen);
}

void WidgetWizardWin::PushButton6_Action()
{
    choosePicture("fDefaultBackground", QStringLiteral("Select a front side background file called Default.png (png)"));
}

void WidgetWizardWin::PushButton9_Action()
{
    choosePicture("fDefaultBackground1",
        QStringLiteral("Select a back side background file called Default_reverse.png (png)"));
}

void WidgetWizardWin::PushButton2_Action()
{
    choosePicture("fDefaultIcon", QStringLiteral("Select a icon file called Icon.png (png)"));
}

void WidgetWizardWin::PushButton10_Action()
{
    guarded(QStringLiteral("error in use background maker"), [&] {
        BackGroundWin* maker = BackGroundWin::instance();
        maker->Show();
        // The lookup may find nothing; the maker then keeps its own caption and still runs. The
        // caption is set before the texts are fitted, so that the fitting sees "Return".
        if (auto* exportButton = maker->findChild<QPushButton*>(QStringLiteral("ExportPNGButton"))) {
            exportButton->setText(QStringLiteral("Return"));
            fitTexts(maker);
        }
        Modal::run(maker);
        // Whatever way the maker closed, and whether or not it saved them: its two pictures.
        const QString folder = Places::applicationFolder();
        // Both paths are put together from the folder and fixed names, so they replace whatever
        // Select had put into the two fields. This has to follow the modal run, when the user is
        // done with the maker.
        required<QLineEdit>(this, "fDefaultBackground")->setText(Files::child(folder, QStringLiteral("Default.png")));
        required<QLineEdit>(this, "fDefaultBackground1")->setText(Files::child(folder, QStringLiteral("Default_back.png")));
    });
}
