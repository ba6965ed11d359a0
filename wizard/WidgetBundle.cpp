/*
 * Turns the wizard's field texts into a widget bundle on disk. The helpers build property list XML
 * and find, cut out and replace the marked front and back sections of the main HTML. The functions
 * after them work on a WizardFields the caller owns, so nothing is remembered here between calls.
 * A create goes from the name check to the new folder, the property list text, the pictures and
 * the text files, and relies on the names UpdateWindow derived earlier. Broken section markers are
 * reported by a message and a false answer, while a text file that cannot be written throws up to
 * the guarded block in CreateNewWidget.
 */
#include "WidgetBundle.h"

#include "WizardTemplates.h"

#include "kit/Guarded.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include "BuildSettings.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The line end of every line the program itself adds.
const QString LineEnd = QStringLiteral("\n");

// Removes only the plain space character; tabs and other white space stay. "My Widget" becomes
// "MyWidget". The text is taken by value because remove() edits it in place.
QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// A field's text inside an XML element: the three characters XML reserves become references.
QString xmlValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the source characters, so the ampersand of a reference just written is not
    // escaped a second time. Quotes stay as they are, because the values stand between tags and
    // not in attributes.
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// Leaves the plist and dict elements open; the caller adds the keys and values and must end with
// plistTail, which closes them in reverse order.
QString plistHead()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + LineEnd
        + QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"%1\">")
              .arg(QString::fromUtf8(BuildSettings::PlistDtd))
        + LineEnd + QStringLiteral("<plist version=\"1.0\">") + LineEnd + QStringLiteral("<dict>") + LineEnd;
}

QString plistTail()
{
    return QStringLiteral("</dict>") + LineEnd + QStringLiteral("</plist>") + LineEnd;
}

// The text goes in as it stands, so this is for fixed markup only; a value from a field goes
// through element(), which escapes it.
QString line(const QString& text)
{
    return text + LineEnd;
}

QString element(const char* tag, const QString& value)
{
    const QString name = QString::fromLatin1(tag);
    // Both places are filled in one pass, so a value that itself holds "%1" is written as typed
    // and not expanded.
    return QStringLiteral("<%1>%2</%1>").arg(name, xmlValue(value)) + LineEnd;
}

// Writes one of the bundle's text files, whole, into the bundle folder.
void writeIntoBundle(const WizardFields& fields, const QString& fileName, const QString& text)
{
    // NewWidget is empty until a create has made its folder. The check comes before a path is
    // built from it.
    if (fields.NewWidget.isEmpty())
        throw NilObjectFailure(QStringLiteral("No bundle folder to write \"%1\" into").arg(fileName));
    // UTF-8 here must agree with the encoding plistHead declares.
    Files::write(Files::child(fields.NewWidget, fileName), text.toUtf8());
}

// Where a side's section lies in the main HTML: the section text runs from sectionStart to
// sectionEnd. Valid only when each of the four markers stands there once, each side's start
// marker before its end marker, and the two sides do not overlap.
struct Sections {
    // Stays false when findSections gives up early. Some offsets may be filled by then, so they
    // mean something only after this has been tested.
    bool valid = false;
    qsizetype frontStart = -1, frontEnd = -1, backStart = -1, backEnd = -1;
};

// Answers -1 for a marker that is missing and for one that stands there twice, since both leave
// the section's place undecided.
qsizetype onlyOccurrence(const QString& text, const char* marker)
{
    const QString m = QString::fromLatin1(marker);
    const qsizetype at = text.indexOf(m);
    if (at < 0 || text.indexOf(m, at + 1) >= 0)
        return -1;
    return at;
}

