// The update information file the maker's server sends: any bytes read or are
// refused, and what reads offers only an https download and a sane build.
#include "install/UpdateInfo.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool french = data[0] & 1;
    const QByteArray body = fuzz::bytes(data + 1, size - 1);
    const auto info = update::readUpdateInfo(body, french);
    if (!info)
        return 0;
    fuzz::check(info->download.scheme() == QLatin1String("https"), "a download not over https");
    fuzz::check(!info->download.host().isEmpty(), "a download without a host");
    fuzz::check(body.size() <= update::maxFileBytes, "a file over the limit was read");
    // Comparing is total and antisymmetric.
    const int there = update::compareNumerically(info->version, QStringLiteral("1.0"));
    const int back = update::compareNumerically(QStringLiteral("1.0"), info->version);
    fuzz::check((there > 0) == (back < 0) && (there == 0) == (back == 0),
                "numeric comparison is not antisymmetric");
    return 0;
}
