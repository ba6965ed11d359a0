/*
 * Supplies fixed explanatory texts as QString values, one per function, for a caller to display.
 * The functions take no arguments, keep no state and don't call one another, so they can be called
 * in any order and as often as needed. Each joins adjacent literals into one string at compile
 * time, and QStringLiteral lays out its data then too, so a call parses and converts nothing.
 * Layout lives in the characters themselves: "\n" ends a bullet or line, "\n\n" opens a gap, and
 * wrapping a long paragraph is left to whatever displays it.
 */
#include "WidgetBundle.h"

// The wizard's help texts: the introduction, what a widget holds, the design notes in brief,
// the picture notes of the images page and the property-list help. Plain text; paragraphs are
// separated by an empty line.

namespace WizardTexts {

// The text describes steps of the wizard (Next, the name page, saving to the library, opening the
// editor), so a change to that flow needs a matching change here; nothing in the code ties the two
// together.
QString introduction()
{
    return QStringLiteral(
        "Welcome to the Widget Wizard.\n\n"
        "The wizard makes three kinds of widget:\n\n"
        "\u2022 Basic: you give the widget's display name and your company's name, and the wizard "
        "does the rest.\n"
        "\u2022 Intermediate: you also write the HTML of the widget's front and of its back.\n"
        "\u2022 Advanced: you also edit the widget's property list, its JavaScript, its CSS and "
        "its main HTML.\n\n"
        "All three start from the example widget of the Dashboard documentation: it shows a "
        "greeting on its front, flips over to its back when you click its info button, lets you "
        "pick another greeting there and flips back with its Done button. It remembers your "
        "choice in its preferences.\n\n"
        "Click Next to read a little about widgets first, or go on to the page of the widget's "
        "name to create a basic widget at once. When the widget is created, it is saved in your "
        "widget library and opened in the editor.");
}

// The sentence about one file of each kind, named after the widget, relies on the renaming of the
// template's style sheet and script references; keep them in agreement.
QString aboutWidgets()
{
    // Quotation marks around file names are part of the displayed text, hence the backslashes; an
    // unescaped one would end the literal early.
    return QStringLiteral(
        "A widget is a bundle: a folder whose name ends in \".wdgt\". It holds at least:\n\n"
        "\u2022 \"Info.plist\", the property list that names the widget, its main HTML page and "
        "what the widget may do;\n"
        "\u2022 the main HTML page, which the widget shows;\n"
        "\u2022 \"Icon.png\", the picture of the widget in the widget bar;\n"
        "\u2022 \"Default.png\", the picture shown while the widget loads (usually its background).\n\n"
        "The widget itself is a small web page: HTML gives its structure, CSS its looks and "
        "JavaScript its behaviour. The wizard writes one file of each, named after the widget.\n\n"
        "Some advice:\n\n"
        "\u2022 Keep the JavaScript small and quick: a widget should open at once and use no time "
        "while it is hidden.\n"
        "\u2022 A plug-in or a Java applet makes a widget heavy and slow to open; use one only "
        "when HTML and JavaScript cannot do the job, and say so in the property list.\n"
        "\u2022 Avoid heavyweight content such as large pictures, films and sounds that play at "
        "once; a widget is a small tool, not a web site.");
}

// Refers to "the button above", so it reads correctly only on a page that places the tutorial
// button over this text.
QString designNotes()
{
    return QStringLiteral(
        "The design notes in brief (the button above opens the full tutorial).\n\n"
        "The front:\n"
        "\u2022 Show one thing, clearly, and at a glance; leave the settings for the back.\n"
        "\u2022 Keep the widget small: it shares the screen with other widgets.\n"
        "\u2022 Give it a background picture of its own with a soft drop shadow, and keep text "
        "readable against it.\n"
        "\u2022 Put the info button (a small \"i\") in a corner, usually the bottom right; it "
        "appears when the mouse moves over the widget and fades when the mouse leaves.\n\n"
        "The back:\n"
        "\u2022 Clicking the info button flips the widget over to its back, where its settings "
        "are.\n"
        "\u2022 Keep the back as large as the front, on a darker or plainer picture, with only "
        "the few settings that matter.\n"
        "\u2022 Put a Done button at the bottom right: clicking it saves the settings and flips "
        "the widget back to its front.");
}

// Kept apart from the icon's figures because the two shadows differ: offset 4 and blur 10 here, 3
// and 3 for the icon.
QString backgroundShadow()
{
    return QStringLiteral(
        "A widget background's standard drop shadow: 50% opacity, a light from above (an angle of "
        "-90\u00b0), an offset of 4 pixels and a blur of 10 pixels.");
}

// The sizes leave a margin for the shadow: 83 - 75 is about 8 pixels in each direction, to be
// shared between opposite sides.
QString iconNotes()
{
    return QStringLiteral(
        "A widget bar icon is 83 x 83 pixels: its body is about 75 x 75 pixels, with a drop shadow "
        "of 50% opacity, an angle of -90\u00b0, an offset of 3 pixels and a blur of 3 pixels.");
}

// Must be displayed as plain text: the angle brackets are literal, and a rich text view would take
// <key> and <true/> for markup and hide them.
QString plistHelp()
{
    // Entries follow one pattern, Key, Type, Define and Example on a line each, then an empty
    // line, in alphabetical order of key. A new entry should keep both. The opening sample puts
    // <true/> on its own line while the entries put it right after </key>; both mean the same,
    // since a property list ignores white space between elements.
    return QStringLiteral(
        "Most keys take a string: <key>MainHTML</key> followed by <string>MyWidget.html</string>.\n"
        "A Boolean key is written as its key followed by an empty true element:\n"
        "<key>AllowNetworkAccess</key>\n"
        "<true/>\n\n"
        "Key: AllowFileAccessOutsideOfWidget\n"
        "Type: Boolean\n"
        "Define: the widget may read and write files outside its own bundle.\n"
        "Example: <key>AllowFileAccessOutsideOfWidget</key><true/>\n\n"
        "Key: AllowFullAccess\n"
        "Type: Boolean\n"
        "Define: the widget may use the file system, the network, commands, Java and plug-ins.\n"
        "Example: <key>AllowFullAccess</key><true/>\n\n"
        "Key: AllowInternetPlugins\n"
        "Type: Boolean\n"
        "Define: the widget may use web plug-ins, such as Flash or QuickTime.\n"
        "Example: <key>AllowInternetPlugins</key><true/>\n\n"
        "Key: AllowJava\n"
        "Type: Boolean\n"
        "Define: the widget may run Java applets.\n"
        "Example: <key>AllowJava</key><true/>\n\n"
        "Key: AllowNetworkAccess\n"
        "Type: Boolean\n"
        "Define: the widget may reach the network beyond its own files.\n"
        "Example: <key>AllowNetworkAccess</key><true/>\n\n"
        "Key: AllowSystem\n"
        "Type: Boolean\n"
        "Define: the widget may run command-line tools through widget.system().\n"
        "Example: <key>AllowSystem</key><true/>\n\n"
        "Key: Plugin\n"
        "Type: String\n"
        "Define: the name of the widget's own plug-in, inside the bundle.\n"
        "Example: <key>Plugin</key><string>MyPlugin.widgetplugin</string>\n\n"
        "The full list of keys is in the Dashboard Programming Guide of the Apple developer "
        "documentation.");
}

}
