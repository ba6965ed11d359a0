#pragma once
// The word scan of keyword colouring and the keyword test. Needs no widget.
//
// A word is a run of ASCII letters. It is a keyword when it equals, without regard to case, an
// entry of the keyword list from index 1 on (index 0 is never compared). An edit recolours the
// area around it: the edited stretch widened both ways to the nearest delimiter. Within the area
// every character that is not a letter ends a word; digits and characters beyond ASCII end a
// word without being delimiters, so the area runs on through them.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <memory>

// The keyword entries and the test of a word against them.
class KeywordList {
public:
    KeywordList();   // one empty entry, at index 0
    ~KeywordList();
    KeywordList(const KeywordList&) = delete;
    KeywordList& operator=(const KeywordList&) = delete;

    const QStringList& entries() const { return entries_; }
    void add(const QString& word);
    void clear();   // no entry left, not even an empty one

    // Whether any text equals an entry from index 1 on.
    bool contains(const QString& word) const;
    // The same for a word of letters only (A-Z, a-z), without comparing entry by entry.
    bool containsLetters(QStringView word) const;

private:
    struct Lookup;
    void rebuildLookup() const;

    QStringList entries_{QString()};
    mutable std::unique_ptr<Lookup> lookup_;   // entries by their case-folded text, built when needed
};

namespace WordScan {

// A-Z, a-z.
constexpr bool isLetter(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Codes 0-47, 58-64, 91-96 and 123-126.
constexpr bool isDelimiter(char16_t u)
{
    return u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

// The same for the first character of a text; a missing character is a delimiter.
bool isLetter(QStringView c);
bool isDelimiter(QStringView c);

// A paragraph break of a text field is a line end, and line ends are delimiters.
constexpr bool endsArea(char16_t u)
{
    return u == u'\u2029' || isDelimiter(u);
}

// The positions [from, to) of a text; empty when to <= from.
struct Area {
    int from = 0;
    int to = 0;
};

// The area an edit of [start, start + length) recolours in a text of `textLength` characters,
// `charAt(position)` giving the UTF-16 unit at a position inside it: the start walks back and the
// end walks on to the nearest delimiter (or the text's edge), and the two are kept within the
// text. An edit lying outside the text gives an empty area.
template <class CharAt>
Area areaAround(int start, int length, int textLength, CharAt&& charAt)
{
    const auto delimiterAt = [&](int position) {
        return position < 0 || position >= textLength || endsArea(charAt(position));
    };
    int from = start;
    while (from >= 1 && !delimiterAt(from - 1))
        --from;
    int to = start + length;
    while (to >= 0 && to < textLength && !delimiterAt(to))
        ++to;
    return {std::max(from, 0), std::min(to, textLength)};
}

// Calls f(from, to, keyword) for each word of an area's text, in order: [from, to) its positions
// in the text and `keyword` whether it is one. Characters outside the words are left to the caller.
template <class F>
void forEachWord(QStringView text, const KeywordList& keywords, F&& f)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || !isLetter(text.at(i).unicode())) {
            if (i > start)
                f(int(start), int(i), keywords.containsLetters(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
}

} // namespace WordScan
