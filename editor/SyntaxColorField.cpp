#include "SyntaxColorField.h"

#include "platform/Files.h"

#include <QKeyEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// A block whose layout carries colours (QTextBlock::userState); other blocks carry none.
constexpr int kColouredBlock = 1;
// Dirty stretches closer than this are given to the layout together.
constexpr int kDirtyJoin = 256;

bool letterUnit(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Paragraph breaks are the file's line ends, and line ends are delimiters.
bool delimiterUnit(char16_t u)
{
    if (u == QChar::ParagraphSeparator)
        return true;
    return u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

bool allLetters(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return letterUnit(c.unicode()); });
}

// The key as the window's KeyDown handler gets it: the typed text, or the character the
// platform gives the editing keys (arrows 28 to 31). Keys held with Command are commands, not
// typing, and so are keys that give no character.
QString keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab: return QString(QChar(9));
    case Qt::Key_Escape: return QString(QChar(27));
    default: break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    return event->text();
}

} // namespace

// One colour index per document position (index 0: drawn in the field's own text colour), in a
// gap buffer: edits near each other move little memory, whatever the length of the text.
class SyntaxColorField::Colours {
public:
    explicit Colours(int size) { reset(size); }

    int size() const { return int(data_.size()) - gap(); }

    void reset(int size)
    {
        data_.assign(size_t(size) + kSpare, 0);
        gapStart_ = size;
        gapEnd_ = size + kSpare;
    }

    quint8 at(int i) const { return data_[size_t(i < gapStart_ ? i : i + gap())]; }

    // Removes `removed` positions at from and puts `added` uncoloured positions in their place.
    void replace(int from, int removed, int added)
    {
        moveGap(from);
        gapEnd_ += removed;
        if (gap() < added)
            grow(added);
        std::memset(data_.data() + gapStart_, 0, size_t(added));
        gapStart_ += added;
    }

    // Gives [from, to) the index; answers whether any position changed.
    bool fill(int from, int to, quint8 index)
    {
        bool changed = false;
        forEachSegment(from, to, [&](quint8* p, int, int n) {
            for (int i = 0; i < n; ++i) {
                if (p[i] != index) {
                    p[i] = index;
                    changed = true;
                }
            }
        });
        return changed;
    }

