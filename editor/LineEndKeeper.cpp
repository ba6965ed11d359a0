#include "LineEndKeeper.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using LineEnds = FileText::LineEnds;

int breaksIn(QStringView text)
{
    return int(text.count(u'\n'));
}

// ends[first, first + count) replaced by `put`.
void splice(LineEnds& ends, qsizetype first, qsizetype count, const LineEnds& put)
{
    const qsizetype common = std::min(count, put.size());
    std::copy_n(put.cbegin(), common, ends.begin() + first);
    if (count > common) {
        ends.remove(first + common, count - common);
    } else if (put.size() > common) {
        ends.insert(first + common, put.size() - common, FileText::LineEnd{});
        std::copy(put.cbegin() + common, put.cend(), ends.begin() + first + common);
    }
}

// What really differs between the texts of a change's range before and after it: from `at` on,
// `removed` characters of the one gave way to `put` characters of the other.
struct Difference {
    int at = 0;
    int removed = 0;
    int put = 0;
};

// caret: the caret after the change, counted from the range's start. When the one text is the
// other with a stretch more, the stretch may fit several places (a line put in next to one like
// it): it is placed so that the caret stands after it (text put in) or where it was (text taken).
Difference differenceOf(QStringView before, QStringView after, int caret)
{
    const int o = int(before.size());
    const int n = int(after.size());
    const int shorter = std::min(o, n);
    int head = 0;   // the same at the start
    while (head < shorter && before[head] == after[head])
        ++head;
    int tail = 0;   // the same at the end
    while (tail < shorter && before[o - 1 - tail] == after[n - 1 - tail])
        ++tail;
    if (head + tail < shorter)
        return {head, o - head - tail, n - head - tail};
    // Every place from shorter - tail to head fits.
    const int grown = n - o;
    const int at = std::clamp(grown >= 0 ? caret - grown : caret, shorter - tail, head);
    return grown >= 0 ? Difference{at, 0, grown} : Difference{at, -grown, 0};
}

} // namespace

void LineEndKeeper::reset(const QString& text, const LineEnds& ends, LineEnd typed)
{
    const int n = int(text.size());
    text_.assign(n, 0);
    text_.forEachSegment(0, n, [&](char16_t* p, int position, int count) {
        std::memcpy(p, text.utf16() + position, sizeof(char16_t) * size_t(count));
    });
    typed_ = typed;
    ends_ = ends;
    ends_.resize(breaksIn(text), typed);
    forgetHistory();
    level_ = 0;
}

bool LineEndKeeper::fits(const Change& change) const
{
    return change.from >= 0 && change.removed >= 0 && change.from <= size() - change.removed;
}

void LineEndKeeper::edit(const Change& change, int caret)
{
    const QString before = textOf(change.from, change.from + change.removed);
    const Difference d = differenceOf(before, change.put, caret - change.from);
    const int first = breaksBefore(change) + breaksIn(QStringView(before).left(d.at));
    const int taken = breaksIn(QStringView(before).mid(d.at, d.removed));
    const QStringView put = QStringView(change.put).mid(d.at, d.put);
    const bool fitting = replaceEnds(first, taken, LineEnds(breaksIn(put), typed_));
    replaceText(change.from + d.at, d.removed, put);
    if (!fitting) {
        // The caller counted the breaks before the change wrongly: every break takes the typed end.
        ends_ = LineEnds(breaksIn(text()), typed_);
        forgetHistory();
    }
}

bool LineEndKeeper::move(const Change& change, int takenFrom, int takenTo, int caret)
{
    const int putLength = int(change.put.size()) - change.removed + (takenTo - takenFrom);
    const int putStart = caret - putLength;   // in the text after the change
    if (!fits(change) || takenFrom < change.from || takenTo > change.from + change.removed || takenFrom >= takenTo
        || putLength < 0 || putStart < change.from || caret > change.from + change.put.size())
        return false;
    const QString before = textOf(change.from, change.from + change.removed);
    const QStringView moved = QStringView(before).mid(takenFrom - change.from, takenTo - takenFrom);
    const int putAt = putStart - change.from;   // in the change's range
    const QStringView put = QStringView(change.put).mid(putAt, putLength);
    // Around the text put in stands the text before, without the text taken.
    const QString rest = before.left(takenFrom - change.from) + before.mid(takenTo - change.from);
    if (QStringView(change.put).left(putAt) != QStringView(rest).left(putAt)
        || QStringView(change.put).mid(putAt + putLength) != QStringView(rest).mid(putAt))
        return false;

    // The ends of the breaks within the change's range.
    const int breaks = breaksBefore(change);
    if (breaks + breaksIn(before) > ends_.size())
        return false;
    const LineEnds old = ends_.mid(breaks, breaksIn(before));
    LineEnds ends = old;
    const int takenFirst = breaksIn(QStringView(before).left(takenFrom - change.from));
    const LineEnds taken = ends.mid(takenFirst, breaksIn(moved));
    ends.remove(takenFirst, taken.size());
    // The moved text's breaks go with it; a break that was not one of them (the text put in is
    // not quite the text taken) takes the typed end.
    const bool alike = put.size() == moved.size();
    LineEnds putEnds;
    qsizetype next = 0;   // the next break of the moved text
    for (qsizetype k = 0; k < put.size(); ++k) {
        const bool movedBreak = alike && moved.at(k) == u'\n';
        if (put.at(k) == u'\n')
            putEnds.append(movedBreak ? taken.at(next) : typed_);
        next += movedBreak ? 1 : 0;
    }
    if (ends.size() + putEnds.size() != breaksIn(change.put))
        return false;
    splice(ends, breaksIn(QStringView(change.put).left(putAt)), 0, putEnds);

    // Kept as one change, from the first break whose end differs to the last.
    qsizetype head = 0;
    while (head < ends.size() && head < old.size() && ends.at(head) == old.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < ends.size() - head && tail < old.size() - head
           && ends.at(ends.size() - 1 - tail) == old.at(old.size() - 1 - tail))
        ++tail;
    replaceEnds(breaks + int(head), int(old.size() - head - tail), ends.mid(head, ends.size() - head - tail));
    replaceText(change.from, change.removed, change.put);
    return true;
}

