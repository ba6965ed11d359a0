#pragma once
// The built-in help's texts: the nine topics' list titles and texts, and the text shown before a
// topic is chosen. Each text is a heading line, an empty line and the body, lines ending in CR.
#include <QString>
#include <QStringList>

namespace HelpTopics {
QStringList titles();            // nine, in list order
QStringList texts();             // nine, element i for title i
QString introduction();          // the help window's first text
}