    // Calls f(start, end, index) for each run of one index other than 0 within [from, to).
    template <class F>
    void runs(int from, int to, F&& f) const
    {
        int runStart = -1;
        quint8 runIndex = 0;
        forEachSegment(from, to, [&](const quint8* p, int position, int n) {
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

private:
    static constexpr int kSpare = 4096;

    int gap() const { return gapEnd_ - gapStart_; }

    template <class F>
    void forEachSegment(int from, int to, F&& f)
    {
        if (from < gapStart_)
            f(data_.data() + from, from, std::min(to, gapStart_) - from);
        if (to > gapStart_) {
            const int begin = std::max(from, gapStart_);
            f(data_.data() + begin + gap(), begin, to - begin);
        }
    }
    template <class F>
    void forEachSegment(int from, int to, F&& f) const
    {
        if (from < gapStart_)
            f(data_.data() + from, from, std::min(to, gapStart_) - from);
        if (to > gapStart_) {
            const int begin = std::max(from, gapStart_);
            f(data_.data() + begin + gap(), begin, to - begin);
        }
    }

    void moveGap(int position)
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

    void grow(int needed)
    {
        const int tail = int(data_.size()) - gapEnd_;
        const int newGap = needed + std::max(kSpare, size() / 4);
        std::vector<quint8> bigger(size_t(gapStart_ + newGap + tail), 0);
        std::memcpy(bigger.data(), data_.data(), size_t(gapStart_));
        std::memcpy(bigger.data() + gapStart_ + newGap, data_.data() + gapEnd_, size_t(tail));
        data_.swap(bigger);
        gapEnd_ = gapStart_ + newGap;
    }

    std::vector<quint8> data_;
    int gapStart_ = 0;
    int gapEnd_ = 0;
};

// The keyword entries from index 1 on, by their case-folded text. Only runs of letters are ever
// looked up here; entries that fold to anything else are compared one by one in isKeyword.
struct SyntaxColorField::Lookup {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> words;
    bool emptyEntry = false;
    int longest = 0;
};

// Colourings inside a batch are given to the layout once, when the outermost batch ends.
class SyntaxColorField::Batch {
public:
    explicit Batch(SyntaxColorField* field) : field_(field) { ++field_->batchDepth_; }
    ~Batch() { field_->endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    SyntaxColorField* field_;
};

SyntaxColorField::SyntaxColorField(QWidget* parent)
    : QPlainTextEdit(parent), colours_(std::make_unique<Colours>(1))
{
    baseTextColor_ = QColor(0, 0, 0);
    applied_.append(baseTextColor_);
    formats_.append(QTextCharFormat());
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, baseTextColor_);
        p.setColor(group, QPalette::Base, QColor(255, 255, 255));
    }
    setPalette(p);
    colours_->reset(document()->characterCount());
    QFont unshaped = font();
    unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    setFont(unshaped);

    connect(document(), &QTextDocument::contentsChange, this, &SyntaxColorField::documentContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SyntaxColorField::selectionMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, &SyntaxColorField::selectionMoved);
    Event_Open();
}

SyntaxColorField::~SyntaxColorField() = default;

// --- events ---

void SyntaxColorField::Event_Open()
{
    keywordColor_ = QColor(0, 0, 255);
    commentColor_ = QColor(127, 0, 0);
    stringColor_ = QColor(127, 127, 127);
    normalTextColor_ = QColor(0, 0, 0);
    keywordIndex_ = colourIndex(keywordColor_);
    normalIndex_ = colourIndex(normalTextColor_);
    emit Open();
}

bool SyntaxColorField::Event_KeyDown(const QString& key)
{
    if (raiseKeyDown(key))
        return true;
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code < 28 || code > 31)
        changedByKeyDown = true;
    return false;
}

void SyntaxColorField::Event_SelChange()
{
    if (ignore)
        return;
    lastSelStart = currentSelStart;
    currentSelStart = textCursor().selectionStart();
    emit SelChange();
}

void SyntaxColorField::keyPressEvent(QKeyEvent* event)
{
    const QString key = keyText(event);
    if (!key.isEmpty() && Event_KeyDown(key)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Whatever font the field is given, text that needs no shaping is laid out without it: long
// lines of script lay out faster, and no script that needs shaping loses it.
void SyntaxColorField::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !(font().styleStrategy() & QFont::PreferNoShaping)) {
        QFont unshaped = font();
        unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
        setFont(unshaped);
    }
}

void SyntaxColorField::setKeyDownHandler(std::function<bool(const QString&)> handler)
{
    keyDownHandler_ = std::move(handler);
}

bool SyntaxColorField::raiseKeyDown(const QString& key)
{
    return keyDownHandler_ && keyDownHandler_(key);
}

// Qt reports a selection change after the text change of the same edit; the text change
// therefore finds the area of the edit in the range the document reports (what the edit put
// in), not in the recorded selection starts. The caret move that follows is then recorded as
// the edit's selection change.
void SyntaxColorField::selectionMoved()
{
    if (quietSelection_)
        return;
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (start == seenSelStart_ && end == seenSelEnd_)
        return;   // the same selection, reported by a second signal
    seenSelStart_ = start;
    seenSelEnd_ = end;
    Event_SelChange();
}

void SyntaxColorField::documentContentsChange(int from, int removed, int added)
{
    // `removed` is the document's own count, which may include its closing paragraph break.
    // The line ends first: the paragraph breaks that the change took away and put in. The text
    // before `from` is unchanged, and every break put in lies in [from, from + added).
    {
        QTextDocument* doc = document();
        const int blocks = doc->blockCount();
        const int count = doc->characterCount();
        // A typed key or a deletion within a line (nothing taken away, or nothing put in, and
        // as many paragraphs as before) changes no line end.
        const bool withinLines = blocks == knownBlocks_ && (added == 0 || knownChars_ == count - added);
        if (!ownEdits_ && !withinLines) {   // replaceRanges keeps the line ends itself
            const int last = count - 1;
            const int first = doc->findBlock(std::clamp(from, 0, last)).blockNumber();
            const int put = added <= 0 ? 0
                : doc->findBlock(std::clamp(from + added, 0, last)).blockNumber() - first;
            replaceLineEnds(first, knownBlocks_ - blocks + put, put);
        }
        knownBlocks_ = blocks;
        knownChars_ = count;
    }
    if (!ownEdits_ && !settingFileText_ && (added > 0 || removed > 0))
        emit userEdited();
    if (inContentsChange_)
        return;
    QScopedValueRollback<bool> inside(inContentsChange_, true);
    if (ownEdits_) {
        // replaceRanges has moved and coloured everything already.
        pushDirty();
        return;
    }
    Batch batch(this);
    const int count = document()->characterCount();
    const int size = colours_->size();
    const int gone = size - (count - added);
    if (from < 0 || added < 0 || gone < 0 || from + gone > size || from + added > count) {
        // A change that does not fit what the field knows: start again with every position new.
        colours_->reset(count);
        from = 0;
        added = count;
        addDirty(0, count);
    } else {
        colours_->replace(from, gone, added);
        shiftDirty(from, gone, added);
        addDirty(from, from + added + 1);
    }
    const QTextCursor cursor = textCursor();
    const int selStart = cursor.isNull() ? 0 : cursor.selectionStart();
    const int selLength = cursor.isNull() ? 0 : cursor.selectionEnd() - selStart;
    Event_TextChange(from, added, selStart, selLength);
}

// The colouring of a text change: `from` and `added` give what the edit put in, selStart and
// selLength the selection after it.
void SyntaxColorField::Event_TextChange(int from, int added, int selStart, int selLength)
{
    textLength = textLen();
    if (changedByKeyDown) {
        const int caret = selStart;
        if (delimiterAt(caret - 1)) {
            // The word just finished and the delimiter after it.
            int w = caret - 1;
            while (w >= 1 && letterAt(w - 1))
                --w;
            colorizeArea(w, caret - w);
        } else {
            colorizeArea(caret, 0);
        }
        changedByKeyDown = false;
    } else if (selLength == 0) {
        colorizeArea(from, added);
    } else {
        // `from` is where the edit began, the selection start before it.
        colorizeArea(selStart < from ? from + selLength : from, 0);
        colorizeArea(selStart, selLength);
    }
}

// --- keywords ---

void SyntaxColorField::addKeyword(const QString& word)
{
    keyword_.append(word);
    lookup_.reset();
}

void SyntaxColorField::ResetKeywords()
{
    keyword_.clear();
    lookup_.reset();
}

void SyntaxColorField::rebuildLookup() const
{
    lookup_ = std::make_unique<Lookup>();
    for (qsizetype i = 1; i < keyword_.size(); ++i) {
        const QString folded = keyword_.at(i).toCaseFolded();
        if (folded.isEmpty()) {
            lookup_->emptyEntry = true;
        } else if (allLetters(folded)) {
            lookup_->words.insert(folded.toLatin1().toStdString());
            lookup_->longest = std::max(lookup_->longest, int(folded.size()));
        }
    }
}

bool SyntaxColorField::isKeywordLetters(QStringView word) const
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

bool SyntaxColorField::isKeyword(const QString& word) const
{
    if (allLetters(word))
        return isKeywordLetters(word);
    for (qsizetype i = 1; i < keyword_.size(); ++i) {
        if (sameText(word, keyword_.at(i)))
            return true;
    }
    return false;
}

bool SyntaxColorField::isLetter(const QString& c)
{
    return !c.isEmpty() && letterUnit(c.at(0).unicode());
}

bool SyntaxColorField::isDelimiter(const QString& c)
{
    if (c.isEmpty())
        return true;
    const char16_t u = c.at(0).unicode();
    return u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

// --- colours ---

void SyntaxColorField::setStringColor(const QColor& color)
{
    stringColor_ = color;
}

void SyntaxColorField::setCommentColor(const QColor& color)
{
    commentColor_ = color;
}

void SyntaxColorField::setKeywordColor(const QColor& color)
{
    keywordColor_ = color;
    keywordIndex_ = colourIndex(color);
}

void SyntaxColorField::setNormalTextColor(const QColor& color)
{
    normalTextColor_ = color;
    normalIndex_ = colourIndex(color);
}

// Index 0 is the field's own text colour; every other colour applied gets an index of its own.
quint8 SyntaxColorField::colourIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    for (qsizetype i = 0; i < applied_.size(); ++i) {
        if (applied_.at(i).rgb() == rgb)
            return quint8(i);
    }
    if (applied_.size() >= 256)
        return 0;   // more colours than an index holds; never reached by the field's four
    applied_.append(QColor(rgb));
    QTextCharFormat format;
    format.setForeground(QColor(rgb));
    formats_.append(format);
    return quint8(applied_.size() - 1);
}

// --- colouring ---

int SyntaxColorField::textLen() const
{
    return document()->characterCount() - 1;
}

bool SyntaxColorField::delimiterAt(int position) const
{
    if (position < 0 || position >= textLen())
        return true;
    return delimiterUnit(document()->characterAt(position).unicode());
}

bool SyntaxColorField::letterAt(int position) const
{
    if (position < 0 || position >= textLen())
        return false;
    return letterUnit(document()->characterAt(position).unicode());
}

QString SyntaxColorField::textBetween(int from, int to) const
{
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void SyntaxColorField::colorizeArea(int start, int length)
{
    Batch batch(this);
    const int len = textLen();
    int a = start;
    while (a >= 1 && !delimiterAt(a - 1))
        --a;
    a = std::max(a, 0);
    int b = start + length;
    while (b >= 0 && b < len && !delimiterAt(b))
        ++b;
    b = std::min(b, len);
    if (b - a <= 0)
        return;

    // Every character that is not a letter ends a piece; the pieces are coloured, the
    // characters between them are not.
    const QString text = textBetween(a, b);
    const QStringView view(text);
    int pieceStart = 0;
    for (int i = 0; i < int(view.size()); ++i) {
        if (!letterUnit(view.at(i).unicode())) {
            colourPiece(a + pieceStart, view.mid(pieceStart, i - pieceStart));
            pieceStart = i + 1;
        }
    }
    colourPiece(a + pieceStart, view.mid(pieceStart));
}

void SyntaxColorField::colourPiece(int start, QStringView word)
{
    if (word.isEmpty())
        return;   // an empty piece: nothing to draw
    const quint8 index = isKeywordLetters(word) ? keywordIndex_ : normalIndex_;
    const int end = start + int(word.size());
    if (colours_->fill(start, end, index))
        addDirty(start, end);
}

void SyntaxColorField::colorizeWord(int start, int length)
{
    Batch batch(this);
    const int len = textLen();
    const int from = std::clamp(start, 0, len);
    const int to = std::clamp(start + length, from, len);
    if (to <= from)
        return;
    const QString word = textBetween(from, to);
    const quint8 index = isKeyword(word) ? keywordIndex_ : normalIndex_;
    if (colours_->fill(from, to, index))
        addDirty(from, to);
}

void SyntaxColorField::setSelection(int start, int length)
{
    const int len = textLen();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, len));
    cursor.setPosition(std::clamp(start + length, 0, len), QTextCursor::KeepAnchor);
    ignore = true;
    setTextCursor(cursor);
    ignore = false;
}

