#include "ConItem.h"

#include "platform/CarbonResources.h"
#include "HCMenu.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {
QColor systemTextColor()
{
    return qGuiApp ? QGuiApplication::palette().color(QPalette::Text) : QColor(Qt::black);
}

bool holds(const QString& text, const char* word) { return text.contains(QLatin1String(word), Qt::CaseInsensitive); }
}

ConItem::ConItem()
    : FontColor(systemTextColor())
{
}

ConItem::ConItem(const QString& text)
    : ConItem()
{
    Text = text;
}

quint8 ConItem::StyleBits(const QString& style)
{
    quint8 bits = Carbon::normal;
    if (holds(style, "bold"))
        bits |= Carbon::bold;
    if (holds(style, "italic"))
        bits |= Carbon::italic;
    if (holds(style, "underline"))
        bits |= Carbon::underline;
    if (holds(style, "outline"))
        bits |= Carbon::outline;
    if (holds(style, "shadow"))
        bits |= Carbon::shadow;
    return bits;
}

QColor ConItem::DisabledColor(const QColor& color)
{
    const auto raised = [](int component) { return qMin(component + 120, 255); };
    return QColor(raised(color.red()), raised(color.green()), raised(color.blue()));
}

void ConItem::Setup(Carbon::MenuRef menu, int item, qint32& counter, QList<HCMenu*>& built, bool useHelp, qint32)
{
    qint32 running = counter;
    SetupCarbon(menu, item, running, built, useHelp);
    counter = running;
}

void ConItem::SetupCarbon(Carbon::MenuRef menu, int item, qint32& counter, QList<HCMenu*>& built, bool)
{
    using namespace Carbon;
    if (!Visible)
        return;
    const auto index = MenuItemIndex(item);

    const Str255 text(Text.isEmpty() ? QStringLiteral(" ") : Text);
    if (!InhibitNewItem) {
        AppendMenuItemText(menu, text);
    } else {
        InhibitNewItem = false;
        SetMenuItemText(menu, index, text);
    }

    SetMenuItemIndent(menu, index, quint32(qMax(0, IndentLevel)));

    if (Checked) {
        CheckMenuItem(menu, index, true);
        // The mark's first character; an empty mark is the check mark.
        const QList<uint> mark = Mark.toUcs4();
        SetItemMark(menu, index, mark.isEmpty() ? checkMark : char32_t(mark.first()));
    }

    if (IconID != 0) {
        if (IconType == 0)
            SetItemIcon(menu, index, qint16(qBound(-32768, IconID - 256, 32767)));
        else if (IconType == 1)
            SetMenuItemIconHandle(menu, index, kMenuIconRefType, quint32(IconID));
    }

    const quint8 style = StyleBits(Style);
    if (style > 0)
        SetItemStyle(menu, index, style);

    if (!Enabled)
        DisableMenuItem(menu, index);

    if (!IconEnabled && IconID != 0)
        DisableMenuItemIcon(menu, index);
    else
        EnableMenuItemIcon(menu, index);

    if (!Font.isEmpty() && Font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0) {
        qint16 number = 0;
        GetFNum(Str255(Font), &number);
        SetMenuItemFontID(menu, index, number);
    }

    if (Hierarchical && HierMenu) {
        HierMenu->BuildHierOrder(counter);
        for (HCMenu* submenu : std::as_const(HierMenu->HArray))
            built.append(submenu);
        HierMenu->HArray.clear();
        SetMenuItemHierarchicalID(menu, index, MenuID(HierMenu->LastMenu));
        if (HierSelectable)
            ChangeMenuItemAttributes(menu, index, kMenuItemAttrSubmenuParentChoosable, 0);
    }
}

void ConItem::DrawInto(QPainter& g, int x, int y, int textSize, bool markColumn, bool enabled)
{
    const int surfaceHeight = g.device() ? g.device()->height() : 0;

    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (textSize > 0)
        system.setPointSize(textSize);
    const QColor systemColor = systemTextColor();
    g.setFont(system);
    g.setPen(systemColor);

    const int markWidth = int(std::lround(QFontMetricsF(system).horizontalAdvance(Mark) + 5));
    const QColor textColor = enabled ? FontColor : DisabledColor(FontColor);
    const int baseline = int(y + surfaceHeight / 1.4);

    const auto applyItemFont = [&] {
        QFont font = system;
        if (!Font.isEmpty() && Font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0)
            font.setFamilies({ Font });
        font.setBold(holds(Style, "bold"));
        font.setItalic(holds(Style, "italic"));
        font.setUnderline(holds(Style, "underline"));
        g.setFont(font);
        g.setPen(textColor);
    };
    const auto drawMark = [&] {
        if (!Checked)
            return;
        g.setFont(system);
        g.setPen(systemColor);
        g.drawText(x, baseline, Mark);
    };

    // An icon that is not in the resources draws as an item without one.
    const QImage picture = IconID > 256 ? CarbonResources::colorIcon(IconID) : QImage();
    if (picture.isNull()) {
        if (!markColumn) {
            applyItemFont();
            g.drawText(x, baseline, Text);
        } else {
            drawMark();
            applyItemFont();
            g.drawText(x + markWidth, baseline, Text);
        }
        return;
    }

    const int top = int(y + surfaceHeight / 2.0 - picture.height() / 2.0);
    if (!markColumn) {
        applyItemFont();
        g.drawImage(x, top, picture);
        g.drawText(x + picture.width() + 5, baseline, Text);
    } else {
        drawMark();
        g.drawImage(x + markWidth, top, picture);
        applyItemFont();
        g.drawText(x + picture.width() + 5 + markWidth, baseline, Text);
    }
}
