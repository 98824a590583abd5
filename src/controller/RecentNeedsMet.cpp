/*
 * Meets the recent-files part's needs by passing each call to the part that can answer it. The
 * exception is catalogLook(), which returns a function to be run later, with what it needs already
 * copied into it.
 */
#include "controller/RecentNeedsMet.h"

#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "search/SearchPart.h"
#include "tiles/Opening.h"
#include "tiles/TilesPart.h"

SwitcherItem RecentNeedsMet::tileForPath(const QString& path) {
    return m_c.tiles().makeItem(path);
}

void RecentNeedsMet::rebuildRows() {
    m_c.panel().reload();
}

bool RecentNeedsMet::searchTyped() const {
    return m_c.isSearching();
}

bool RecentNeedsMet::launchWith(const QString& app, const QString& document) {
    return opening::launchEntry(m_c.services(), app, document);
}

RecentNeeds::CatalogLook RecentNeedsMet::catalogLook() {
    // The sources are read here, on the main thread, and travel with the look.
    const CandidateSources sources = m_c.search().candidateSources();
    // The copy of the sources is the only capture, so running the look does not touch the
    // controller.
    return [sources](const QStringList& words) {
        // Each word becomes a search of its own: three words give three entries.
        std::vector<SearchPart::Wanted> wanted;
        for (const QString& word : words)
            wanted.push_back({QStringList{word}, FindKind::any});
        // The 8000 ms start when the look is run, not when it is made, and one deadline covers all
        // the words.
        return SearchPart::catalogCandidates(
            sources.places, *sources.drives, wanted, {}, SearchToken::make(), {},
            QDeadlineTimer(qint64(RecentNeedsMet::catalogSeconds * 1000)));
    };
}

// An empty answer means the path is not a remote one, which differs from false for a remote entry
// that is not shown.
std::optional<bool> RecentNeedsMet::showsNetworkEntry(const QString& path) {
    if (!m_c.tiles().networkEntries.isRemote(path))
        return std::nullopt;
    return m_c.tiles().showsNetworkEntry(path);
}

bool RecentNeedsMet::voiceInUse() const {
    return CommandsPart::usesVoice(m_c.services());
}

void RecentNeedsMet::askVoicePermission(bool tellIfMissing) {
    m_c.commands().askForVoicePermission(tellIfMissing);
}
