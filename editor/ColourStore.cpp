// The colour store: its gap buffer of indexes, its colours and the stretches still to be drawn.
#include "ColourStore.h"

namespace {
// Stretches to be drawn closer than this are noted as one.
constexpr int kDirtyJoin = 256;
}

ColourStore::ColourStore(int size, const QColor& ownColour)
{
    colours_.append(ownColour);
    formats_.append(QTextCharFormat());
    clear(size);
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
    clear(size);
    noteDirty(0, size);
}

void ColourStore::clear(int size)
{
    data_.assign(size_t(size) + kSpare, 0);
    gapStart_ = size;
    gapEnd_ = size + kSpare;
}

void ColourStore::edit(int from, int removed, int added)
{
    replace(from, removed, added);
    shiftDirty(from, removed, added);
    noteDirty(from, from + added + 1);
}

void ColourStore::paint(int from, int to, quint8 index)
{
    if (fill(from, to, index))
        noteDirty(from, to);
}

// Removes `removed` positions at from and puts `added` positions of index 0 in their place.
void ColourStore::replace(int from, int removed, int added)
{
    moveGap(from);
    gapEnd_ += removed;
    if (gap() < added)
        grow(added);
    std::memset(data_.data() + gapStart_, 0, size_t(added));
    gapStart_ += added;
}

// Gives [from, to) the index; answers whether any position changed.
bool ColourStore::fill(int from, int to, quint8 index)
{
    bool changed = false;
    forEachSegment(data_.data(), gapStart_, gap(), from, to, [&](quint8* p, int, int n) {
        for (int i = 0; i < n; ++i) {
            if (p[i] != index) {
                p[i] = index;
                changed = true;
            }
        }
    });
    return changed;
}

void ColourStore::moveGap(int position)
{
    if (position < gapStart_) {
        const int n = gapStart_ - position;
        std::memmove(data_.data() + gapEnd_ - n, data_.data() + position, size_t(n));
        gapStart_ -= n;
        gapEnd_ -= n;
    } else if (position > gapStart_) {
        const int n = position - gapStart_;
        std::memmove(data_.data() + gapStart_, data_.data() + gapEnd_, size_t(n));
        gapStart_ += n;
        gapEnd_ += n;
    }
}

void ColourStore::grow(int needed)
{
    const int tail = int(data_.size()) - gapEnd_;
    const int newGap = needed + std::max(kSpare, size() / 4);
    std::vector<quint8> bigger(size_t(gapStart_ + newGap + tail), 0);
    std::memcpy(bigger.data(), data_.data(), size_t(gapStart_));
    std::memcpy(bigger.data() + gapStart_ + newGap, data_.data() + gapEnd_, size_t(tail));
    data_.swap(bigger);
    gapEnd_ = gapStart_ + newGap;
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
