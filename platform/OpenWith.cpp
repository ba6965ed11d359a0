/*
 * Hands documents, folders, widget pages and web or mail addresses to the desktop. The three kinds
 * of path share one step, which checks that the path exists and then either appends a line to the
 * installed recorder or asks the system to open it. Addresses take a separate route that reports
 * refusal by its result, where the path functions throw PlatformFailure. A widget is first
 * resolved to one page inside its bundle, with the bundle folder itself as the last resort.
 */
#include "platform/OpenWith.h"

#include "platform/Entries.h"
#include "platform/Failure.h"
#include "platform/Files.h"

#include <QDesktopServices>
#include <QXmlStreamReader>

namespace {

// Answers a reference to the pointer, so that setRecorder can replace it. The list stays the
// caller's and must live as long as it is installed.
QStringList*& recorder()
{
    static QStringList* record = nullptr;
    return record;
}

// kind only labels the recorder's line. The existence check comes first, so a missing path throws
// with a recorder installed too.
void open(const QString& kind, const QString& path)
{
    if (!Files::exists(path))
        throw PlatformFailure(QStringLiteral("Could not open \"%1\": it does not exist").arg(path));
    if (QStringList* record = recorder()) {
        record->append(kind + QLatin1Char(':') + path);
        return;
    }
    // The address carries the name's exact bytes, percent-encoded.
    const QUrl address(QStringLiteral("file://") + QString::fromLatin1(Files::toBytes(path).toPercentEncoding("/")),
                       QUrl::StrictMode);
    if (!QDesktopServices::openUrl(address))
        throw PlatformFailure(QStringLiteral("Could not open \"%1\" with the system").arg(path));
}

// The MainHTML string of a property list: <key>MainHTML</key> followed by <string>…</string>.
QString mainHtmlOf(const QString& plistPath)
{
    QByteArray bytes;
    try {
        // An unreadable property list counts as one without a page, so widgetPage goes on to its
        // search for ".html" entries.
        bytes = Files::read(plistPath);
    } catch (const PlatformFailure&) {
        return {};
    }
    QXmlStreamReader xml(bytes);
    bool keyFound = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The first element after the key decides: <string>main.html</string> gives "main.html",
        // while an element of another kind gives an empty string.
        if (keyFound)
            return xml.name() == QLatin1String("string") ? xml.readElementText().trimmed() : QString();
        if (xml.name() == QLatin1String("key"))
            keyFound = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed() == QLatin1String("MainHTML");
    }
    return {};
}

// A file of the bundle (a link is followed, but only to a file inside the bundle).
bool isPageOf(const QString& candidate, const QString& bundlePath)
{
    return Files::leadsToFile(candidate) && Files::isInside(candidate, bundlePath);
}

} // namespace

namespace OpenWith {

void document(const QString& path)
{
    open(QStringLiteral("document"), path);
}

void folder(const QString& path)
{
    open(QStringLiteral("folder"), path);
}

QString widgetPage(const QString& bundlePath)
{
    const QStringList entries = Entries::names(bundlePath);
    for (const QString& entry : entries) {
        if (!sameText(entry, QStringLiteral("Info.plist")))
            continue;
        const QString page = mainHtmlOf(Files::child(bundlePath, entry));
        // Only a page inside the bundle: a name such as "../x.html" opens nothing outside.
        if (!page.isEmpty() && !page.startsWith(QLatin1Char('/')) && !page.contains(QChar(0))) {
            const QString candidate = Files::child(bundlePath, page);
            if (isPageOf(candidate, bundlePath))
                return candidate;
        }
        // Only the first matching entry is consulted; if it yields no usable page, the search
        // below takes over.
        break;
    }
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
            const QString candidate = Files::child(bundlePath, entry);
            if (isPageOf(candidate, bundlePath))
                return candidate;
        }
    }
    return bundlePath;
}

void widget(const QString& bundlePath)
{
    if (!Files::isFolder(bundlePath))
        throw PlatformFailure(QStringLiteral("Could not open the widget \"%1\": it is not a folder").arg(bundlePath));
    open(QStringLiteral("widget"), widgetPage(bundlePath));
}

bool url(const QUrl& address)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    // A web address needs a host and a mail address needs a recipient part, so a bare "http:" or
    // "mailto:" is refused.
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !address.path().isEmpty();
    if (!web && !mail)
        return false;
    if (QStringList* record = recorder()) {
        record->append(QStringLiteral("url:") + address.toString());
        return true;
    }
    return QDesktopServices::openUrl(address);
}

void setRecorder(QStringList* record)
{
    recorder() = record;
}

} // namespace OpenWith
