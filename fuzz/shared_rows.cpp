// Shared-rows files: what is accepted is within the limits, writes back as a
// file that reads as the same rows, and every received entry is judged
// without harm.
#include "rows/RowEditingPart.h"
#include "rows/SharedRowsFile.h"
#include "support/Fuzz.h"
#include "support/FuzzPlaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Received entries are judged against the home.
    static const platform::Places places = platform::Places::macOS(QStringLiteral("/Users/fuzz"));
    static const bool placed = (fuzz::usePlaces(places), true);
    (void)placed;
    const auto file = sharedrows::parse(fuzz::bytes(data, size));
    if (!file)
        return 0;
    fuzz::check(file->rows.size() <= size_t(sharedrows::maxRows), "too many rows accepted");
    const auto written = sharedrows::encode(file->rows, file->sharedBy.value_or(QString()),
                                            file->exportedHome.value_or(QString()));
    fuzz::check(written.has_value(), "accepted rows cannot be written");
    const auto again = sharedrows::parse(*written);
    fuzz::check(again.has_value(), "written rows do not read back");
    fuzz::check(CustomTab::encodeList(again->rows) == CustomTab::encodeList(file->rows),
                "rows changed on a round trip");
    for (const CustomTab& row : file->rows)
        for (const QString& entry : row.paths)
            if (const auto kept = RowEditingPart::receivedEntry(places, entry, file->exportedHome))
                fuzz::check(!kept->contains(QChar(0)), "an entry with a NUL was kept");
    return 0;
}
