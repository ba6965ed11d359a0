#pragma once
// The editor's shared module: the last texts of find and replace, kept while the program runs
// (never saved), and the three keyword sets of the text editor.
#include <QString>
#include <QStringList>

namespace QBPrefs {

// Empty at start; written when the find window closes, read when it opens.
extern QString LastFindItem;
extern QString LastReplaceitem;

// The entries of a keyword set in the order they are added: kind 1 script (59 entries), 2 style
// sheet (14), 3 HTML (7). Any other kind has no entries.
QStringList keywordSet(int kind);

} // namespace QBPrefs
