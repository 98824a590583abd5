#include "install/UpdateInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace update {

namespace {

// "build": a number that is exactly an integer, or a text of decimal digits.
qint64 buildOf(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Beyond 2^63 no double converts exactly to a 64-bit integer.
        constexpr double limit = 9223372036854775808.0;
        if (std::isfinite(d) && d == std::trunc(d) && d >= -limit && d < limit)
            return static_cast<qint64>(d);
        return 0;
    }
    if (value.isString())
        return wholeNumber(value.toString());
    return 0;
}

// Where the program may send the user for a download: a web address over
// https with a host. Anything else (file:, http:, a script) is no download.
bool isSafeDownload(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

} // namespace

qint64 wholeNumber(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return 0;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

int compareNumerically(const QString& a, const QString& b) {
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros carry no value; then the longer run is greater,
            // and runs of one length compare digit by digit.
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::optional<UpdateInfo> readUpdateInfo(const QByteArray& body, bool french) {
    if (body.isEmpty() || body.size() > maxFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue download = object.value(QLatin1String("download"));
    if (!version.isString() || !download.isString())
        return std::nullopt;
    const QUrl address(download.toString(), QUrl::StrictMode);
    if (!isSafeDownload(address))
        return std::nullopt;
    UpdateInfo info;
    info.version = version.toString();
    info.build = buildOf(object.value(QLatin1String("build")));
    info.download = address;
    const QJsonValue notesFrench = object.value(QLatin1String("notes_fr"));
    const QJsonValue notes = object.value(QLatin1String("notes"));
    if (french && notesFrench.isString())
        info.notes = notesFrench.toString();
    else if (notes.isString())
        info.notes = notes.toString();
    return info;
}

bool isNewer(const UpdateInfo& info, const QString& versionNumber, qint64 buildNumber) {
    if (info.build >= 1 && buildNumber >= 1)
        return buildNumber < info.build;
    return compareNumerically(info.version, versionNumber) > 0;
}

} // namespace update
