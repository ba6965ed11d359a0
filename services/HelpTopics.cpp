/*
 * Holds the help texts as literals in one table and hands them out as Qt string lists. titles and
 * texts walk the same table from first to last, so element i of one belongs to element i of the
 * other. The texts and the introduction pass through withCarriageReturns, which turns the line
 * ends into CR; the titles are single lines and skip that step. Nothing is cached, so each call
 * builds new strings and the caller may change what it gets.
 */
#include "services/HelpTopics.h"

namespace {

// The texts are written with "\n" here and kept with CR line ends.
QString withCarriageReturns(const char* text)
{
    // Decoding comes first, so the literals may hold characters outside ASCII. One character
    // replaces one, so the length stays: "A\n\nB" is four characters before and after, and the
    // empty line between A and B becomes two CRs in a row.
    QString result = QString::fromUtf8(text);
    result.replace(QLatin1Char('\n'), QChar(13));
    return result;
}

// Both pointers refer to string literals, which live as long as the program, so a Topic owns
// nothing and needs no freeing.
struct Topic {
    const char* title;
    const char* text;
};

// The order here is the order of the help list. HelpWin makes exactly nine labels for the texts,
// so a tenth entry would get a row in the list, but choosing it would make LoadTopicInfo throw for
// index 9; the loop count there has to grow with this table. The heading that opens a text is
// written separately from the title and may differ: "How to load a widget" opens with "To load a
// Widget". Adjacent literals are joined without a space, so a line wrapped between words has to
// end in its own.
const Topic kTopics[] = {
    {"How to load a widget",
     "To load a Widget\n"
     "\n"
     "Click \"Load Widget\" in the toolbar (or choose Open Widget from the File menu). The load window lists "
     "the widgets of one place at a time: the Apple Widget Library, your Personal Widget Library "
     "(Library/Widgets in your home folder), your Personal Sandbox (Library/Widgets_Sandbox) or the Developer "
     "Examples. You can also pick any other folder.\n"
     "\n"
     "Select a widget and click \"Load\". Quillbox X never edits a widget in place: it copies the widget into "
     "your Personal Sandbox and opens that copy in the editor. A widget that already lies in the Sandbox is "
     "opened as it is."},
    {"How To Save a Widget",
     "How To Save a Widget\n"
     "\n"
     "Click \"Save Widget\" in the toolbar (or choose Save Widget from the File menu). The working copy in "
     "your Personal Sandbox is copied into your Personal Widget Library under the same name, replacing the "
     "files of the same names there.\n"
     "\n"
     "Save the file you are editing first with the save button beside the file name: \"Save Widget\" copies "
     "the files as they are on disk."},
    {"How To Save to a new name",
     "How To Save a Widget to a new name\n"
     "\n"
     "Click \"Save Widget As\" in the toolbar. Quillbox X asks for the new name; end it in \".wdgt\", as every "
     "widget bundle's name does. The widget is then saved into your Personal Widget Library under that name.\n"
     "\n"
     "A name holding \"/\" is refused, and nothing is written."},
    {"How To Preview a Widget",
     "How To Preview Widget\n"
     "\n"
     "Click \"Preview\" in the toolbar. The widget's main HTML page (the MainHTML entry of its Info.plist) "
     "opens in your web browser, so you can see the page, its style sheet and its script at work.\n"
     "\n"
     "The preview shows the working copy in your Personal Sandbox: save the file you are editing first."},
    {"How To Build and Preview",
     "How To build and Preview Widget\n"
     "\n"
     "Click \"Build & Preview\" in the toolbar. The widget is saved into your Personal Widget Library, as "
     "\"Save Widget\" does, and the installed copy is then opened.\n"
     "\n"
     "Linux has no Dashboard: the installed widget's main HTML page opens in your web browser instead."},
    {"How to navigate in the editor",
     "How to navigate in the editor\n"
     "\n"
     "The list on the left of the editor shows the files and folders of the folder you are in, inside the "
     "widget you loaded. Click a file to open it; click a folder to go into it. The pop-up menu above the "
     "list shows the folders of the widget.\n"
     "\n"
     "The up-arrow button takes you back to the widget's top folder. The buttons beside it add a folder, "
     "copy a file you choose, or add a blank file to the folder shown. A file or folder you delete goes to "
     "the Trash."},
    {"How to edit a file in the editor",
     "How to edit a file in the editor\n"
     "\n"
     "Choose a file in the file list: text files open in the editor, where HTML, CSS and JavaScript keywords "
     "are coloured as you type. Pictures are shown instead.\n"
     "\n"
     "Click the save button beside the file name to write your changes back into the working copy. To save "
     "the text as a new file, change the name in the file name field beside that button before you save.\n"
     "\n"
     "Find and Replace (Edit menu) searches the text you are editing."},
    {"How to Use the Wizard",
     "How to Use the Wizard\n"
     "\n"
     "Click \"Widget Wizard\" in the toolbar. The wizard makes a new widget in your Personal Widget Library "
     "and opens it in the editor. Every widget it makes is built on an example widget that turns between "
     "its front and its back.\n"
     "\n"
     "Basic: give the widget's name and your company's name, then create it.\n"
     "\n"
     "Intermediate: also write the HTML of the widget's front and back, and choose its pictures.\n"
     "\n"
     "Advanced: also edit the property list and the CSS, HTML and JavaScript files before the widget is "
     "created."},
    {"How to use the manager",
     "How to use the manager\n"
     "\n"
     "Click \"Widget Manager\" in the toolbar. The manager lists your Personal Widget Library when it opens; "
     "choose another library from its menu. Click a widget to see its name, date and state.\n"
     "\n"
     "Disable a widget to keep it from being used (its bundle is renamed) and enable it again later. You "
     "can also rename a widget, copy it under a new name and show it in the file manager.\n"
     "\n"
     "The Dashboard buttons switch Dashboard on and off where the system has one; Linux has no Dashboard."},
};

} // namespace

namespace HelpTopics {

// Titles are decoded but not otherwise changed; a line end in one would reach the list as LF.
QStringList titles()
{
    QStringList list;
    for (const Topic& topic : kTopics)
        list.append(QString::fromUtf8(topic.title));
    return list;
}

// Has to loop over the whole table in order, as titles does: HelpWin uses a row's position in the
// list as the index of its text. Leaving out an entry here would shift each later text by one.
QStringList texts()
{
    QStringList list;
    for (const Topic& topic : kTopics)
        list.append(withCarriageReturns(topic.text));
    return list;
}

// This text stands outside the table, so it has no title and no index.
QString introduction()
{
    return withCarriageReturns(
        "Select the topic from the left to get more help\n"
        "\n"
        "Quillbox X makes and edits widget bundles: \".wdgt\" folders holding an Info.plist, HTML, CSS, "
        "JavaScript and PNG pictures. It has three parts.\n"
        "\n"
        "The editor loads a widget into your Personal Sandbox, lists its files, edits them with keyword "
        "colouring, finds and replaces text, previews the widget in your web browser and saves it into your "
        "Personal Widget Library.\n"
        "\n"
        "The widget manager lists the widgets of a library, enables, disables, renames and copies them.\n"
        "\n"
        "The widget wizard makes a new widget from a few answers and opens it in the editor.");
}

}
