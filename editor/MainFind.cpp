// Main: the keyword sets of the editor, the colouring of the whole text in sections, and find
// and replace.
#include "Main.h"

#include "QBPrefs.h"
#include "SyntaxColorField.h"
#include "platform/Dialogs.h"
#include "platform/SystemState.h"

#include <QElapsedTimer>

namespace {

// Replace All stops after this many passes (passes 0 to 400), so that one press always ends.
constexpr int kLastPass = 400;

// Where the search text first occurs at or after `from`; -1 for none. An empty search text
// occurs nowhere (it would otherwise be found at every position).
int findIn(const QString& text, const QString& findText, int from)
{
    if (findText.isEmpty())
        return -1;
    return int(text.indexOf(findText, from, Qt::CaseInsensitive));
}

} // namespace

void Main::SetSyntaxWords(int kind)
{
    auto* field = control<SyntaxColorField>("Editfield1");
    field->ResetKeywords();
    for (const QString& entry : QBPrefs::keywordSet(kind))
        field->addKeyword(entry);
}

// Colours the whole text in sections of 1000 characters and reports the time taken. It runs on
// the interface thread when it is called; nothing else runs between the sections.
void Main::ColorizeThread1_Run()
{
    QElapsedTimer timer;
    timer.start();
    auto* field = control<SyntaxColorField>("Editfield1");
    const int n = int(field->Text().size());
    for (int k = 0;; ++k) {
        if (SelectedANewFile)
            return;
        if (n <= (k + 1) * 1000) {
            field->ColorizeSection(k * 1000, n - k * 1000);
            break;
        }
        field->ColorizeSection(k * 1000, 1000);
    }
    const qint64 ticks = timer.elapsed() * 60 / 1000;
    Dialogs::message(QStringLiteral("done in ") + QString::number(ticks) + QStringLiteral(" ticks"));
}

// Mode 0 selects the first match, mode 1 replaces it, mode 2 replaces every match, at most 401
// in one call. Every call searches from the beginning of the text; Replace All goes on after
// each replacement, so a replacement that holds the search text is not replaced again.
void Main::Find(const QString& findText, const QString& replaceText, int mode)
{
    auto* field = control<SyntaxColorField>("Editfield1");
    const QString text = field->Text();
    const auto notFound = [&] {
        SystemState::beep();
        if (mode < 2)
            Dialogs::message(QStringLiteral("The text \"") + findText + QStringLiteral("\" could not be found."));
    };

    if (mode == 2) {
        // The matches are looked for in the text as it was: what follows a replacement is
        // unchanged text, so searching on from the end of the match finds what a search of
        // the changed text from the end of the replacement would find.
        QList<SyntaxColorField::Replacement> edits;
        int from = 0;
        bool ranOut = false;
        for (int k = 0; k <= kLastPass; ++k) {
            const int match = findIn(text, findText, from);
            if (match < 0) {
                ranOut = true;
                break;
            }
            edits.append({match, int(findText.size()), replaceText});
            from = match + int(findText.size());
        }
        // All the replacements of one press are one change and one undo step.
        field->replaceRanges(edits);
        if (ranOut)
            notFound();
        return;
    }

    const int match = findIn(text, findText, 0);
    if (match < 0) {
        notFound();
        return;
    }
    QTextCursor selection = field->textCursor();
    selection.setPosition(match);
    selection.setPosition(match + int(findText.size()), QTextCursor::KeepAnchor);
    field->setTextCursor(selection);
    if (mode == 1)
        field->replaceRanges({{match, int(findText.size()), replaceText}});
}
