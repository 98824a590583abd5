// XDG desktop entries: any bytes parse or are refused, and an entry read
// always has a name.
#include "platform/DesktopEntries.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const QString& locale : {QStringLiteral("fr_FR.UTF-8@euro"), QString()}) {
        const auto entry = platform::parseDesktopEntry(bytes, locale);
        if (entry)
            fuzz::check(!entry->name.isEmpty(), "an entry without a name");
    }
    return 0;
}
