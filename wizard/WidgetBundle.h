#pragma once
// The widget wizard's texts and its bundle writer, as plain functions over a record of the
// wizard's fields. Nothing here touches a widget: the window builds a WizardFields from its
// controls (the texts of its multi-line fields as they stand), calls a function and puts the
// fields it changed back into its controls.
//
// What the window calls, and when:
// - WizardFields::initial(): the initial texts of every field (the window's controls start so).
// - UpdateWindow(fields): at the open event and on every text change of fDisplayName and
//   CompanyText; it sets the five derived labels (BundleIdentifiertext … JSpageNameText).
// - fillPropertyList(fields): on Next from page 7 and Back from page 8; fills fMainPLIST from
//   CreatepListText when it is blank or still holds the text last filled in (lastPlistText), so
//   that a list the user has not edited follows the names; an edited list is never touched.
// - GetFrontHtml / SetFrontHtml / GetBackHtml / SetBackHtml(fields): on Back and Next, and
//   SetFrontHtml on the basic Create. Get changes FrontHTMLField (BackHTMLField), Set changes
//   fMainHTML; a Get followed by a Set with no edit between leaves fMainHTML as it was. Each
//   shows its own message ("Error in setFrontHtml", "Error in setBackHtml") and changes nothing
//   when the main HTML's markers are not each there once and in order.
// - ApplyWidgetName(fields, WidgetName): the rename, from the three focus-lost handlers and
//   before every Create; changes fMainHTML and WidgetName.
// - CreateNewWidget(fields, library, supportFolder): every Create. library is
//   the editor's Personal Widget Library, supportFolder defaultSupportFolder(). It answers
//   Refused when the display name cannot name the bundle (isWritableName) or the bundle is
//   already there (its message shown, nothing written, no field changed): the window then stays
//   as it is. Otherwise it fills fMainPLIST (as fillPropertyList) and the three picture fields
//   when they are blank (put them back into the controls), sets NewWidget, and answers Written
//   when the bundle was written, Failed after "Error in create new widget"; after Written the
//   window opens the library folder and has the editor load NewWidget.
#include <QString>

struct WizardFields {
    QString fDisplayName;          // the display name
    QString CompanyText;           // the company name
    // The five derived labels, set only by UpdateWindow.
    QString BundleIdentifiertext;
    QString BundleNameText;
    QString htmlpageNameText;
    QString CSSpageNameText;
    QString JSpageNameText;
    QString fCloseAtX;             // the close-box insets: at most two digits
    QString fCloseAtY;
    QString fMainPLIST;            // written as "Info.plist"; blank until filled
    QString lastPlistText;         // the text last filled into fMainPLIST ("" before)
    QString fMainHTML;             // holds the front and the back section
    QString fMainCSS;
    QString fMainJS;
    QString FrontHTMLField;        // the front section, edited on its own page
    QString BackHTMLField;         // the back section, edited on its own page
    QString fDefaultBackground;    // the front picture's path, or "none selected"
    QString fDefaultBackground1;   // the back picture's path, or "none selected"
    QString fDefaultIcon;          // the icon's path, or "none selected"
    QString NewWidget;             // the bundle folder the last Create began ("" before)

    // Every field at its initial text, the derived labels already set.
    static WizardFields initial();

    bool operator==(const WizardFields&) const = default;
};

