#pragma once
// Reading the maker's answer to an update check, and judging it against the running version,
// without a window: the update window only calls these.
//
// The reply is tagged text: "<version>3.1.0</version><OSX>http://…</OSX>…". Reading an element
// always ends: it is one search for the opening marker, one for the next opening marker and one
// for the closing marker. Nothing here opens or shows anything.
#include <QString>

namespace UpdateReply {

// The value of one element: the text after the first "<name>", up to the next "<name>" or the
// end, cut at the first "</name>" when there is one, white space removed at both ends; "" when
// "<name>" does not occur. Element names are matched without regard to case.
QString StripTags(const QString& data, const QString& name);

// The eight values a reply names.
struct Values {
    QString VersionData;    // "version": the current released version
    QString DownloadURL;    // "OSX": its download address
    QString httpURL;        // "URL": its web page
    QString ChangesData;    // "changes": its change notes
    QString bVersionData;   // "beta version"
    QString bDownloadURL;   // "beta OSX"
    QString bhttpURL;       // "beta URL"
    QString bChangesData;   // "beta changes"
};
Values read(const QString& data);

// Field n (from 1) of a version text: its n-th piece split at "."; "" when it has fewer.
QString field(const QString& version, int n);
// The beta number: field 3 split at "beta" (any case), its second piece, trimmed; "" when none.
QString betaNumber(const QString& version);

// A version read as numbers: major, minor, the third field's number and the beta number (absent
// below any beta number, so a final build sorts below the betas of its own number). An empty
// field counts as 0; a field that does not begin with a digit makes the text no version.
struct Version {
    bool valid = false;
    QString major, minor, third, beta;   // decimal digits without leading zeros ("0" for zero)
    bool hasBeta = false;
};
Version parse(const QString& version);
// Negative, zero or positive as a is below, equal to or above b; both must be valid.
int compare(const Version& a, const Version& b);

// The running version text: the application's version string trimmed at both ends.
QString runningVersion(const QString& versionString);

// The released version is newer than the running one (by number, field by field in order of
// significance). False when either text is no version.
bool releaseIsNewer(const QString& running, const QString& release);
// The beta version is newer than the running one: it carries a beta number and is newer by the
// same rule, where the beta numbers decide only between betas of one version and a missing beta
// number is below every beta number. So a beta version without a beta number ("3.0.1") is never
// offered, a final 1.2.5 is told of 1.2.5 beta 2, and a running 1.2.5 beta 3 of 1.3.0 beta 1.
bool betaIsNewer(const QString& running, const QString& beta);

// The message a reply gives: "" when the reply names no released version (then no test runs).
QString resultMessage(const QString& running, const Values& values, bool* releaseNewer = nullptr, bool* betaNewer = nullptr);

inline constexpr const char* ReleaseMessage = "A new released version is available";
inline constexpr const char* BetaMessage = "A new beta version is available";
inline constexpr const char* UpToDateMessage = "You are up to date";

// An address from a reply that may be opened in the browser: an http or https URL with a host.
bool isWebAddress(const QString& address);

}
