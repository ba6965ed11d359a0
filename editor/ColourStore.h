#pragma once
// The colours of a text, kept beside it: one colour index per position, moved along with every
// edit, the colour and the drawing format of each index, and the stretches whose colours changed
// since they were last drawn. Needs no widget.
//
// Index 0 is the text's own colour (drawn with no format); every other colour given gets an index
// of its own. New positions take index 0, so new text never takes over the colour of the text it
// replaces.
//
// The indexes are held in a gap buffer: edits near each other move little memory, whatever the
// length of the text.
#include "GapBuffer.h"

#include <QColor>
#include <QList>
#include <QTextCharFormat>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <utility>

class ColourStore {
public:
    // A stretch [from, to) of positions.
    using Stretch = std::pair<int, int>;

    // `size` positions of index 0, which stands for `ownColour`.
    ColourStore(int size, const QColor& ownColour);

    int size() const { return indexes_.size(); }
    quint8 at(int position) const { return indexes_.at(position); }

    // The index of a colour, given a new one when it has none (0 once 256 colours are taken).
    quint8 indexOf(const QColor& color);
    const QColor& colour(quint8 index) const { return colours_.at(index); }
    const QTextCharFormat& format(quint8 index) const { return formats_.at(index); }

    // `size` positions of index 0, every one of them to be drawn again.
    void reset(int size);
    // An edit of the text: `removed` positions at from gave way to `added` new ones of index 0.
    // The stretches noted so far move with it, and the new positions are to be drawn.
    void edit(int from, int removed, int added);
    // Gives [from, to) the index, noting it to be drawn when any position changed.
    void paint(int from, int to, quint8 index);

    // Notes [from, to) to be drawn (at least one position). Stretches closer than a few hundred
    // positions are noted as one.
    void noteDirty(int from, int to);
    bool hasDirty() const { return !dirty_.isEmpty(); }
    // The stretches noted since the last call, in order, overlapping ones joined.
    QList<Stretch> takeDirty();

    // Calls f(start, end, index) for each run of one index other than 0 within [from, to).
    template <class F>
    void runs(int from, int to, F&& f) const;

private:
    bool fill(int from, int to, quint8 index);
    void shiftDirty(int from, int removed, int added);

    GapBuffer<quint8> indexes_;
    QList<QColor> colours_;           // the colour of each index
    QList<QTextCharFormat> formats_;  // the format drawing each index
    QList<Stretch> dirty_;            // stretches whose colours are still to be drawn
};

template <class F>
void ColourStore::runs(int from, int to, F&& f) const
{
    int runStart = -1;
    quint8 runIndex = 0;
    indexes_.forEachSegment(from, to, [&](const quint8* p, int position, int n) {
        int i = 0;
        while (i < n) {
            if (runIndex == 0) {
                while (i + 8 <= n) {
                    std::uint64_t word;
                    std::memcpy(&word, p + i, 8);
                    if (word != 0)
                        break;
                    i += 8;
                }
                while (i < n && p[i] == 0)
                    ++i;
                if (i >= n)
                    break;
                runStart = position + i;
                runIndex = p[i++];
            } else {
                while (i < n && p[i] == runIndex)
                    ++i;
                if (i >= n)
                    break;
                f(runStart, position + i, runIndex);
                runIndex = 0;
            }
        }
    });
    if (runIndex != 0)
        f(runStart, to, runIndex);
}
