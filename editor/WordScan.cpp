// The keyword list and its test, and the character classes of the word scan.
#include "WordScan.h"

#include "platform/Files.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace {

bool allLetters(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return WordScan::isLetter(c.unicode()); });
}

} // namespace

// The keyword entries from index 1 on, by their case-folded text. Only words of letters are ever
// looked up here; entries that fold to anything else are compared one by one in contains().
struct KeywordList::Lookup {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> words;
    bool emptyEntry = false;
    int longest = 0;
};

KeywordList::KeywordList() = default;
KeywordList::~KeywordList() = default;

void KeywordList::add(const QString& word)
{
    entries_.append(word);
    lookup_.reset();
}

void KeywordList::clear()
{
    entries_.clear();
    lookup_.reset();
}

void KeywordList::rebuildLookup() const
{
    lookup_ = std::make_unique<Lookup>();
    for (qsizetype i = 1; i < entries_.size(); ++i) {
        const QString folded = entries_.at(i).toCaseFolded();
        if (folded.isEmpty()) {
            lookup_->emptyEntry = true;
        } else if (allLetters(folded)) {
            lookup_->words.insert(folded.toLatin1().toStdString());
            lookup_->longest = std::max(lookup_->longest, int(folded.size()));
        }
    }
}

bool KeywordList::containsLetters(QStringView word) const
{
    if (!lookup_)
        rebuildLookup();
    if (word.isEmpty())
        return lookup_->emptyEntry;
    if (word.size() > lookup_->longest)
        return false;
    std::string folded(size_t(word.size()), '\0');   // short words stay in the string itself
    for (qsizetype i = 0; i < word.size(); ++i)
        folded[size_t(i)] = char(word.at(i).unicode() | 0x20);
    return lookup_->words.find(std::string_view(folded)) != lookup_->words.end();
}

bool KeywordList::contains(const QString& word) const
{
    if (allLetters(word))
        return containsLetters(word);
    for (qsizetype i = 1; i < entries_.size(); ++i) {
        if (sameText(word, entries_.at(i)))
            return true;
    }
    return false;
}

namespace WordScan {

bool isLetter(QStringView c)
{
    return !c.isEmpty() && isLetter(c.at(0).unicode());
}

bool isDelimiter(QStringView c)
{
    return c.isEmpty() || isDelimiter(c.at(0).unicode());
}

} // namespace WordScan