namespace WidgetBundle {
inline constexpr const char* NoneSelected = "none selected";
inline constexpr const char* InitialWidgetName = "GoodbyeWorld";   // the template's WidgetName

// The four section markers of the main HTML.
inline constexpr const char* FrontStart = "<!-- Front side (do not remove) -->";
inline constexpr const char* FrontEnd = "<!-- End Front side (do not remove) -->";
inline constexpr const char* BackStart = "<!-- Back side (do not remove) -->";
inline constexpr const char* BackEnd = "<!-- End Back side (do not remove) -->";

// Messages.
inline constexpr const char* CreateFailed = "Error in create new widget";
inline constexpr const char* FrontFailed = "Error in setFrontHtml";
inline constexpr const char* BackFailed = "Error in setBackHtml";
inline constexpr const char* BackPictureMissing = "Unable to rename back background image";
inline constexpr const char* FrontPictureMissing = "Unable to rename front background image";
inline constexpr const char* IconMissing = "Unable to rename icon image";
// The refusals' messages: what is wrong with the name, and where to change it.
QString badNameMessage();                         // a display name isWritableName refuses
QString bundleExistsMessage(const QString& bundleName);

// The longest name of a file or folder, in bytes of UTF-8: the limit of Linux file systems.
inline constexpr qsizetype LongestName = 255;
// The longest display name: the bundle folder's name, the display name with ".wdgt", is the
// longest name made from it (the page files' names are the display name without its blanks
// with ".html", ".css" or ".js"; the pictures and property lists have names of their own).
inline constexpr qsizetype LongestDisplayName = LongestName - 5;

// A text that is empty once leading and trailing white space is removed.
bool isBlank(const QString& text);

// Whether the display name can name a bundle: it is not blank, and the bundle folder and the
// three page files named after it (fDisplayName with ".wdgt", htmlpageNameText,
// CSSpageNameText, JSpageNameText) are each a valid file name of at most LongestName bytes.
bool isWritableName(const WizardFields& fields);

// What a Create came to.
enum class Created {
    Refused,   // the name is taken or cannot name the bundle: its message shown, nothing written
    Failed,    // "Error in create new widget" shown; what was written before stays
    Written,   // the whole bundle is in NewWidget
};

// The five derived names, from fDisplayName and CompanyText.
void UpdateWindow(WizardFields& fields);

// The Info.plist text made from the fields as they stand (UpdateWindow is not run first);
// every inserted value has "&", "<" and ">" written as character references.
QString CreatepListText(const WizardFields& fields);
// Fills fMainPLIST (and lastPlistText) with CreatepListText when it is blank or still holds
// lastPlistText; answers whether it did.
bool fillPropertyList(WizardFields& fields);
// The version.plist text for a display name.
QString versionPlistText(const QString& displayName);

// The five writers: each writes one file into fields.NewWidget, whole, in UTF-8, and throws
// (PlatformFailure) when NewWidget is not set or the file cannot be written.
void CreatePlist(const WizardFields& fields);          // "Info.plist"
void CreateVersionPlist(const WizardFields& fields);   // "version.plist"
void CreateMainHTML(const WizardFields& fields);       // htmlpageNameText
void CreateMainCSS(const WizardFields& fields);        // CSSpageNameText
void CreateMainJS(const WizardFields& fields);         // JSpageNameText

// The section operations; each answers false (after its message) when it changed nothing.
bool GetFrontHtml(WizardFields& fields);
bool SetFrontHtml(WizardFields& fields);
bool GetBackHtml(WizardFields& fields);
bool SetBackHtml(WizardFields& fields);

// A file of the bundle as the bundle's pages refer to it: its name as a relative web address.
// Every byte of the name (in UTF-8, as the file is named on disk) is kept when it is a letter or
// digit of ASCII or one of "-._~!$()*+,=@", and percent-encoded otherwise: so "%", "#", "?",
// "/" and ":" mean nothing to the address, quotes, "&", "<", ">" and "\" nothing to the HTML
// attribute or CSS string around it, and ordinary names read as they are. ";" is encoded too:
// Chromium loads no style sheet whose file address holds it as it is.
QString relativeUrlOf(const QString& fileName);

// The rename: the name the main HTML's style sheet and script take for a display name
// (every blank removed), and the rename itself. WidgetName is that name as the files are
// named; the main HTML refers to them by their addresses (relativeUrlOf), and only the
// references to WidgetName + ".css" and WidgetName + ".js" change. An empty new name changes
// nothing (neither text nor WidgetName).
QString widgetNameFor(const QString& displayName);
void ApplyWidgetName(WizardFields& fields, QString& WidgetName);

// The application folder's "support" folder, which holds "Default.png" and "Icon.png".
QString defaultSupportFolder();

// Writes the bundle "<fDisplayName>.wdgt" into library: the pictures, the two property lists
// and the three page files; the bundle folder is then fields.NewWidget.
Created CreateNewWidget(WizardFields& fields, const QString& library, const QString& supportFolder);
}

// The wizard's help texts (the templates the fields start with are in WizardTemplates.h).
namespace WizardTexts {
QString introduction();       // page 0
QString aboutWidgets();       // page 1
QString designNotes();        // page 2
QString backgroundShadow();   // page 6, beside "Use the Background maker"
QString iconNotes();          // page 6, under the icon's label
QString plistHelp();          // page 8, EditField1
}
