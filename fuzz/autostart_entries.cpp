// Autostart entries as a user may have edited them: reading never fails, and
// an entry that hides itself at its end never counts as starting.
#include "platform/linux/AutostartLoginItem.h"
#include "support/Fuzz.h"

using platform::xdg::AutostartLoginItem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = fuzz::bytes(data, size);
    AutostartLoginItem::startsAtLogin(text);
    fuzz::check(!AutostartLoginItem::startsAtLogin(text + "\n[Desktop Entry]\nHidden=true\n"),
                "a hidden entry starts");
    return 0;
}