void LineEndKeeper::keep(int level, bool redoAvailable)
{
    if (redoAvailable && level == level_) {
        // No edit cut the widget's history (a change of formats only): what can be redone stays.
        // Ends changed all the same do not fit it any more.
        if (!pending_.isEmpty())
            forgetHistory();
        return;
    }
    if (level < level_) {
        history_.clear();   // the widget's history was cleared
    } else {
        // What could be redone before this edit is gone, as the widget's redo steps are.
        const auto byLevel = [](int l, const EndsChange& change) { return l < change.level; };
        history_.erase(std::upper_bound(history_.begin(), history_.end(), level_, byLevel), history_.end());
    }
    if (level > 0) {   // without an undo history there is nothing to keep them for
        for (EndsChange& change : pending_) {
            change.level = level;
            history_.append(std::move(change));
        }
    }
    pending_.clear();
    level_ = level;
}

// An undo (to a level below the last) takes back the kept changes of the levels it passes, the
// newest first; a redo makes them again, the oldest first.
bool LineEndKeeper::travel(const Change& change, int level, int caret)
{
    const bool back = level < level_;
    const auto byLevel = [](int l, const EndsChange& kept) { return l < kept.level; };
    const auto begin = std::upper_bound(history_.cbegin(), history_.cend(), std::min(level, level_), byLevel);
    const auto end = std::upper_bound(begin, history_.cend(), std::max(level, level_), byLevel);
    const QString before = textOf(change.from, change.from + change.removed);
    const qsizetype breaksAfter = ends_.size() - breaksIn(before) + breaksIn(change.put);
    bool fitting = true;
    LineEnds ends = ends_;
    for (qsizetype k = 0; fitting && k < end - begin; ++k) {
        const EndsChange& kept = back ? *(end - 1 - k) : *(begin + k);
        const LineEnds& taken = back ? kept.after : kept.before;
        const LineEnds& put = back ? kept.before : kept.after;
        fitting = kept.first + taken.size() <= ends.size()
            && std::equal(taken.cbegin(), taken.cend(), ends.cbegin() + kept.first);
        if (fitting)
            splice(ends, kept.first, taken.size(), put);
    }
    if (!fitting || ends.size() != breaksAfter) {
        edit(change, caret);
        forgetHistory();
        level_ = level;
        return false;
    }
    ends_ = std::move(ends);
    replaceText(change.from, change.removed, change.put);
    level_ = level;
    return true;
}

void LineEndKeeper::forgetHistory()
{
    history_.clear();
    pending_.clear();
}

QString LineEndKeeper::textOf(int from, int to) const
{
    QString text(std::max(to - from, 0), Qt::Uninitialized);
    text_.forEachSegment(from, to, [&](const char16_t* p, int position, int count) {
        std::memcpy(reinterpret_cast<char16_t*>(text.data()) + (position - from), p, sizeof(char16_t) * size_t(count));
    });
    return text;
}

void LineEndKeeper::replaceText(int from, int removed, QStringView put)
{
    char16_t* to = text_.replace(from, removed, int(put.size()));
    if (!put.isEmpty())
        std::memcpy(to, put.utf16(), sizeof(char16_t) * size_t(put.size()));
}

int LineEndKeeper::breaksBefore(const Change& change) const
{
    return change.firstBreak >= 0 ? change.firstBreak : breaksIn(textOf(0, change.from));
}

// The breaks first .. first + removed - 1 gave way to those of `put`; answers false, changing
// nothing, when there are no such breaks.
bool LineEndKeeper::replaceEnds(int first, int removed, const LineEnds& put)
{
    if (first < 0 || first + removed > ends_.size())
        return false;
    if (removed == 0 && put.isEmpty())
        return true;
    pending_.append({0, first, ends_.mid(first, removed), put});
    splice(ends_, first, removed, put);
    return true;
}