// The start markers cannot be found inside the end markers: "End" follows the comment opening
// there, so each of the four searches counts its own marker only.
Sections findSections(const QString& html)
{
    Sections s;
    s.frontStart = onlyOccurrence(html, WidgetBundle::FrontStart);
    s.frontEnd = onlyOccurrence(html, WidgetBundle::FrontEnd);
    s.backStart = onlyOccurrence(html, WidgetBundle::BackStart);
    s.backEnd = onlyOccurrence(html, WidgetBundle::BackEnd);
    if (s.frontStart < 0 || s.frontEnd < 0 || s.backStart < 0 || s.backEnd < 0)
        return s;
    // The stops are one past the last character of each end marker, so each side covers its start
    // offset up to, but not including, its stop.
    const qsizetype frontStop = s.frontEnd + qsizetype(qstrlen(WidgetBundle::FrontEnd));
    const qsizetype backStop = s.backEnd + qsizetype(qstrlen(WidgetBundle::BackEnd));
    // Equality allows an empty section: the front start marker is 35 characters long, so with it
    // at 100 the end marker may begin at 135 at the earliest.
    const bool ordered = s.frontStart + qsizetype(qstrlen(WidgetBundle::FrontStart)) <= s.frontEnd
        && s.backStart + qsizetype(qstrlen(WidgetBundle::BackStart)) <= s.backEnd;
    // Either side may come first. An overlap is refused because replacing one section would then
    // cut away markers of the other.
    const bool apart = frontStop <= s.backStart || backStop <= s.frontStart;
    s.valid = ordered && apart;
    return s;
}

// What differs between front and back, so that getSection and setSection serve both. The member
// pointer selects the working field in whichever WizardFields is passed.
struct Side {
    const char* start;
    const char* end;
    const char* message;
    QString WizardFields::*field;
};

const Side FrontSide{WidgetBundle::FrontStart, WidgetBundle::FrontEnd, WidgetBundle::FrontFailed, &WizardFields::FrontHTMLField};
const Side BackSide{WidgetBundle::BackStart, WidgetBundle::BackEnd, WidgetBundle::BackFailed, &WizardFields::BackHTMLField};

// The section text of a side, or nothing when the main HTML's markers are broken.
std::optional<QString> sectionOf(const QString& html, const Side& side)
{
    if (!findSections(html).valid)
        return std::nullopt;
    const QString start = QString::fromLatin1(side.start);
    // Searching again is enough here, since findSections has just shown each marker to be unique.
    // The cut starts after the start marker and stops before the end marker, so line breaks beside
    // the markers belong to the section and come back unchanged when it is stored.
    const qsizetype from = html.indexOf(start) + start.size();
    const qsizetype to = html.indexOf(QString::fromLatin1(side.end));
    return html.mid(from, to - from);
}

bool getSection(WizardFields& fields, const Side& side)
{
    // An empty section is a valid result and empties the field; only a missing optional means
    // broken markers.
    const std::optional<QString> section = sectionOf(fields.fMainHTML, side);
    if (!section) {
        Dialogs::message(QString::fromLatin1(side.message));
        return false;
    }
    fields.*side.field = *section;
    return true;
}

bool setSection(WizardFields& fields, const Side& side)
{
    const QString& html = fields.fMainHTML;
    if (findSections(html).valid) {
        const QString start = QString::fromLatin1(side.start);
        const QString end = QString::fromLatin1(side.end);
        // Head and tail leave out both markers, which are then written anew around the field's
        // text. The text outside the section is carried over character for character.
        const QString head = html.left(html.indexOf(start));
        const QString tail = html.mid(html.indexOf(end) + end.size());
        const QString result = head + start + fields.*side.field + end + tail;
        // A field that holds a marker of its own would break the next read: refused too.
        if (findSections(result).valid) {
            fields.fMainHTML = result;
            return true;
        }
    }
    // Reached when the markers were broken beforehand and when the new text would break them;
    // fMainHTML has not been changed in either case.
    Dialogs::message(QString::fromLatin1(side.message));
    return false;
}

// A picture the user chose (or the default), copied straight to its name in the bundle.
// Answers false when there is no such file or it could not be copied.
bool copyPicture(const QString& source, const QString& target)
{
    // A relative path is refused because it would depend on the process's working directory.
    if (!QDir::isAbsolutePath(source) || !Files::exists(source))
        return false;
    try {
        const QString file = Files::canonical(source);   // the picture itself, not a link to it
        // Tested again on the resolved path: the first test is passed by a folder too, and only a
        // file can be copied as a picture.
        if (!Files::exists(file) || Files::isFolder(file))
            return false;
        Files::copyFile(file, target);
    } catch (const PlatformFailure&) {
        // A copy that fails becomes a plain false, so that the create can report this picture and
        // go on with the rest.
        return false;
    }
    return Files::exists(target);
}

