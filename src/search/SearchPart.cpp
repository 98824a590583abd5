#include "search/SearchPart.h"

#include "model/TileKinds.h"
#include "platform/FileFacts.h"
#include "platform/SettingsStore.h"
#include "search/RootNames.h"
#include "searchtext/SearchText.h"

namespace {

// An application is found by the name it shows, which its file's name need
// not hold ("Zebra Calculator" in zebra-calculator.desktop): when that name
// holds every word typed, the text names it as surely as a file's name would.
bool namesApplication(const QString& path, const QStringList& words) {
    if (words.isEmpty() || !tiles::isAppBundle(path))
        return false;
    const QString name = platform::files::applicationName(path, std::nullopt).toLower();
    for (const QString& word : words) {
        if (!name.contains(word))
            return false;
    }
    return true;
}

} // namespace

bool SearchPart::hidesSystemFiles(const platform::Services& services) {
    return platform::SettingsStore::of(services).boolIfBool(hideSystemKey).value_or(true);
}

const SearchPart::FoundReading& SearchPart::foundReading(const SpotlightResults& result) const {
    // The paths compare by their shared data first: an answer kept as it was
    // costs no comparison of its paths.
    if (m_foundReading && m_foundReading->target == result.target &&
        m_foundReading->paths == result.paths &&
        m_foundReading->rootsGeneration == rootnames::generation())
        return *m_foundReading;
    FoundReading reading{.target = result.target,
                         .paths = result.paths,
                         .rootsGeneration = rootnames::generation(),
                         .filter = searchFilter(result.target)};
    const QString query = reading.filter.isActive()
                              ? reading.filter.core
                              : searchtext::unquoted(result.target).value_or(result.target);
    const QStringList words = searchWords(query);
    for (const QString& path : result.paths) {
        if (isExactName(m_services, path, query) || namesApplication(path, words))
            reading.exact.append(path);
    }
    m_foundReading = std::move(reading);
    return *m_foundReading;
}

const QSet<QString>& SearchPart::foundShownSet(const SpotlightResults& result, int count) const {
    const FoundReading& reading = foundReading(result);
    if (reading.shownCount != count) {
        m_foundReading->shown.clear();
        for (qsizetype i = 0; i < reading.exact.size() && i < count; ++i)
            m_foundReading->shown.insert(reading.exact[i]);
        m_foundReading->shownCount = count;
    }
    return reading.shown;
}
