#pragma once
// The texts the wizard's fields start with: the new widget's main HTML, its front and back
// sections, its script and its style sheet. Every line ends in "\n" alone. The main HTML refers
// to its style sheet and script as "GoodbyeWorld.css" and "GoodbyeWorld.js" (the rename turns
// them into the widget's own names) and holds its front and back sections between the four
// markers of WidgetBundle.h, each alone on its line, indented by one tab and followed by one.
// frontHtml() and backHtml() are those sections exactly, so that storing an unedited field
// back into the main HTML changes nothing.
#include <QString>

namespace WizardTemplates {
inline constexpr const char* kInitialWidgetName = "GoodbyeWorld";

QString mainHtml();   // fMainHTML
QString frontHtml();  // FrontHTMLField: the main HTML's front section
QString backHtml();   // BackHTMLField: the main HTML's back section
QString mainJs();     // fMainJS
QString mainCss();    // fMainCSS
}
