// The update information file the maker's server sends: any bytes read or are
// refused, and what reads offers only an https download and a sane build. The
// reader never takes more than Qt's JSON parser does, and reads what it
// takes the same.
#include "install/UpdateInfo.h"
#include "support/Fuzz.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// The same reading through Qt's document tree.
std::optional<UpdateInfo> throughQt(const QByteArray& body, bool french) {
    // Both limits are applied before parsing, because Qt's parser has no size limit of its own to
    // match update::maxFileBytes.
    if (body.isEmpty() || body.size() > update::maxFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue download = object.value(QLatin1String("download"));
    if (!version.isString() || !download.isString())
        return std::nullopt;
    // Strict mode makes an address with characters that do not belong in a URL invalid, where the
    // default mode would quietly correct it.
    const QUrl address(download.toString(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty() || !address.userInfo().isEmpty())
        return std::nullopt;
    UpdateInfo info{version.toString(), 0, address, {}};
    const QJsonValue build = object.value(QLatin1String("build"));
    if (build.isDouble()) {
        const double d = build.toDouble();
        // This is 2^63, which a double holds exactly. The largest qint64, 2^63 - 1, has no double
        // of its own, so the upper bound is exclusive while -2^63 still fits. Casting a value
        // outside this range would be undefined behaviour. A build of 12.5 or 1e300 fails the test
        // and stays 0; it does not refuse the file.
        constexpr double limit = 9223372036854775808.0;
        if (std::isfinite(d) && d == std::trunc(d) && d >= -limit && d < limit)
            info.build = static_cast<qint64>(d);
    } else if (build.isString()) {
        info.build = update::wholeNumber(build.toString());
    }
    const QJsonValue notesFrench = object.value(QLatin1String("notes_fr"));
    const QJsonValue notes = object.value(QLatin1String("notes"));
    // French notes of a wrong type count as absent and fall back to "notes"; with neither a
    // string, the notes stay empty.
    if (french && notesFrench.isString())
        info.notes = notesFrench.toString();
    else if (notes.isString())
        info.notes = notes.toString();
    return info;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool french = data[0] & 1;
    const QByteArray body = fuzz::bytes(data + 1, size - 1);
    const auto info = update::readUpdateInfo(body, french);
    if (!info)
        return 0;
    // The comparison runs one way: a body that readUpdateInfo refuses has already ended the run,
    // even if Qt would take it.
    const auto reference = throughQt(body, french);
    fuzz::check(reference.has_value(), "read what Qt's parser refuses");
    fuzz::check(reference->version == info->version && reference->build == info->build &&
                    reference->download == info->download && reference->notes == info->notes,
                "read otherwise than Qt's parser");
    fuzz::check(info->download.scheme() == QLatin1String("https"), "a download not over https");
    fuzz::check(!info->download.host().isEmpty(), "a download without a host");
    fuzz::check(body.size() <= update::maxFileBytes, "a file over the limit was read");
    // Comparing is total and antisymmetric.
    const int there = update::compareNumerically(info->version, QStringLiteral("1.0"));
    const int back = update::compareNumerically(QStringLiteral("1.0"), info->version);
    // The two equalities cover all three signs. If `there` is negative, the first makes `back` not
    // negative and the second makes it not zero, so it must be positive.
    fuzz::check((there > 0) == (back < 0) && (there == 0) == (back == 0),
                "numeric comparison is not antisymmetric");
    return 0;
}
