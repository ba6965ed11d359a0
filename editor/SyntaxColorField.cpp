#include "SyntaxColorField.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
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
        movedText_ = MovedText{selection.selectionStart(), selection.selectionEnd()};
    QPlainTextEdit::dropEvent(event);
    movedText_.reset();
}

// What a copy, a cut or a drag of the field's text carries: its characters as they are, each
// paragraph break a "\n". (Qt's own plain text of a selection turns a no-break space into a
// blank and a line separator into a line break.)
QMimeData* SyntaxColorField::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(plainBetween(selection.selectionStart(), selection.selectionEnd()));
    return data;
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

QString SyntaxColorField::plainBetween(int from, int to) const
{
    QString text = textBetween(from, to);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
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
        int shift = 0;   // how far the replacements so far have moved the rest of the text
        for (const Replacement& edit : edits) {
            const int len = textLen();
            const int start = std::clamp(edit.start + shift, 0, len);
            const int end = std::clamp(edit.start + edit.length + shift, start, len);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            LineEndKeeper::Change change{start, end - start, {}, document()->findBlock(start).blockNumber()};
            cursor.insertText(edit.text);
            // What the document holds of the replacement: each of its line breaks is one
            // paragraph break, "\r\n" as well.
            const int added = textLen() - (len - (end - start));
            change.put = plainBetween(start, start + added);
            keeper_.edit(change, start + added);
            colours_.edit(start, end - start, added);
            shift += added - (end - start);
            caret = start + added;
            lastStart = start;
            Event_TextChange(start, added, caret, 0);
        }
        cursor.endEditBlock();
        keeper_.keep(document()->availableUndoSteps(), document()->isRedoAvailable());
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
    // A new text starts a new history: the document has none to undo.
    keeper_.reset(Text(), file.lineEnds(), file.typedLineEnd());
    noteDocument();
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
    return file_.edited(Text(), keeper_.ends());
}

// The line ends after a change of the document's text. An undo or a redo puts back the ends of
// the levels it passes; any other change is an edit, or the field's own text moved by a drop.
// (The program's own replacements hand the keeper each part themselves.)
void SyntaxColorField::followLineEnds(int from, int added)
{
    const QTextDocument* doc = document();
    const int level = doc->availableUndoSteps();
    const bool redoAvailable = doc->isRedoAvailable();
    const bool levelAdded = std::exchange(levelAdded_, false);
    if (!ownEdits_ && !settingFileText_) {
        const LineEndKeeper::Change change = changeOf(from, added);
        const int caret = textCursor().position();
        // An undo or a redo moves along the document's history and adds no step to it: an undo
        // leaves a step to redo, a redo takes one that was there. (An edit that adds no step
        // joins the last one and stays at its level.)
        const bool travelled = !levelAdded
            && ((level < keeper_.level() && redoAvailable) || (level > keeper_.level() && redoAvailable_));
        if (travelled) {
            keeper_.travel(change, level, caret);
        } else {
            if (!movedText_ || !keeper_.move(change, movedText_->from, movedText_->to, caret))
                keeper_.edit(change, caret);
            keeper_.keep(level, redoAvailable);
        }
    }
    movedText_.reset();   // the drop's one change is over
    noteDocument();
}

// The change the document reports, as the line end keeper takes it. The document may count its
// closing paragraph break in what it reports; what the change took away is the rest of the text
// the keeper holds. A report that does not fit it (never seen) is taken as a change of the whole
// text.
LineEndKeeper::Change SyntaxColorField::changeOf(int from, int added) const
{
    const int length = textLen();
    LineEndKeeper::Change change;
    change.from = std::clamp(from, 0, length);
    const int to = std::clamp(from + added, change.from, length);
    change.removed = keeper_.size() - (length - (to - change.from));
    if (from != change.from || !keeper_.fits(change))
        return {0, keeper_.size(), Text(), 0};
    change.put = plainBetween(change.from, to);
    change.firstBreak = document()->findBlock(change.from).blockNumber();
    return change;
}

// The document as the next text change finds it before it.
void SyntaxColorField::noteDocument()
{
    redoAvailable_ = document()->isRedoAvailable();
    levelAdded_ = false;
}
