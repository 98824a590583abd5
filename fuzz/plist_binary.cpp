// Binary property lists (settings files, presets, .webloc files): whatever
// reads must come back the same after writing it in either format.
#include "platform/plist/Plist.h"
#include "support/Fuzz.h"

using namespace platform::plist;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseOptions options;
    options.maxExpandedBytes =
        256 * 1024; // keeps each run quick under sanitizers; the cap itself is tested
    const ParseResult read = parse(fuzz::bytes(data, size), options);
    if (!read.value)
        return 0;
    // Written out, strings may take two bytes a letter where they took one.
    ParseOptions again;
    again.maxExpandedBytes = 4 * options.maxExpandedBytes;

    const auto binary = encode(*read.value, Format::Binary);
    fuzz::check(binary.has_value(), "a value read cannot be written as a binary plist");
    const ParseResult back = parse(*binary, again);
    fuzz::check(back.value.has_value(), "the binary plist written cannot be read");
    fuzz::check(fuzz::identical(*read.value, *back.value), "binary round trip changed the value");

    // XML cannot carry everything (control characters, half surrogate pairs,
    // years past 9999): refusing is fine, changing is not.
    if (const auto xml = encode(*read.value, Format::Xml)) {
        const ParseResult fromXml = parse(*xml, again);
        fuzz::check(fromXml.value.has_value(), "the XML plist written cannot be read");
        fuzz::check(fuzz::identical(*read.value, *fromXml.value, true),
                    "XML round trip changed the value");
    }
    return 0;
}
