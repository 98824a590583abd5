#include "commands/CommandsPart.h"

#include "commands/readings/ReadingList.h"

CommandsPart::CommandsPart()
    : m_readers(std::make_unique<ReadingList>(ReadingList::standard(*this))) {}

CommandsPart::~CommandsPart() = default;

void CommandsPart::watchSearch(std::function<void(const SearchReading&)> watcher) {
    m_searchWatchers.push_back(std::move(watcher));
}
