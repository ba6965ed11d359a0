#pragma once
// The editor's multi-line text field that colours keywords as the user types.
//
// A word is a run of ASCII letters; it takes the keyword colour when it equals an entry of the
// keyword list (index 1 onwards) and the normal colour otherwise. Each edit recolours only the
// delimiter-bounded stretch around it, so a key press costs the same whatever the length of the
// text.
//
// The colours are drawn over the text (each paragraph layout's formats) and never stored in the
// document: colouring does not move the caret or the selection, does not enter the undo history,
// does not mark the document modified and raises no change signal. The field keeps one colour
// per character beside the document and moves it along with every edit, so new text never takes
// over the colour of the text it replaces.
//
// The field is a plain text editor underneath: its layout keeps the cost of an edit independent
// of the length of the text, where a rich text editor lays out every paragraph after the edit.
//
// The field is an adapter: the word scan and the keyword test (WordScan.h) and the colours kept
// beside the text (ColourStore.h) are plain code; the field feeds them the document's edits and
// gives their colours to the paragraphs' layouts.
#include "ColourStore.h"
#include "FileText.h"
#include "LineEndKeeper.h"
#include "WordScan.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <optional>

class QDropEvent;
class QMimeData;
class QKeyEvent;
class QTextBlock;

class SyntaxColorField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SyntaxColorField(QWidget* parent = nullptr);
    ~SyntaxColorField() override;

    // --- properties ---
    bool changedByKeyDown = false;  // a key other than an arrow was pressed; the next text change was typed
    int currentSelStart = 0;        // selection start at the latest selection change the field did not cause
    int lastSelStart = 0;           // the value currentSelStart had before that change
    int textLength = 0;             // length of the text at the last text change
    bool ignore = false;            // true while setSelection moves the selection

    const QStringList& keyword() const { return keywords_.entries(); }
    QColor keywordColor() const { return keywordColor_; }
    QColor commentColor() const { return commentColor_; }
    QColor stringColor() const { return stringColor_; }
    QColor normalTextColor() const { return normalTextColor_; }

    // --- events of the field ---
    void Event_Open();                          // sets the four colours, then raises Open
    // Colours the area of an edit: `from` and `added` give what the edit put in (as the document
    // reports it), selStart and selLength the selection after it. Raises nothing.
    void Event_TextChange(int from, int added, int selStart, int selLength);
    bool Event_KeyDown(const QString& key);     // raises KeyDown to the window, marks a typed change
    void Event_SelChange();                     // records the selection start, raises SelChange

    // --- operations ---
    void addKeyword(const QString& word);
    static bool isLetter(const QString& c);     // A-Z, a-z
    bool isKeyword(const QString& word) const;  // equals an entry from index 1 on (index 0 is never compared)
    void setStringColor(const QColor& color);
    void setCommentColor(const QColor& color);
    void setKeywordColor(const QColor& color);
    void setNormalTextColor(const QColor& color);
    static bool isDelimiter(const QString& c);  // codes 0-47, 58-64, 91-96, 123-126; a missing character
    void colorizeArea(int start, int length);
    void colorizeWord(int start, int length);
    void setSelection(int start, int length);   // moves the selection without recording it
    void ResetKeywords();                       // no entry left, not even an empty one
    void ColorizeAll();
    void ColorizeFirstPage();
    void ColorizeSection(int start, int length);

    // The window's KeyDown handler, set by the window that holds the field; answering true
    // consumes the key. Without one, every key goes to the field.
    void setKeyDownHandler(std::function<bool(const QString& key)> handler);

    // The text of a file. The field shows one paragraph per line and keeps each line's own end
    // beside them (text widgets give every line end back as one paragraph break) through every
    // edit, undo and redo (LineEndKeeper.h): an edit changes the ends of the lines it touches and
    // no other; a line end typed (Return or Shift+Return, kit/LineBreakKeys.h), pasted, dropped
    // or put in by a replacement takes the file's own (FileText::typedLineEnd).
    void setFileText(const FileText& file);
    void setFileText(const QString& text);   // a text of the program's own (FileText::fromText)
    FileText fileText() const;               // the file as the field holds it now

    // The field's text with one character per position: every paragraph break is "\n", other
    // characters are kept as they are (non-breaking spaces included).
    QString Text() const;

    // Replaces ranges of the text as one change of the program's own and one undo step. The
    // ranges are given in ascending order of the text as it is before the call, none overlapping
    // another; each is coloured in turn like an edit that did not come from a key. A line break
    // of a replacement ("\n", "\r" or "\r\n") is one paragraph break. The caret ends after the
    // last one.
    struct Replacement {
        int start;
        int length;
        QString text;
    };
    void replaceRanges(const QList<Replacement>& edits);

signals:
    void TextChange();   // declared for the window; the field never raises it
    void SelChange();
    void Open();
    // The user changed the text: typing, paste, cut, clear, undo, redo, drop. Not raised when a
    // file's text is set, nor by the replace commands (replaceRanges).
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    class Batch;
    friend class Batch;

    void documentContentsChange(int from, int removed, int added);
    void selectionMoved();
    int textLen() const;
    bool delimiterAt(int position) const;
    bool letterAt(int position) const;
    QString textBetween(int from, int to) const;
    void pushDirty();
    bool pushBlock(QTextBlock& block);
    void endBatch();
    bool raiseKeyDown(const QString& key);
    QString plainBetween(int from, int to) const;   // one character per position, each break "\n"
    void followLineEnds(int from, int added);
    LineEndKeeper::Change changeOf(int from, int added) const;
    void noteDocument();

    KeywordList keywords_;
    QColor keywordColor_;
    QColor commentColor_;
    QColor stringColor_;
    QColor normalTextColor_;
    QColor baseTextColor_{0, 0, 0};       // the colour of text that carries no format

    ColourStore colours_;                  // one colour index per document position
    quint8 keywordIndex_ = 0;
    quint8 normalIndex_ = 0;
    int batchDepth_ = 0;
    bool inContentsChange_ = false;
    bool ownEdits_ = false;
    bool settingFileText_ = false;
    bool quietSelection_ = false;
    int seenSelStart_ = 0;
    int seenSelEnd_ = 0;

    std::function<bool(const QString&)> keyDownHandler_;

    FileText file_;                  // the file as setFileText got it
    LineEndKeeper keeper_;           // the ends of its lines as the field holds them now
    int fileRevision_ = -1;
    bool redoAvailable_ = false;     // the document had a step to redo at the last text change
    bool levelAdded_ = false;        // the document added an undo step since the last text change

    // The field's own text dragged to another place in it, while the drop is under way: the
    // document makes the move one change, from the earlier of the two places to the later.
    struct MovedText {
        int from;                    // the selection taken away
        int to;
    };
    std::optional<MovedText> movedText_;
};