void SyntaxColorField::ColorizeAll()
{
    colorizeArea(0, textLen());
}

void SyntaxColorField::ColorizeFirstPage()
{
    const int len = textLen();
    colorizeArea(0, len > 2500 ? 2500 : len);
}

void SyntaxColorField::ColorizeSection(int start, int length)
{
    colorizeArea(start, length);
}

// --- giving the colours to the layout ---

void SyntaxColorField::addDirty(int from, int to)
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
void SyntaxColorField::shiftDirty(int from, int removed, int added)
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

void SyntaxColorField::endBatch()
{
    if (--batchDepth_ == 0)
        pushDirty();
}

void SyntaxColorField::pushDirty()
{
    if (dirty_.isEmpty())
        return;
    QList<std::pair<int, int>> spans;
    spans.swap(dirty_);
    std::sort(spans.begin(), spans.end());
    QTextDocument* doc = document();
    const int count = doc->characterCount();
    int i = 0;
    while (i < spans.size()) {
        int from = spans.at(i).first;
        int to = spans.at(i).second;
        for (++i; i < spans.size() && spans.at(i).first <= to; ++i)
            to = std::max(to, spans.at(i).second);
        from = std::clamp(from, 0, count - 1);
        to = std::clamp(to, from + 1, count);
        int markFrom = -1;
        int markTo = -1;
        for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            if (pushBlock(block)) {
                if (markFrom < 0)
                    markFrom = block.position();
                markTo = block.position() + block.length();
            }
        }
        if (markFrom >= 0)
            doc->markContentsDirty(markFrom, markTo - markFrom);
    }
}

