#include "commands/CommandsPart.h"

#include "commands/readings/ReadingList.h"
#include "platform/SerialQueue.h"

CommandsPart::CommandsPart(CommandsNeeds& needs, PanelShowing& panel, RowStore& rows,
                           const platform::Services& services)
    : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services),
      m_readers(std::make_unique<ReadingList>(std::vector<ReadingList::Place>{})) {}

CommandsPart::~CommandsPart() {
    // The engine's audio objects live on the voice queue: they end there,
    // after whatever start or stop is still queued.
    if (audioQueue && audioEngine)
        audioQueue->async([engine = std::move(audioEngine)]() mutable { engine.reset(); });
}

void CommandsPart::watchSearch(std::function<void(const SearchReading&)> watcher) {
    m_searchWatchers.push_back(std::move(watcher));
}
