#pragma once
// The end of each line of a text, kept beside the text while an editor changes it. Needs no widget.
//
// A text widget holds one paragraph break for every line end, whatever it was (CR, LF, CRLF, ...),
// and reports each change of its text as a range: from a place on, so many characters taken away
// and so many put in. The keeper holds the end of each break and follows every change:
//
// - Edits. The range a widget reports is often wider than the edit (an input method's commit is
//   reported as its whole paragraph taken away and put back, break included; a paste at the start
//   of the text as the first paragraph). So what an edit took away and put in is decided from the
//   text itself: the keeper holds a copy of it, and trims the range to what really differs. Where
//   the difference fits several places (a line put in next to one just like it), it lies where it
//   ends at the caret. A break taken away loses its end, a break put in takes the typed end (the
//   text's own), and every other break keeps its end.
// - Text moved within the text (a drag): the breaks of the moved text go along with it, the
//   breaks it passes keep theirs.
// - Undo and redo. The ends each edit changed are kept with the undo level the edit leads to; an
//   undo or a redo puts back exactly the ends of the levels it passes. (A widget reports the undo
//   of an edit made of many parts, a Replace All, as one change spanning them all, in which every
//   break would look new.)
//
// The copy of the text is one UTF-16 code unit per position, kept in a gap buffer: two bytes per
// character and a little room, and an edit near the last one moves little memory.
#include "FileText.h"
#include "GapBuffer.h"

#include <QList>
#include <QString>

class LineEndKeeper {
public:
    using LineEnd = FileText::LineEnd;
    using LineEnds = FileText::LineEnds;

    // A change as the widget reports it.
    struct Change {
        int from = 0;         // where it begins, in the text before it and after it alike
        int removed = 0;      // how many characters of the text before it took away from `from` on
        QString put;          // what stands in their place now, each paragraph break a "\n"
        int firstBreak = -1;  // the breaks before `from` (the paragraph `from` lies in); -1: counted here
    };

    LineEndKeeper() = default;

    // A new text, each paragraph break a "\n", with one end for each break (a missing one takes
    // `typed`, one too many is dropped), and no history.
    void reset(const QString& text, const LineEnds& ends, LineEnd typed);

    int size() const { return text_.size(); }
    QString text() const { return textOf(0, size()); }
    const LineEnds& ends() const { return ends_; }
    LineEnd typedEnd() const { return typed_; }
    int level() const { return level_; }   // the undo level the ends stand at

    // Whether the change fits the text held (the widget and the keeper agree on the text before it).
    bool fits(const Change& change) const;

    // The changes below must fit.
    // An edit. caret: the caret after it, which places a change that fits several places.
    void edit(const Change& change, int caret);
    // The text [takenFrom, takenTo) of the text before the change taken away and put in again so
    // that it ends at the caret, in one change. Answers false, changing nothing, when the change
    // is not such a move.
    bool move(const Change& change, int takenFrom, int takenTo, int caret);
    // The edits since the last call lead to the undo level `level`; redoAvailable: whether the
    // widget still has a step to redo (then no edit cut its history).
    void keep(int level, bool redoAvailable);
    // An undo or a redo to `level`. When the ends kept for the levels it passes do not fit the
    // ends held, the change is taken as an edit, the history is forgotten, and the answer is false.
    bool travel(const Change& change, int level, int caret);
    void forgetHistory();

private:
    // A change of the ends: from break `first` on, `before` gave way to `after`.
    struct EndsChange {
        int level = 0;       // the undo level after the edit that made it
        int first = 0;
        LineEnds before;
        LineEnds after;
    };

    QString textOf(int from, int to) const;
    int breaksBefore(const Change& change) const;
    void replaceText(int from, int removed, QStringView put);
    bool replaceEnds(int first, int removed, const LineEnds& put);

    GapBuffer<char16_t> text_;
    LineEnds ends_;
    LineEnd typed_ = LineEnd::LF;
    int level_ = 0;
    QList<EndsChange> history_;   // in order of level; those above level_ can be redone
    QList<EndsChange> pending_;   // the edits since the last keep, their level not yet known
};
