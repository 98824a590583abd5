// The Dock's preferences file, in either encoding: every location that
// becomes a path is an absolute, local path without a trailing slash.
#include "platform/Dock.h"
#include "platform/plist/Plist.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::plist::ParseOptions options;
    options.maxBytes = 8 * 1024 * 1024;
    options.maxExpandedBytes = 16 * 1024 * 1024;
    const auto parsed = platform::plist::parse(fuzz::bytes(data, size), options);
    if (!parsed.value)
        return 0;
    const auto lists = platform::dock::listsFrom(*parsed.value);
    for (const auto* items : {&lists.apps, &lists.others}) {
        for (const auto& item : *items) {
            if (!item.location)
                continue;
            const auto path = platform::dock::locationPath(*item.location);
            if (!path)
                continue;
            fuzz::check(path->startsWith(u'/'), "a relative Dock path");
            fuzz::check(*path == QLatin1String("/") || !path->endsWith(u'/'),
                        "a Dock path with a trailing slash");
        }
    }
    return 0;
}