// Changes the field itself, so the path used shows up in the window afterwards. A typed path is
// kept even when no file is there; copyPicture finds that out later.
void useDefaultWhenBlank(QString& field, const QString& supportFolder, const char* name)
{
    if (field == QLatin1String(WidgetBundle::NoneSelected) || WidgetBundle::isBlank(field))
        field = Files::child(supportFolder, QString::fromLatin1(name));
}

} // namespace

WizardFields WizardFields::initial()
{
    WizardFields f;
    f.fDisplayName = QStringLiteral("My Widget");
    f.CompanyText = QStringLiteral("my Company");
    f.fCloseAtX = QStringLiteral("0");
    f.fCloseAtY = QStringLiteral("0");
    // A single space counts as blank for isBlank, so the first fillPropertyList replaces it.
    f.fMainPLIST = QStringLiteral(" ");
    f.fMainHTML = WizardTemplates::mainHtml();
    f.fMainCSS = WizardTemplates::mainCss();
    f.fMainJS = WizardTemplates::mainJs();
    f.FrontHTMLField = WizardTemplates::frontHtml();
    f.BackHTMLField = WizardTemplates::backHtml();
    f.fDefaultBackground = QString::fromLatin1(WidgetBundle::NoneSelected);
    f.fDefaultBackground1 = QString::fromLatin1(WidgetBundle::NoneSelected);
    f.fDefaultIcon = QString::fromLatin1(WidgetBundle::NoneSelected);
    // Must follow the display name and the company, from which it derives the labels: here
    // "com.myCompany.MyWidget", "My Widget" and "MyWidget.html", ".css" and ".js".
    WidgetBundle::UpdateWindow(f);
    return f;
}

