// The message a later launch hands to the running one: any bytes decode or
// are refused; a complete message of a kind this copy knows, in its own
// version or the older copies', with no field it skipped, is exactly the
// encoding of its kind, its image's tree and its paths.
#include "platform/SingleInstance.h"
#include "support/Fuzz.h"

using platform::SingleInstance;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    const SingleInstance::Decoded decoded = SingleInstance::decode(bytes);
    if (decoded.status != SingleInstance::Decoded::Status::Complete)
        return 0;
    fuzz::check(decoded.version >= SingleInstance::olderVersion, "a version older than any");
    for (const QString& path : decoded.paths)
        fuzz::check(path.startsWith(u'/'), "a path that is not absolute");
    fuzz::check(decoded.imageTree.isEmpty() || decoded.imageTree.startsWith(u'/'),
                "an image tree that is not absolute");
    fuzz::check(decoded.kind == SingleInstance::Kind::AnotherCopy || decoded.imageTree.isEmpty(),
                "a tree in a message of another kind");
    fuzz::check(decoded.known || (decoded.paths.isEmpty() && decoded.imageTree.isEmpty()),
                "fields read from a kind this copy does not know");
    if (!decoded.known || decoded.skippedFields > 0 ||
        (decoded.version != SingleInstance::currentVersion &&
         decoded.version != SingleInstance::olderVersion))
        return 0;
    const auto encoded =
        decoded.version == SingleInstance::olderVersion
            ? SingleInstance::encodeForOlderCopies(decoded.paths, decoded.kind, decoded.imageTree)
            : SingleInstance::encode(decoded.paths, decoded.kind, decoded.imageTree);
    fuzz::check(encoded.has_value(), "decoded paths cannot be encoded");
    fuzz::check(*encoded == bytes, "a message does not encode back to itself");
    return 0;
}
