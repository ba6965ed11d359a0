#include "LoadWidgetWindow.h"

#include "Main.h"

#include "kit/Controls.h"
#include "kit/Guarded.h"
#include "kit/Libraries.h"
#include "kit/ModalAnswer.h"
#include "platform/Dialogs.h"
#include "platform/Entries.h"
#include "platform/Files.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

LoadWidgetWindow::LoadWidgetWindow()
{
    setObjectName(QStringLiteral("LoadWidgetWindow"));
    setWindowTitle(QStringLiteral("Load Widget"));
    setWindowFlag(Qt::Sheet);
    resize(550, 384);
    setMinimumSize(64, 64);
    answer_ = new ModalAnswer(this, [](const QString& item) {
        if (Main::hasInstance())
            Main::instance()->NewWidgetItem = item;
    });

    auto* label = new QLabel(QStringLiteral("Choose where to load your widget from (just select and click load)"), this);
    label->setObjectName(QStringLiteral("StaticText1"));
    label->setGeometry(20, 2, 510, 20);

    struct Radio {
        const char* text;
        QRect rect;
    };
    const Radio radios[] = {
        {"Apple", {20, 26, 64, 20}},
        {"3rd Party", {106, 26, 85, 20}},
        {"Sandbox", {206, 26, 80, 20}},
        {"Developer Examples", {298, 26, 156, 20}},
        {"Other", {464, 26, 66, 20}},
    };
    radios_ = new QButtonGroup(this);
    radios_->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[i].text), this);
        radio->setObjectName(QStringLiteral("RadioButtonX"));
        radio->setProperty("index", i);
        radio->setGeometry(radios[i].rect);
        radios_->addButton(radio, i);
    }
    // Clicked, not toggled: choosing a location relists it, also when it was already chosen.
    connect(radios_, &QButtonGroup::idClicked, this, [this](int index) { RadioButtonX_Action(index); });

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(20, 58, 510, 286);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnWidth(0, 510 * 35 / 100);
    list_->header()->setStretchLastSection(true);

    // Neither button is a default or cancel button: Return and Escape press neither.
    plainButton(this, "PushButton2", QStringLiteral("Cancel"), {20, 356, 69, 20}, [this] { PushButton2_Action(); });
    plainButton(this, "PushButton1", QStringLiteral("Load"), {461, 356, 69, 20}, [this] { PushButton1_Action(); });

    Event_Open();
    fitTexts(this);
}

QRadioButton* LoadWidgetWindow::RadioButtonX(int index) const
{
    return qobject_cast<QRadioButton*>(radios_->button(index));
}

void LoadWidgetWindow::Event_Open()
{
    if (QRadioButton* apple = RadioButtonX(Apple))
        apple->setChecked(true);
    LoadFolder(Apple);
}

void LoadWidgetWindow::RadioButtonX_Action(int index) { LoadFolder(index); }

void LoadWidgetWindow::LoadFolder(int n)
{
    guarded(QStringLiteral("error in loadfolder in LoadWidgetWindow"), [&] {
        if (!Main::hasInstance())
            return;
        Main* main = Main::instance();
        if (n == Other) {
            FileRequest request;
            request.title = QStringLiteral("Choose the widget to load");
            const QString chosen = Dialogs::selectFolder(request);
            if (!chosen.isEmpty())
                answer_->give(chosen);
            return;
        }
        QString folder;
        switch (n) {
        case Apple: folder = main->AppleWidgets; break;
        case ThirdParty: folder = main->ThirdPartyWidgets; break;
        case Sandbox: folder = main->SandBoxFolder; break;
        case DeveloperExamples: folder = main->DevExamples; break;
        default: return;
        }
        // A library that is missing keeps the rows of the previous one. A library reached
        // through a link is there when the link leads to a folder.
        if (folder.isEmpty() || !Libraries::isFolder(folder))
            return;
        list_->clear();
        QList<QTreeWidgetItem*> rows;
        // Every folder is offered, a link that leads to one too (a bundle under development
        // linked into a library, copied into the Sandbox when loaded); the name is shown, the
        // path keeps its exact bytes. In the Sandbox only real folders are working copies: a
        // link there cannot be loaded (the editor never works through one).
        for (const QString& path : Entries::paths(folder)) {
            if (n == Sandbox ? !Files::isFolder(path) : !Files::leadsToFolder(path))
                continue;
            rows.append(new QTreeWidgetItem(QStringList{Files::shown(Files::name(path)), path}));
        }
        list_->addTopLevelItems(rows);
    });
}

void LoadWidgetWindow::PushButton1_Action()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        Dialogs::message(QStringLiteral("Please select the widget to open"));
        return;
    }
    answer_->give(selected.first()->text(1));
}

void LoadWidgetWindow::PushButton2_Action() { answer_->cancel(); }
