// The stored workspace list (JSON with rows inside): what decodes encodes to
// a form that decodes to the same workspaces.
#include "support/Fuzz.h"
#include "workspaces/WorkspaceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto workspaces = WorkspaceStore::decode(fuzz::bytes(data, size));
    if (!workspaces)
        return 0;
    const QByteArray once = WorkspaceStore::encode(*workspaces);
    const auto again = WorkspaceStore::decode(once);
    fuzz::check(again.has_value(), "encoded workspaces do not decode");
    fuzz::check(WorkspaceStore::encode(*again) == once, "workspaces changed on a round trip");
    return 0;
}
