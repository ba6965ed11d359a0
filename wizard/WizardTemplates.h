#pragma once
// The texts the wizard's fields start with: the new widget's main HTML, its front and back
// sections, its script and its style sheet. Every line ends in a carriage return, as the
// templates always have. The main HTML refers to its style sheet and script as
// "GoodbyeWorld.css" and "GoodbyeWorld.js" (the rename turns them into the widget's own names)
// and holds its front and back sections between the four markers below, each alone on its
// line, indented by one tab and followed by one.
#include <QString>

namespace WizardTemplates {
inline constexpr const char* kInitialWidgetName = "GoodbyeWorld";

QString mainHtml();   // fMainHTML
QString frontHtml();  // FrontHTMLField: the front section's elements
QString backHtml();   // BackHTMLField: the back section's elements
QString mainJs();     // fMainJS
QString mainCss();    // fMainCSS
}