// Gives one paragraph's layout the colours of its characters; answers whether it changed it.
bool SyntaxColorField::pushBlock(QTextBlock& block)
{
    const int position = block.position();
    const int length = block.length() - 1;
    QList<QTextLayout::FormatRange> ranges;
    colours_->runs(position, position + length, [&](int start, int end, quint8 index) {
        ranges.append({start - position, end - start, formats_.at(index)});
    });
    if (ranges.isEmpty() && block.userState() != kColouredBlock)
        return false;
    block.layout()->setFormats(ranges);
    block.setUserState(ranges.isEmpty() ? -1 : kColouredBlock);
    return true;
}

// --- the program's own replacements ---

void SyntaxColorField::replaceRanges(const QList<Replacement>& edits)
{
    if (edits.isEmpty())
        return;
    Batch batch(this);
    int caret = 0;
    int lastStart = 0;
    {
        QScopedValueRollback<bool> own(ownEdits_, true);
        QScopedValueRollback<bool> quiet(quietSelection_, true);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        for (const Replacement& edit : edits) {
            const int len = textLen();
            const int start = std::clamp(edit.start, 0, len);
            const int end = std::clamp(edit.start + edit.length, start, len);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            const int firstBlock = document()->findBlock(start).blockNumber();
            const int removedBreaks = document()->findBlock(end).blockNumber() - firstBlock;
            cursor.insertText(edit.text);
            const int added = int(edit.text.size());
            replaceLineEnds(firstBlock, removedBreaks,
                document()->findBlock(std::min(start + added, textLen())).blockNumber() - firstBlock);
            colours_->replace(start, end - start, added);
            shiftDirty(start, end - start, added);
            addDirty(start, start + added + 1);
            caret = start + added;
            lastStart = start;
            Event_TextChange(start, added, caret, 0);
        }
        cursor.endEditBlock();
        QTextCursor widgetCursor = textCursor();
        widgetCursor.setPosition(caret);
        setTextCursor(widgetCursor);
    }
    knownBlocks_ = document()->blockCount();
    knownChars_ = document()->characterCount();
    if (colours_->size() != document()->characterCount()) {
        colours_->reset(document()->characterCount());
        addDirty(0, document()->characterCount());
    }
    // The selection change of the last replacement: from the replaced text to the caret after it.
    seenSelStart_ = seenSelEnd_ = caret;
    if (!ignore) {
        lastSelStart = lastStart;
        currentSelStart = caret;
        emit SelChange();
    }
}

