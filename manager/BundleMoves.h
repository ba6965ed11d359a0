#pragma once
// Copying and moving a library entry (a bundle folder or a single file) to a new place. Neither
// ever replaces or merges into what is there: a target that exists, is the entry itself or lies
// inside it is refused before anything changes. Nor does anything go inside a widget bundle (a
// folder whose name ends in ".wdgt", in any case): a target with such a folder anywhere on its
// path, as given or as its links resolve, is refused too. Both throw PlatformFailure on failure.
#include <QString>

namespace BundleMoves {
// Throws when target may not receive source (see above) or its folder is missing.
void checkTarget(const QString& source, const QString& target);
// The copy is made under a hidden name beside target and renamed into place once it is whole;
// a failed copy leaves nothing behind, whatever modes it copied, and its failure names target
// (and the entry that failed below it), never the hidden name.
void copy(const QString& source, const QString& target);
// A rename that never replaces; within one volume.
void move(const QString& source, const QString& target);
}
