/*
 * Holds the one definition of the two find and replace texts that the header declares extern, so
 * whatever includes the header shares the same strings, and builds the keyword lists on request.
 * The two halves share no state: keywordSet reads neither string, and its result depends on the
 * kind alone.
 */
#include "QBPrefs.h"

namespace QBPrefs {

QString LastFindItem;
QString LastReplaceitem;

// Builds a new list at each call, so a caller may change its copy without touching later results.
// The sets are not merged: an entry that several kinds need, such as "{", stands in each of them.
QStringList keywordSet(int kind)
{
    switch (kind) {
    case 1:
        return {
            // 12 symbols
            QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("("), QStringLiteral(")"),
            QStringLiteral("."), QStringLiteral(","), QStringLiteral(";"), QStringLiteral(":"),
            QStringLiteral("'"), QStringLiteral("="), QStringLiteral("/*"), QStringLiteral("*/"),
            // 47 words
            QStringLiteral("and"), QStringLiteral("as"), QStringLiteral("boolean"), QStringLiteral("byref"),
            QStringLiteral("byval"), QStringLiteral("case"), QStringLiteral("color"), QStringLiteral("const"),
            QStringLiteral("declare"), QStringLiteral("dim"), QStringLiteral("do"), QStringLiteral("double"),
            QStringLiteral("downto"), QStringLiteral("else"), QStringLiteral("elseif"), QStringLiteral("end"),
            QStringLiteral("exception"), QStringLiteral("exit"), QStringLiteral("false"), QStringLiteral("for"),
            QStringLiteral("function"), QStringLiteral("goto"), QStringLiteral("if"), QStringLiteral("integer"),
            QStringLiteral("isa"), QStringLiteral("loop"), QStringLiteral("me"), QStringLiteral("mod"),
            QStringLiteral("new"), QStringLiteral("next"), QStringLiteral("nil"), QStringLiteral("not"),
            QStringLiteral("of"), QStringLiteral("or"), QStringLiteral("raise"), QStringLiteral("return"),
            QStringLiteral("select"), QStringLiteral("self"), QStringLiteral("string"), QStringLiteral("sub"),
            QStringLiteral("then"), QStringLiteral("to"), QStringLiteral("true"), QStringLiteral("until"),
            QStringLiteral("var"), QStringLiteral("wend"), QStringLiteral("while"),
        };
    case 2:
        return {
            // 5 symbols
            QStringLiteral("{"), QStringLiteral("}"), QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("#"),
            // 9 words
            QStringLiteral("position"), QStringLiteral("top"), QStringLiteral("left"), QStringLiteral("width"),
            QStringLiteral("bottom"), QStringLiteral("cursor"), QStringLiteral("margin"), QStringLiteral("padding"),
            QStringLiteral("overflow"),
        };
    case 3:
        // "<br>" is one entry, brackets included, beside the separate "<" and ">".
        return {
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("tr"), QStringLiteral("td"),
            QStringLiteral("<br>"), QStringLiteral("}"), QStringLiteral("{"),
        };
    default:
        // An unknown kind, 0 or 4 say, is no error: a loop over the result simply runs zero times.
        return {};
    }
}

} // namespace QBPrefs