namespace WidgetBundle {

QString badNameMessage()
{
    // The number stands twice in the text, and the single arg() fills both places: 255 less the 5
    // bytes of ".wdgt" gives 250.
    return QStringLiteral("A widget's display name can not be empty or only blanks, can not hold the character \"/\" "
                          "and can not be longer than %1 bytes (%1 plain letters, fewer accented letters or letters "
                          "of other scripts). Please change the Widget Display Name on the page \"Widget Name and "
                          "Company\", then create the widget again.")
        .arg(LongestDisplayName);
}

QString bundleExistsMessage(const QString& bundleName)
{
    return QStringLiteral("A widget named \"%1\" already exists in your widget library. Please change the Widget "
                          "Display Name on the page \"Widget Name and Company\", then create the widget again.")
        .arg(bundleName);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isWritableName(const WizardFields& fields)
{
    // A blank name would give a hidden folder ".wdgt" holding ".html", ".css" and ".js".
    if (isBlank(fields.fDisplayName))
        return false;
    // The page names are taken as they stand in the record, so UpdateWindow must have run since
    // the display name last changed.
    const QString names[] = {fields.fDisplayName + QStringLiteral(".wdgt"), fields.htmlpageNameText,
                             fields.CSSpageNameText, fields.JSpageNameText};
    for (const QString& name : names) {
        // Length is counted in bytes and not in characters: 250 plain letters with ".wdgt" make
        // 255 and pass, 251 are refused, and of a letter that takes two bytes 125 fit.
        if (!Files::isValidName(name) || Files::toBytes(name).size() > LongestName)
            return false;
    }
    return true;
}

// Reads only the display name and the company, so running it again gives the same labels.
// BundleNameText keeps its blanks; the identifier and the page file names lose theirs.
void UpdateWindow(WizardFields& fields)
{
    fields.BundleIdentifiertext = withoutBlanks(QStringLiteral("com.") + fields.CompanyText + QStringLiteral(".") + fields.fDisplayName);
    fields.BundleNameText = fields.fDisplayName;
    const QString base = withoutBlanks(fields.fDisplayName);
    fields.htmlpageNameText = base + QStringLiteral(".html");
    fields.CSSpageNameText = base + QStringLiteral(".css");
    fields.JSpageNameText = base + QStringLiteral(".js");
}

// Each key must be followed directly by its value, as a plist dict pairs them by position. Texts
// from fields go through element(), fixed ones through line().
QString CreatepListText(const WizardFields& fields)
{
    return plistHead()
        + line(QStringLiteral("<key>CFBundleDisplayName</key>")) + element("string", fields.fDisplayName)
        + line(QStringLiteral("<key>CFBundleIdentifier</key>")) + element("string", fields.BundleIdentifiertext)
        + line(QStringLiteral("<key>CFBundleName</key>")) + element("string", fields.BundleNameText)
        + line(QStringLiteral("<key>CFBundleShortVersionString</key>")) + line(QStringLiteral("<string>1.0</string>"))
        + line(QStringLiteral("<key>CFBundleVersion</key>")) + line(QStringLiteral("<string>1.0</string>"))
        + line(QStringLiteral("<key>CloseBoxInsetX</key>")) + element("integer", fields.fCloseAtX)
        + line(QStringLiteral("<key>CloseBoxInsetY</key>")) + element("integer", fields.fCloseAtY)
        + line(QStringLiteral("<key>MainHTML</key>")) + element("string", fields.htmlpageNameText)
        + plistTail();
}

bool fillPropertyList(WizardFields& fields)
{
    // Equality with the last filled text is the sign that the user has not edited the list. After
    // a fill for "My Widget" and a rename to "Clock" the list is made anew; with one character
    // changed by hand it is kept.
    const bool unedited = !fields.lastPlistText.isEmpty() && fields.fMainPLIST == fields.lastPlistText;
    if (!isBlank(fields.fMainPLIST) && !unedited)
        return false;
    // Both fields must get the same text, as the next call compares them.
    fields.fMainPLIST = fields.lastPlistText = CreatepListText(fields);
    return true;
}

QString versionPlistText(const QString& displayName)
{
    return plistHead()
        + line(QStringLiteral("<key>BuildVersion</key>")) + line(QStringLiteral("<string>21</string>"))
        + line(QStringLiteral("<key>CFBundleShortVersionString</key>")) + line(QStringLiteral("<string>1.0</string>"))
        + line(QStringLiteral("<key>CFBundleVersion</key>")) + line(QStringLiteral("<string>1.0</string>"))
        + line(QStringLiteral("<key>ProjectName</key>")) + element("string", displayName)
        + line(QStringLiteral("<key>SourceVersion</key>")) + line(QStringLiteral("<string>1</string>"))
        + plistTail();
}

void CreatePlist(const WizardFields& fields)
{
    // The fallback serves a caller that has not filled the list; CreateNewWidget fills it before
    // it comes here.
    writeIntoBundle(fields, QStringLiteral("Info.plist"), isBlank(fields.fMainPLIST) ? CreatepListText(fields) : fields.fMainPLIST);
}

void CreateVersionPlist(const WizardFields& fields)
{
    writeIntoBundle(fields, QStringLiteral("version.plist"), versionPlistText(fields.fDisplayName));
}

// Writes the main HTML only. Text still standing in the front or back field reaches the file only
// if SetFrontHtml or SetBackHtml has stored it before.
void CreateMainHTML(const WizardFields& fields)
{
    writeIntoBundle(fields, fields.htmlpageNameText, fields.fMainHTML);
}

void CreateMainCSS(const WizardFields& fields)
{
    writeIntoBundle(fields, fields.CSSpageNameText, fields.fMainCSS);
}

void CreateMainJS(const WizardFields& fields)
{
    writeIntoBundle(fields, fields.JSpageNameText, fields.fMainJS);
}

bool GetFrontHtml(WizardFields& fields) { return getSection(fields, FrontSide); }
bool SetFrontHtml(WizardFields& fields) { return setSection(fields, FrontSide); }
bool GetBackHtml(WizardFields& fields) { return getSection(fields, BackSide); }
bool SetBackHtml(WizardFields& fields) { return setSection(fields, BackSide); }

QString relativeUrlOf(const QString& fileName)
{
    // "Café#1.css" becomes "Caf%C3%A9%231.css". The result is plain ASCII, so reading it as
    // Latin-1 loses nothing.
    return QString::fromLatin1(Files::toBytes(fileName).toPercentEncoding("!$()*+,=@"));
}

QString widgetNameFor(const QString& displayName)
{
    return withoutBlanks(displayName);
}

void ApplyWidgetName(WizardFields& fields, QString& WidgetName)
{
    const QString newName = widgetNameFor(fields.fDisplayName);
    // An empty old name would leave a pattern that matches before a bare ".css" or ".js" and would
    // insert the new name there.
    if (newName.isEmpty() || WidgetName.isEmpty())
        return;
    // A reference: the name's address as a whole file name inside a quoted address, possibly
    // after a folder ("…/Name.css"), ending at the quote, a query or a fragment. The new address
    // holds no backslash, so nothing in it reads as a back reference.
    const QString oldAddress = QRegularExpression::escape(relativeUrlOf(WidgetName));
    // The surroundings are only looked at, not matched, so the quote and the extension stay. With
    // "GoodbyeWorld" as the old name, "GoodbyeWorld.css" in quotes is renamed, while
    // "MyGoodbyeWorld.css" is left alone because a letter stands before the name.
    const QRegularExpression reference(QStringLiteral("(?<=[\"'/(])%1(?=\\.(?:css|js)[\"')?#])").arg(oldAddress),
        QRegularExpression::CaseInsensitiveOption);
    QString html = fields.fMainHTML;
    html.replace(reference, relativeUrlOf(newName));
    fields.fMainHTML = html;
    // Must change together with fMainHTML: the next rename searches for this name and would find
    // nothing if the two differed.
    WidgetName = newName;
}

QString defaultSupportFolder()
{
    return Files::child(Places::applicationFolder(), QStringLiteral("support"));
}

Created CreateNewWidget(WizardFields& fields, const QString& library, const QString& supportFolder)
{
    // Checked before anything is written: a name the file system refuses would fail half way.
    const QString bundleName = fields.fDisplayName + QStringLiteral(".wdgt");
    if (!isWritableName(fields)) {
        Dialogs::message(badNameMessage());
        return Created::Refused;
    }
    // An exception inside the block leaves this value standing, so only the paths that set it
    // answer anything else.
    Created created = Created::Failed;
    guarded(QString::fromLatin1(CreateFailed), [&] {
        if (library.isEmpty())
            throw NilObjectFailure(QStringLiteral("The Personal Widget Library is not set"));
        const QString bundle = Files::child(library, bundleName);
        // Tested before the folder is made, so that a widget already in the library is not written
        // into. The return further down leaves only the lambda; the answer is already set.
        if (Files::exists(bundle)) {
            Dialogs::message(bundleExistsMessage(bundleName));
            created = Created::Refused;
            return;
        }
        Files::createFolder(bundle);
        // Set as soon as the folder exists, because the writers below take their target from it.
        // If a later step fails it still names the folder that was begun.
        fields.NewWidget = bundle;

        fillPropertyList(fields);

        // Must come before the copying, which needs real paths; front and back share the same
        // default picture.
        useDefaultWhenBlank(fields.fDefaultBackground, supportFolder, "Default.png");
        useDefaultWhenBlank(fields.fDefaultBackground1, supportFolder, "Default.png");
        useDefaultWhenBlank(fields.fDefaultIcon, supportFolder, "Icon.png");

        const struct {
            // Refers to the field itself, which outlives this block, so the defaults filled in
            // above are what gets copied.
            const QString& source;
            const char* target;
            const char* message;
        } pictures[] = {
            {fields.fDefaultBackground1, "Default_reverse.png", BackPictureMissing},
            {fields.fDefaultBackground, "Default.png", FrontPictureMissing},
            {fields.fDefaultIcon, "Icon.png", IconMissing},
        };
        // A picture that cannot be copied is reported by its own message, and the loop goes on to
        // the next.
        for (const auto& picture : pictures) {
            if (!copyPicture(picture.source, Files::child(bundle, QString::fromLatin1(picture.target))))
                Dialogs::message(QString::fromLatin1(picture.message));
        }

        CreatePlist(fields);
        CreateVersionPlist(fields);
        CreateMainHTML(fields);
        CreateMainCSS(fields);
        CreateMainJS(fields);
        // Reached only when all five writers have returned without throwing.
        created = Created::Written;
    });
    return created;
}

} // namespace WidgetBundle
