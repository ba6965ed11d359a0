#include "SyntaxColorField.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace {

// A block whose layout carries colours (QTextBlock::userState); other blocks carry none.
constexpr int kColouredBlock = 1;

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

// ends[first, first + count) replaced by `put`.
void splice(FileText::LineEnds& ends, qsizetype first, qsizetype count, const FileText::LineEnds& put)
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

} // namespace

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
    : QPlainTextEdit(parent), colours_(document()->characterCount(), baseTextColor_)
{
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, baseTextColor_);
        p.setColor(group, QPalette::Base, QColor(255, 255, 255));
    }
    setPalette(p);
    QFont unshaped = font();
    unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    setFont(unshaped);

    connect(document(), &QTextDocument::contentsChange, this, &SyntaxColorField::documentContentsChange);
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { levelAdded_ = true; });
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
    keywordIndex_ = colours_.indexOf(keywordColor_);
    normalIndex_ = colours_.indexOf(normalTextColor_);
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

// A drop of the field's own text as a move: Qt takes the selection away and puts the text in at
// the drop point in one edit block, which the document reports as one change.
void SyntaxColorField::dropEvent(QDropEvent* event)
{
    const QTextCursor selection = textCursor();
    if (event->source() == viewport() && event->dropAction() == Qt::MoveAction && selection.hasSelection())
        movedText_ = MovedText{document()->findBlock(selection.selectionStart()).blockNumber(), selection.selectedText()};
    QPlainTextEdit::dropEvent(event);
    movedText_.reset();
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
    followLineEnds(from, added);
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
    const int size = colours_.size();
    const int gone = size - (count - added);
    if (from < 0 || added < 0 || gone < 0 || from + gone > size || from + added > count) {
        // A change that does not fit what the field knows: start again with every position new.
        colours_.reset(count);
        from = 0;
        added = count;
    } else {
        colours_.edit(from, gone, added);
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
    keywords_.add(word);
}

void SyntaxColorField::ResetKeywords()
{
    keywords_.clear();
}

bool SyntaxColorField::isKeyword(const QString& word) const
{
    return keywords_.contains(word);
}

bool SyntaxColorField::isLetter(const QString& c)
{
    return WordScan::isLetter(c);
}

bool SyntaxColorField::isDelimiter(const QString& c)
{
    return WordScan::isDelimiter(c);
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
    keywordIndex_ = colours_.indexOf(color);
}

void SyntaxColorField::setNormalTextColor(const QColor& color)
{
    normalTextColor_ = color;
    normalIndex_ = colours_.indexOf(color);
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
    return WordScan::endsArea(document()->characterAt(position).unicode());
}

bool SyntaxColorField::letterAt(int position) const
{
    if (position < 0 || position >= textLen())
        return false;
    return WordScan::isLetter(document()->characterAt(position).unicode());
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
    const QTextDocument* doc = document();
    const WordScan::Area area = WordScan::areaAround(start, length, textLen(),
        [doc](int position) { return doc->characterAt(position).unicode(); });
    if (area.to <= area.from)
        return;
    const QString text = textBetween(area.from, area.to);
    WordScan::forEachWord(text, keywords_, [&](int from, int to, bool keyword) {
        colours_.paint(area.from + from, area.from + to, keyword ? keywordIndex_ : normalIndex_);
    });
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
    colours_.paint(from, to, keywords_.contains(word) ? keywordIndex_ : normalIndex_);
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

void SyntaxColorField::endBatch()
{
    if (--batchDepth_ == 0)
        pushDirty();
}

void SyntaxColorField::pushDirty()
{
    if (!colours_.hasDirty())
        return;
    const QList<ColourStore::Stretch> stretches = colours_.takeDirty();
    QTextDocument* doc = document();
    const int count = doc->characterCount();
    for (const auto& [stretchFrom, stretchTo] : stretches) {
        const int from = std::clamp(stretchFrom, 0, count - 1);
        const int to = std::clamp(stretchTo, from + 1, count);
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
    colours_.runs(position, position + length, [&](int start, int end, quint8 index) {
        ranges.append({start - position, end - start, colours_.format(index)});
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
            colours_.edit(start, end - start, added);
            caret = start + added;
            lastStart = start;
            Event_TextChange(start, added, caret, 0);
        }
        cursor.endEditBlock();
        if (!newLineEndChanges_.isEmpty())   // the document reported no change to take them
            keepLineEndChanges(document()->availableUndoSteps());
        QTextCursor widgetCursor = textCursor();
        widgetCursor.setPosition(caret);
        setTextCursor(widgetCursor);
    }
    noteDocument();
    if (colours_.size() != document()->characterCount())
        colours_.reset(document()->characterCount());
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
    noteDocument();
    if (lineEnds_.size() != knownBlocks_ - 1)   // never, as long as widgets break lines alike
        replaceLineEnds(0, int(lineEnds_.size()), knownBlocks_ - 1);
    // A new text starts a new history: the document has none to undo.
    forgetLineEndChanges();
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
    if (added < 0)
        replaceLineEnds(-1, removed, FileText::LineEnds());
    else
        replaceLineEnds(first, removed, FileText::LineEnds(added, file_.typedLineEnd()));
}

// The same, the new breaks with the ends given.
void SyntaxColorField::replaceLineEnds(int first, int removed, const FileText::LineEnds& put)
{
    if (first < 0 || removed < 0 || first + removed > lineEnds_.size()) {
        lineEnds_ = FileText::LineEnds(std::max(document()->blockCount() - 1, 0), file_.typedLineEnd());
        forgetLineEndChanges();
        return;
    }
    if (removed == 0 && put.isEmpty())
        return;
    newLineEndChanges_.append({0, first, lineEnds_.mid(first, removed), put});
    splice(lineEnds_, first, removed, put);
}

// The line ends after a change of the document's text. An undo or a redo puts back the ends of
// the levels it passes; any other change is an edit: a typed key or a deletion within a line
// changes no end, otherwise the breaks in the range the document reports give way to those it
// put in, with the typed end.
void SyntaxColorField::followLineEnds(int from, int added)
{
    QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    const int count = doc->characterCount();
    const int level = doc->availableUndoSteps();
    const bool redoAvailable = doc->isRedoAvailable();
    const bool levelAdded = std::exchange(levelAdded_, false);
    // An undo or a redo moves along the document's history and adds no step to it: an undo
    // leaves a step to redo, a redo takes one that was there. (An edit that adds no step joins
    // the last one and stays at its level.)
    const bool travelled = !levelAdded && !ownEdits_ && !settingFileText_
        && ((level < undoLevel_ && redoAvailable) || (level > undoLevel_ && redoAvailable_));
    if (!travelled || !travelLineEnds(level, blocks)) {
        // The text before `from` is unchanged, and every break put in lies in [from, from + added).
        const bool withinLines = blocks == knownBlocks_ && (added == 0 || knownChars_ == count - added);
        const bool sameLength = blocks == knownBlocks_ && count == knownChars_;
        if (movedText_ && moveLineEnds(blocks, count)) {
            // the breaks went along with the text
        } else if (!ownEdits_ && !withinLines && !(sameLength && !charactersChanged(from, added))) {
            // (replaceRanges keeps the line ends itself)
            const int last = count - 1;
            const int first = doc->findBlock(std::clamp(from, 0, last)).blockNumber();
            const int put = added <= 0 ? 0
                : doc->findBlock(std::clamp(from + added, 0, last)).blockNumber() - first;
            replaceLineEnds(first, knownBlocks_ - blocks + put, put);
        }
        if (travelled)
            forgetLineEndChanges();   // what was kept does not fit the document's history
        else
            keepLineEndChanges(level);
    }
    movedText_.reset();   // the drop's one change is over
    noteDocument();
}

// The document as the next text change finds it before it: its paragraphs, characters and
// place in its undo history.
void SyntaxColorField::noteDocument()
{
    const QTextDocument* doc = document();
    knownBlocks_ = doc->blockCount();
    knownChars_ = doc->characterCount();
    undoLevel_ = doc->availableUndoSteps();
    redoAvailable_ = doc->isRedoAvailable();
    levelAdded_ = false;
}

// The line ends after a drop has moved the field's own text (movedText_) to the caret, which ends
// the text put in: the breaks before both places and between them keep their ends, and those of
// the moved text go along with it. A break in the text put in that is not one of them takes the
// typed end (the text travels as plain text, in which a line separator is a line break). Answers
// false, changing nothing, when the change is not that move.
bool SyntaxColorField::moveLineEnds(int blocks, int count)
{
    const MovedText& moved = *movedText_;
    const int putEnd = textCursor().position();
    const int putStart = putEnd - (count - (knownChars_ - int(moved.text.size())));
    const int takenBreaks = int(moved.text.count(QChar::ParagraphSeparator));
    if (putStart < 0 || putStart > putEnd || putEnd >= count || moved.firstBreak < 0
        || moved.firstBreak + takenBreaks > lineEnds_.size())
        return false;
    FileText::LineEnds ends = lineEnds_;
    const FileText::LineEnds taken = ends.mid(moved.firstBreak, takenBreaks);
    ends.remove(moved.firstBreak, takenBreaks);

    const QString put = textBetween(putStart, putEnd);
    const bool alike = put.size() == moved.text.size();
    FileText::LineEnds putEnds;
    qsizetype next = 0;   // the next break of the moved text
    for (qsizetype k = 0; k < put.size(); ++k) {
        const bool movedBreak = alike && moved.text.at(k) == QChar::ParagraphSeparator;
        if (put.at(k) == QChar::ParagraphSeparator)
            putEnds.append(movedBreak ? taken.at(next) : file_.typedLineEnd());
        next += movedBreak ? 1 : 0;
    }
    const int putFirst = document()->findBlock(putStart).blockNumber();
    if (putFirst > ends.size() || ends.size() + putEnds.size() != blocks - 1)
        return false;
    splice(ends, putFirst, 0, putEnds);

    // Kept as one change, from the first break whose end differs to the last.
    qsizetype first = 0;
    while (first < ends.size() && first < lineEnds_.size() && ends.at(first) == lineEnds_.at(first))
        ++first;
    qsizetype same = 0;   // at the end
    while (same < ends.size() - first && same < lineEnds_.size() - first
           && ends.at(ends.size() - 1 - same) == lineEnds_.at(lineEnds_.size() - 1 - same))
        ++same;
    replaceLineEnds(int(first), int(lineEnds_.size() - first - same), ends.mid(first, ends.size() - first - same));
    return true;
}

// Whether an edit that kept the length of the text changed characters in [from, from + added),
// or only the formats there: Return in an empty paragraph first gives it a fresh format (a change
// of its own, and an undo step), which the document reports as that paragraph taken away and put
// in again. A paragraph whose characters an edit changed has the document's revision.
bool SyntaxColorField::charactersChanged(int from, int added) const
{
    const QTextDocument* doc = document();
    const int revision = doc->revision();
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= from + added;
         block = block.next()) {
        if (block.revision() == revision)
            return true;
    }
    return false;
}

// An undo (to a level below the last) takes back the kept changes of the levels it passes, the
// newest first; a redo makes them again, the oldest first. Answers false, and changes nothing,
// when they do not fit the ends held or the document's paragraphs.
bool SyntaxColorField::travelLineEnds(int toLevel, int blocks)
{
    const bool back = toLevel < undoLevel_;
    const auto byLevel = [](int level, const LineEndChange& change) { return level < change.level; };
    const auto begin = std::upper_bound(lineEndChanges_.cbegin(), lineEndChanges_.cend(),
                                        std::min(toLevel, undoLevel_), byLevel);
    const auto end = std::upper_bound(begin, lineEndChanges_.cend(), std::max(toLevel, undoLevel_), byLevel);
    if (begin == end)
        return lineEnds_.size() == blocks - 1;
    FileText::LineEnds ends = lineEnds_;
    for (qsizetype k = 0; k < end - begin; ++k) {
        const LineEndChange& change = back ? *(end - 1 - k) : *(begin + k);
        const FileText::LineEnds& taken = back ? change.after : change.before;
        const FileText::LineEnds& put = back ? change.before : change.after;
        if (change.first + taken.size() > ends.size()
            || !std::equal(taken.cbegin(), taken.cend(), ends.cbegin() + change.first))
            return false;
        splice(ends, change.first, taken.size(), put);
    }
    if (ends.size() != blocks - 1)
        return false;
    lineEnds_ = std::move(ends);
    return true;
}

// A new edit: its changes are kept at the level it leads to. What could be redone before it is
// gone, as the document's redo steps are; a level below the last means the document's history
// was cleared.
void SyntaxColorField::keepLineEndChanges(int level)
{
    if (level < undoLevel_) {
        lineEndChanges_.clear();
    } else {
        const auto byLevel = [](int l, const LineEndChange& change) { return l < change.level; };
        lineEndChanges_.erase(std::upper_bound(lineEndChanges_.begin(), lineEndChanges_.end(), undoLevel_, byLevel),
                              lineEndChanges_.end());
    }
    if (level > 0) {   // without an undo history there is nothing to keep them for
        for (LineEndChange& change : newLineEndChanges_) {
            change.level = level;
            lineEndChanges_.append(std::move(change));
        }
    }
    newLineEndChanges_.clear();
}

void SyntaxColorField::forgetLineEndChanges()
{
    lineEndChanges_.clear();
    newLineEndChanges_.clear();
}