// --- text of a file ---

void SyntaxColorField::setFileText(const FileText& file)
{
    {
        QScopedValueRollback<bool> setting(settingFileText_, true);
        setPlainText(file.lines());
    }
    file_ = file;
    lineEnds_ = file.lineEnds();
    knownBlocks_ = document()->blockCount();
    knownChars_ = document()->characterCount();
    if (lineEnds_.size() != knownBlocks_ - 1)   // never, as long as widgets break lines alike
        replaceLineEnds(0, int(lineEnds_.size()), knownBlocks_ - 1);
    fileRevision_ = document()->revision();
}

void SyntaxColorField::setFileText(const QString& text)
{
    setFileText(FileText::fromText(text));
}

QString SyntaxColorField::Text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

FileText SyntaxColorField::fileText() const
{
    if (fileRevision_ >= 0 && document()->revision() == fileRevision_)
        return file_;
    return file_.edited(Text(), lineEnds_);
}

// The paragraph breaks first .. first + removed - 1 gave way to `added` new ones, which take the
// file's own line end. A change that does not fit the ends kept gives every break that end.
void SyntaxColorField::replaceLineEnds(int first, int removed, int added)
{
    const FileText::LineEnd typed = file_.typedLineEnd();
    if (first < 0 || removed < 0 || added < 0 || first + removed > lineEnds_.size()) {
        lineEnds_ = FileText::LineEnds(std::max(document()->blockCount() - 1, 0), typed);
        return;
    }
    if (removed == 0 && added == 0)
        return;
    lineEnds_.remove(first, removed);
    lineEnds_.insert(first, added, typed);
}
