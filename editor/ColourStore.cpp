// The colour store: its gap buffer of indexes, its colours and the stretches still to be drawn.
#include "ColourStore.h"

#include <algorithm>

namespace {
// Stretches to be drawn closer than this are noted as one.
constexpr int kDirtyJoin = 256;
}

ColourStore::ColourStore(int size, const QColor& ownColour)
{
    colours_.append(ownColour);
    formats_.append(QTextCharFormat());
    indexes_.assign(size, 0);
}

quint8 ColourStore::indexOf(const QColor& color)
{
    const QRgb rgb = color.rgb();
    for (qsizetype i = 0; i < colours_.size(); ++i) {
        if (colours_.at(i).rgb() == rgb)
            return quint8(i);
    }
    if (colours_.size() >= 256)
        return 0;   // more colours than an index holds
    colours_.append(QColor(rgb));
    QTextCharFormat format;
    format.setForeground(QColor(rgb));
    formats_.append(format);
    return quint8(colours_.size() - 1);
}

void ColourStore::reset(int size)
{
    indexes_.assign(size, 0);
    noteDirty(0, size);
}

void ColourStore::edit(int from, int removed, int added)
{
    std::memset(indexes_.replace(from, removed, added), 0, size_t(added));
    shiftDirty(from, removed, added);
    noteDirty(from, from + added + 1);
}

void ColourStore::paint(int from, int to, quint8 index)
{
    if (fill(from, to, index))
        noteDirty(from, to);
}

// Gives [from, to) the index; answers whether any position changed.
bool ColourStore::fill(int from, int to, quint8 index)
{
    bool changed = false;
    indexes_.forEachSegment(from, to, [&](quint8* p, int, int n) {
        for (int i = 0; i < n; ++i) {
            if (p[i] != index) {
                p[i] = index;
                changed = true;
            }
        }
    });
    return changed;
}

// --- the stretches to be drawn ---

void ColourStore::noteDirty(int from, int to)
{
    if (to <= from)
        to = from + 1;
    if (!dirty_.isEmpty()) {
        auto& last = dirty_.last();
        if (from <= last.second + kDirtyJoin && to >= last.first - kDirtyJoin) {
            last.first = std::min(last.first, from);
            last.second = std::max(last.second, to);
            return;
        }
    }
    dirty_.append({from, to});
}

// Moves the stretches noted so far along with an edit of the text.
void ColourStore::shiftDirty(int from, int removed, int added)
{
    const int delta = added - removed;
    const auto map = [&](int p, bool end) {
        if (p < from || (p == from && !end))
            return p;
        if (p >= from + removed)
            return p + delta;
        return end ? from + added : from;
    };
    for (auto& span : dirty_) {
        span.first = map(span.first, false);
        span.second = std::max(span.first + 1, map(span.second, true));
    }
}

QList<ColourStore::Stretch> ColourStore::takeDirty()
{
    QList<Stretch> spans;
    spans.swap(dirty_);
    std::sort(spans.begin(), spans.end());
    QList<Stretch> joined;
    int i = 0;
    while (i < spans.size()) {
        const int from = spans.at(i).first;
        int to = spans.at(i).second;
        for (++i; i < spans.size() && spans.at(i).first <= to; ++i)
            to = std::max(to, spans.at(i).second);
        joined.append({from, to});
    }
    return joined;
}
