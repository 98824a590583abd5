// XML property lists (presets, shared rows, .webloc files): whatever reads
// must come back the same after writing it as XML again, and as binary.
#include "platform/plist/Plist.h"
#include "support/Fuzz.h"

using namespace platform::plist;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Binary input reaches the binary reader: capped, as in plist_binary.
    ParseOptions options;
    options.maxExpandedBytes = 1024 * 1024;
    const ParseResult read = parse(fuzz::bytes(data, size), options);
    if (!read.value)
        return 0;
    ParseOptions again;
    again.maxExpandedBytes = 4 * options.maxExpandedBytes;

    const auto xml = encode(*read.value, Format::Xml);
    if (read.format == Format::Xml) // what XML held, XML can carry
        fuzz::check(xml.has_value(), "a value read from XML cannot be written as XML");
    if (xml) {
        const ParseResult back = parse(*xml, again);
        fuzz::check(back.value.has_value(), "the XML plist written cannot be read");
        fuzz::check(fuzz::identical(*read.value, *back.value, true),
                    "XML round trip changed the value");
    }
    const auto binary = encode(*read.value, Format::Binary);
    fuzz::check(binary.has_value(), "a value read cannot be written as a binary plist");
    const ParseResult fromBinary = parse(*binary, again);
    fuzz::check(fromBinary.value.has_value(), "the binary plist written cannot be read");
    fuzz::check(fuzz::identical(*read.value, *fromBinary.value),
                "binary round trip changed the value");
    return 0;
}
