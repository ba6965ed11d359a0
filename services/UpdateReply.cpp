#include "services/UpdateReply.h"

#include <QStringList>
#include <QUrl>

namespace {

// The decimal digits a text begins with, without leading zeros; "0" for a text of zeros;
// "" when it does not begin with a digit.
QString leadingNumber(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    if (end == 0)
        return {};
    qsizetype start = 0;
    while (start < end - 1 && text[start] == QLatin1Char('0'))
        ++start;
    return text.mid(start, end - start);
}

// Two numbers written without leading zeros: the longer is the larger, then by digits.
int compareNumbers(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// A field as a number: empty is 0; it must begin with a digit.
bool fieldNumber(const QString& text, QString* number)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *number = QStringLiteral("0");
        return true;
    }
    *number = leadingNumber(trimmed);
    return !number->isEmpty();
}

} // namespace

namespace UpdateReply {

QString StripTags(const QString& data, const QString& name)
{
    const QString opening = QLatin1Char('<') + name + QLatin1Char('>');
    const QString closing = QLatin1String("</") + name + QLatin1Char('>');
    const qsizetype open = data.indexOf(opening, 0, Qt::CaseInsensitive);
    if (open < 0)
        return {};
    const qsizetype start = open + opening.size();
    qsizetype end = data.indexOf(opening, start, Qt::CaseInsensitive);
    if (end < 0)
        end = data.size();
    const qsizetype close = data.indexOf(closing, start, Qt::CaseInsensitive);
    if (close >= 0 && close < end)
        end = close;
    return data.mid(start, end - start).trimmed();
}

Values read(const QString& data)
{
    Values values;
    values.VersionData = StripTags(data, QStringLiteral("version"));
    values.DownloadURL = StripTags(data, QStringLiteral("OSX"));
    values.httpURL = StripTags(data, QStringLiteral("URL"));
    values.ChangesData = StripTags(data, QStringLiteral("changes"));
    values.bVersionData = StripTags(data, QStringLiteral("beta version"));
    values.bDownloadURL = StripTags(data, QStringLiteral("beta OSX"));
    values.bhttpURL = StripTags(data, QStringLiteral("beta URL"));
    values.bChangesData = StripTags(data, QStringLiteral("beta changes"));
    return values;
}

QString field(const QString& version, int n)
{
    if (n < 1)
        return {};
    const QStringList pieces = version.split(QLatin1Char('.'));
    return n <= pieces.size() ? pieces[n - 1] : QString();
}

QString betaNumber(const QString& version)
{
    const QString third = field(version, 3);
    const qsizetype at = third.indexOf(QLatin1String("beta"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // The second piece: up to a further "beta", if any.
    const qsizetype start = at + 4;
    qsizetype end = third.indexOf(QLatin1String("beta"), start, Qt::CaseInsensitive);
    if (end < 0)
        end = third.size();
    return third.mid(start, end - start).trimmed();
}

Version parse(const QString& text)
{
    Version version;
    if (text.trimmed().isEmpty())
        return version;
    if (!fieldNumber(field(text, 1), &version.major) || !fieldNumber(field(text, 2), &version.minor))
        return version;
    // Field 3 carries the stage: "5  Beta 2" is third number 5, beta number 2.
    const QString third = field(text, 3).trimmed();
    if (third.isEmpty()) {
        version.third = QStringLiteral("0");
    } else {
        version.third = leadingNumber(third);
        if (version.third.isEmpty())
            return version;
    }
    const QString beta = betaNumber(text);
    if (!beta.isEmpty()) {
        version.beta = leadingNumber(beta);
        if (version.beta.isEmpty())
            return version;
        version.hasBeta = true;
    }
    version.valid = true;
    return version;
}

int compare(const Version& a, const Version& b)
{
    if (const int c = compareNumbers(a.major, b.major))
        return c;
    if (const int c = compareNumbers(a.minor, b.minor))
        return c;
    if (const int c = compareNumbers(a.third, b.third))
        return c;
    if (a.hasBeta != b.hasBeta)
        return a.hasBeta ? 1 : -1;
    return a.hasBeta ? compareNumbers(a.beta, b.beta) : 0;
}

QString runningVersion(const QString& versionString)
{
    return versionString.trimmed();
}

static bool isNewer(const QString& running, const QString& offered)
{
    const Version have = parse(running);
    const Version offer = parse(offered);
    return have.valid && offer.valid && compare(offer, have) > 0;
}

bool releaseIsNewer(const QString& running, const QString& release)
{
    return isNewer(running, release);
}

bool betaIsNewer(const QString& running, const QString& beta)
{
    // Only a text with a beta number is a beta: a final offered as the beta is never news. The
    // comparison by significance does the rest: a beta of a later version is newer whatever its
    // beta number, a beta of the running version only when its beta number is higher, and a
    // final build is below its own version's betas (a version without a beta number is below
    // every beta number).
    return parse(beta).hasBeta && isNewer(running, beta);
}

QString resultMessage(const QString& running, const Values& values, bool* releaseNewer, bool* betaNewer)
{
    bool release = false;
    bool beta = false;
    QString message;
    if (!values.VersionData.isEmpty()) {
        release = releaseIsNewer(running, values.VersionData);
        beta = betaIsNewer(running, values.bVersionData);
        if (release)
            message = QString::fromLatin1(ReleaseMessage);
        if (beta) {
            if (!message.isEmpty())
                message += QChar(13) + QStringLiteral("and ");
            message += QString::fromLatin1(BetaMessage);
        }
        if (message.isEmpty())
            message = QString::fromLatin1(UpToDateMessage);
    }
    if (releaseNewer)
        *releaseNewer = release;
    if (betaNewer)
        *betaNewer = beta;
    return message;
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}
