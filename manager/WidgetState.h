#pragma once
// A widget's state lives in its bundle's name alone: a name whose part after its last "." is
// "wdgt" is enabled, any other name disabled. Disabling appends "1"; enabling keeps the text
// before the first "." and appends ".wdgt".
#include <QString>

namespace WidgetState {
bool isEnabledName(const QString& name);
QString stateText(const QString& name);      // "Enabled" or "Disabled", as the list shows it
QString disabledName(const QString& name);
QString enabledName(const QString& name);
// A widget bundle's name, enabled or disabled: ".wdgt" and any number of "1"s at its end, in any
// case. Such a folder is a document: nothing is ever placed inside it as into a folder.
bool isBundleName(const QString& name);
}
