#pragma once
// Reading settings tag files: elements "<tag>value</tag>", one after the other, with white
// space around them; no declaration, root, attributes, nesting or escaping. A value runs to the
// first following closing tag of its own name (found without regard to case) and may hold "<"
// and ">".
//
// The reading always ends: each element read removes at least its closing tag's frame, and a
// "<" that no ">" follows, or an element without its closing tag, ends it as Malformed.
#include <QString>
#include <functional>

namespace TagFileReader {
enum class Outcome { Complete, Malformed };
using Element = std::function<void(const QString& tag, const QString& value)>;

// Hands each element to element, in order. Complete: the text was read to its end, or it
// holds no further "<" (text outside elements is passed over).
Outcome read(const QString& text, const Element& element);

// One element, as the writers make it: "<" tag ">" value "</" tag ">", nothing escaped.
QString element(const QString& tag, const QString& value);
}
