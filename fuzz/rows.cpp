// The stored rows (CustomTab JSON): what decodes encodes to a form that
// decodes to the same rows.
#include "model/CustomTab.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto rows = CustomTab::decodeList(fuzz::bytes(data, size));
    if (!rows)
        return 0;
    const QByteArray once = CustomTab::encodeList(*rows);
    const auto again = CustomTab::decodeList(once);
    fuzz::check(again.has_value(), "encoded rows do not decode");
    fuzz::check(CustomTab::encodeList(*again) == once, "rows changed on a round trip");
    return 0;
}
