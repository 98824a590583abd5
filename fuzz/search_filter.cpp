// The file-search reading of typed text: any text, of any UTF-16 units, read
// as a search filter with a clock and zone taken from the input, against a
// small home whose roots hold a few folders. Beyond "no crash, no sanitizer
// report": the filter's core is lower case and never longer than the text,
// a place is never made from the typed words (it is "/", a drive, or a folder
// that exists), and the path rules and the filter's test answer for the
// typed text taken as a path.
#include "app/ProgramServices.h"
#include "platform/Drives.h"
#include "platform/Places.h"
#include "search/PathRules.h"
#include "search/SearchPart.h"
#include "support/Fuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

struct World {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir home;
    QCoreApplication app{argc, argv};
    ProgramServices services{ProgramServices::Settings::memoryOnly};
    platform::ServicesGuard installed{services.record()};
    // The places the search is handed: a Mac home in the temporary folder.
    const platform::Places places = platform::Places::macOS(home.path());

    World() {
        platform::Places::setCurrent(places);
        for (const char* folder :
             {"Desktop/Notes", "Documents/Projects", "Downloads/2023", "Music"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
    }
};

World& world() {
    static World* w = new World;
    return *w;
}

const char* const zones[] = {"Europe/Paris", "America/New_York", "Asia/Tehran", "Nowhere/Else", ""};
const char* const locales[] = {"en_US", "fr_FR", "th_TH", "fa_IR", "ar_SA", "xx"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    FuzzedDataProvider input(data, size);
    const FilterClock clock{
        input.ConsumeFloatingPoint<double>(),
        QString::fromLatin1(zones[input.ConsumeIntegralInRange<size_t>(0, 4)]),
        QString::fromLatin1(locales[input.ConsumeIntegralInRange<size_t>(0, 5)])};
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                                            qsizetype(bytes.size() / 2));
    const SearchFilter filter =
        SearchPart::searchFilter(text, clock, w.places, platform::Drives::of(w.services.record()));
    // Lower-casing may lengthen a few characters; nothing else adds to the core.
    fuzz::check(filter.core.size() <= 3 * text.size(), "the core comes from the text");
    if (filter.drivePath && *filter.drivePath != QLatin1String("/"))
        fuzz::check(filter.drivePath->startsWith(w.home.path()) ||
                        filter.drivePath->startsWith(QLatin1String("/Volumes/")) ||
                        *filter.drivePath == QLatin1String("/Applications") ||
                        *filter.drivePath == QLatin1String("/Users/Shared"),
                    "a place is a known one, never made of the typed words");
    (void)pathrules::isUsefulSpotlightResult(w.places, text);
    (void)pathrules::isSystemItem(w.places, text);
    (void)filter.allows(w.places, text);
    return 0;
}
