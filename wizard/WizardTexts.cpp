#include "WidgetBundle.h"
#include "WizardTemplates.h"

// The wizard's page texts, and the templates a new widget starts from (WizardTemplates.cpp).

namespace WizardTexts {

QString introduction()
{
    return QStringLiteral(
        "Welcome to the Widget Wizard.\n\n"
        "The wizard makes three kinds of widget:\n\n"
        "    Basic: you give the widget's display name and your company's name.\n"
        "    Intermediate: you also write the HTML of the widget's front and of its back.\n"
        "    Advanced: you also write the widget's property list, its CSS, its main HTML and its "
        "JavaScript.\n\n"
        "All three start from Apple's example widget: it shows a background picture and a text, flips from "
        "its front to its back when the info button is clicked, lets you choose another text on the back, "
        "flips back with its Done button and remembers your choice.\n\n"
        "The next two pages tell what a widget is made of and what Apple's design notes ask of it. Click on "
        "Next to read on, or go straight on to the widget's name on page four.");
}

QString aboutWidgets()
{
    return QStringLiteral(
        "A widget is a bundle: a folder whose name ends in \".wdgt\" and that holds at least these files:\n\n"
        "    Info.plist: the property list that names the widget, its main HTML page and what the widget may do.\n"
        "    An HTML file: the widget's page, which Dashboard shows.\n"
        "    Icon.png: the picture of the widget in the widget bar.\n"
        "    Default.png: the picture shown while the widget loads; most widgets also use it as their "
        "background.\n\n"
        "HTML, CSS and JavaScript implement the widget, just as they make a web page: the HTML holds the "
        "front and the back of the widget, the CSS places and styles them, and the JavaScript reacts to the "
        "user, keeps preferences and flips the widget over.\n\n"
        "Keep the JavaScript small and quick: a widget that polls or animates all the time costs battery "
        "and processor time even while Dashboard is hidden, so stop timers when the widget is hidden. "
        "Use plug-ins only where JavaScript cannot do the work, and ask for network, file or system access "
        "in the property list only when the widget needs it. Heavyweight content such as Flash movies, "
        "Java applets or QuickTime slows Dashboard down: use it sparingly.");
}

QString designNotes()
{
    return QStringLiteral(
        "Apple's design notes for widgets, in brief.\n\n"
        "The front:\n"
        "    Show one thing, and show it well: a widget does one small task at a glance.\n"
        "    Give the widget a distinctive, good-looking background picture with the standard drop shadow, "
        "and keep it small so that several widgets fit on the screen.\n"
        "    Keep the front free of controls that only set preferences: those belong on the back.\n"
        "    If the widget has preferences, show the info button (the small \"i\") in a corner of the front; "
        "it fades in while the mouse is over the widget.\n\n"
        "The back:\n"
        "    Clicking the info button flips the widget over to its back, which holds the preferences.\n"
        "    The back uses a darker or plainer version of the front's background, the same size as the front.\n"
        "    A Done button in the lower right corner saves the choices and flips the widget back to its front.\n"
        "    Put your logo or company name on the back rather than on the front.\n\n"
        "Click on \"Apple Design Notes\" to read Apple's Dashboard tutorial.");
}

QString backgroundShadow()
{
    return QStringLiteral(
        "The standard drop shadow of a widget background: black at 50% opacity, angle 90 degrees (straight "
        "down), offset 3 pixels, blur 8 pixels.");
}

QString iconNotes()
{
    return QStringLiteral(
        "A widget bar icon is 83 x 83 pixels; its body is about 75 x 75 pixels, with a drop shadow of black at "
        "50% opacity, angle 90 degrees, offset 3 pixels, blur 3 pixels.");
}

QString plistHelp()
{
    return QStringLiteral(
        "Most keys take a string, written as a key element followed by a string element. A Boolean key is "
        "written as a key element followed by an empty true element, for example:\n"
        "    <key>AllowNetworkAccess</key>\n"
        "    <true/>\n\n"
        "Key: AllowFileAccessOutsideOfWidget\nType: Boolean\n"
        "Define: the widget may read and write files outside its own bundle.\n"
        "Example: <key>AllowFileAccessOutsideOfWidget</key><true/>\n\n"
        "Key: AllowFullAccess\nType: Boolean\n"
        "Define: the widget may use files, the network, command-line tools, Java and plug-ins.\n"
        "Example: <key>AllowFullAccess</key><true/>\n\n"
        "Key: AllowInternetPlugins\nType: Boolean\n"
        "Define: the widget may use web plug-ins such as QuickTime or Flash.\n"
        "Example: <key>AllowInternetPlugins</key><true/>\n\n"
        "Key: AllowJava\nType: Boolean\n"
        "Define: the widget may run Java applets.\n"
        "Example: <key>AllowJava</key><true/>\n\n"
        "Key: AllowNetworkAccess\nType: Boolean\n"
        "Define: the widget may reach resources on the network.\n"
        "Example: <key>AllowNetworkAccess</key><true/>\n\n"
        "Key: AllowSystem\nType: Boolean\n"
        "Define: the widget may run command-line tools through widget.system.\n"
        "Example: <key>AllowSystem</key><true/>\n\n"
        "Key: Plugin\nType: String\n"
        "Define: the name of the widget plug-in (a bundle inside the widget) that the widget loads.\n"
        "Example: <key>Plugin</key><string>MyPlugin.widgetplugin</string>\n\n"
        "Every key of the widget property list is described in Apple's Dashboard Programming Guide and "
        "Dashboard Reference.");
}

QString mainHTML() { return WizardTemplates::mainHtml(); }
QString frontHTML() { return WizardTemplates::frontHtml(); }
QString backHTML() { return WizardTemplates::backHtml(); }
QString mainJS() { return WizardTemplates::mainJs(); }
QString mainCSS() { return WizardTemplates::mainCss(); }

}
