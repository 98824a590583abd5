#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// What the maker's update information file offers.
struct UpdateInfo {
    QString version;  // the offered version, as the file gives it
    qint64 build = 0; // the offered build number; 0 when the file gives none
    QUrl download;    // the new installer's address (https)
    QString notes;    // release notes in the interface language; may be empty
};

namespace update {

// The largest update information file read; anything longer is no information.
constexpr qint64 maxFileBytes = 64 * 1024;

// Reads the file's body; nothing when it is not an object with a text
// "version" and an https "download". Notes in French are taken when `french`
// and the file has them.
std::optional<UpdateInfo> readUpdateInfo(const QByteArray& body, bool french);

// A whole decimal number with an optional sign and nothing else; 0 otherwise,
// and for a number beyond 64 bits.
qint64 wholeNumber(const QString& text);

// Compares runs of digits by their value and everything else character by
// character: "1.10" is greater than "1.9". Negative, zero or positive.
int compareNumerically(const QString& a, const QString& b);

// Whether `info` offers a newer program than the running version and build:
// build numbers decide when both are set, the versions otherwise.
bool isNewer(const UpdateInfo& info, const QString& versionNumber, qint64 buildNumber);

} // namespace update
