#pragma once
// One entry of a pop-up or contextual menu (HCMenu): a plain description that the menu turns
// into Menu Manager calls each time it is built for display (Setup), or that paints itself
// (DrawInto).
#include "platform/MenuManager.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class HCMenu;
class QPainter;

class ConItem {
public:
    ConItem();
    explicit ConItem(const QString& text);
    virtual ~ConItem() = default;

    QString Text;
    bool Checked = false;
    QString Mark = QString(QChar(char16_t(Carbon::checkMark)));
    bool Enabled = true;
    bool Hierarchical = false;
    std::shared_ptr<HCMenu> HierMenu;
    qint32 IconID = 0;              // IconType 0: icon number + 256; IconType 1: an icon reference
    QString Font;                   // empty or "system": the menu's font
    bool Visible = true;
    QString Style;                  // words: bold, italic, underline, outline, shadow
    QColor FontColor;               // the system's text colour when the item is made
    QVariant UserData;
    bool IconEnabled = true;
    qint32 IndentLevel = 0;
    qint32 IconType = 0;
    bool HierSelectable = false;
    bool InhibitNewItem = false;    // the next Setup renames the entry in place, once

    // Adds the entry to the built menu: menu reference, position among the visible entries
    // (from 1), the running menu-id counter, the list of built menus, and two values kept for
    // the other platforms (not read).
    virtual void Setup(Carbon::MenuRef menu, int item, qint32& counter, QList<HCMenu*>& built, bool useHelp,
        qint32 lastMenu);
    virtual void DrawInto(QPainter& g, int x, int y, int textSize, bool markColumn, bool enabled);
    virtual void SetupMacOS(Carbon::MenuRef, int, qint32&, QList<HCMenu*>&, bool) {}
    virtual void SetupWin32(Carbon::MenuRef, int, qint32&, QList<HCMenu*>&, bool, qint32) {}
    virtual void SetupCarbon(Carbon::MenuRef menu, int item, qint32& counter, QList<HCMenu*>& built, bool useHelp);

    // The style bits the words of Style stand for.
    static quint8 StyleBits(const QString& style);
    // The colour of a disabled entry: each component raised by 120, at most 255.
    static QColor DisabledColor(const QColor& color);
};
