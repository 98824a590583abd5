/*
 * Passes a text down an ordered list of readers and keeps the answers their terms allow. The
 * constructor turns the names in the terms into bit masks over list positions, and read() tests
 * these against the bits of the readings kept so far. standing() asks each reader regardless of
 * terms. The masks go by position, so replace() can swap a reader without working them out again.
 */
#include "commands/readings/ReadingList.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Searches just the first `before` places. With places a, b and c, the terms of c may name a (bit
// 1) and b (bit 2), and both together give 3; naming c itself or an unknown place throws.
std::uint64_t bitsOf(const std::vector<ReadingList::Place>& places, size_t before,
                     const QStringList& names) {
    std::uint64_t bits = 0;
    for (const QString& name : names) {
        const auto it = std::find_if(places.begin(), places.begin() + qsizetype(before),
                                     [&](const ReadingList::Place& p) { return p.name == name; });
        // A term names an earlier place; anything else is a mistake in the list.
        if (it == places.begin() + qsizetype(before))
            throw std::logic_error("a reading's terms name no earlier reading");
        bits |= std::uint64_t(1) << (it - places.begin());
    }
    return bits;
}

} // namespace

ReadingList::ReadingList(std::vector<Place> places) : m_places(std::move(places)) {
    // Each place needs its own bit in a 64-bit mask, so 63 is the highest usable index.
    if (m_places.size() > 64)
        throw std::logic_error("too many readings");
    for (size_t i = 0; i < m_places.size(); ++i) {
        m_stoppedBy.push_back(bitsOf(m_places, i, m_places[i].terms.stoppedBy));
        m_replaces.push_back(bitsOf(m_places, i, m_places[i].terms.replaces));
    }
}

ReadingList::ReadingList(ReadingList&&) noexcept = default;
ReadingList& ReadingList::operator=(ReadingList&&) noexcept = default;
ReadingList::~ReadingList() = default;

std::vector<ReadingList::Kept> ReadingList::read(const SearchInput& input) const {
    std::vector<Kept> kept;
    std::vector<size_t> from;
    // Bits of the readings now kept, not of the places asked: a reader that answered nothing stops
    // no later one.
    std::uint64_t readBits = 0;
    for (size_t i = 0; i < m_places.size(); ++i) {
        const Place& place = m_places[i];
        if ((input.quoted && !place.terms.readsQuoted) ||
            (input.spoken && !place.terms.readsSpoken) || (readBits & m_stoppedBy[i]))
            continue;
        std::shared_ptr<const SearchAnswer> answer = place.reader->read(input);
        if (!answer)
            continue;
        if (readBits & m_replaces[i]) {
            // Goes backwards, so an erasure doesn't shift entries still to be visited. `kept` and
            // `from` are erased together, because from[k] must stay the list index of kept[k].
            for (size_t k = kept.size(); k-- > 0;) {
                if (m_replaces[i] & (std::uint64_t(1) << from[k])) {
                    kept.erase(kept.begin() + qsizetype(k));
                    from.erase(from.begin() + qsizetype(k));
                }
            }
            // A replaced reading no longer stops anyone. If b replaces a, the bits go from 1 to 0
            // and then to 2, so a later c stopped by a is still asked.
            readBits &= ~m_replaces[i];
        }
        // The pointer leads into m_places, so a kept reading must not outlive the list.
        kept.push_back({&place, std::move(answer)});
        from.push_back(i);
        readBits |= std::uint64_t(1) << i;
    }
    return kept;
}

std::vector<std::shared_ptr<const SearchAnswer>> ReadingList::standing(const QString& text) const {
    std::vector<std::shared_ptr<const SearchAnswer>> answers;
    for (const Place& place : m_places) {
        if (auto answer = place.reader->standing(text))
            answers.push_back(std::move(answer));
    }
    return answers;
}

bool ReadingList::replace(const QString& name, std::unique_ptr<SearchReader> reader) {
    const auto it = std::find_if(m_places.begin(), m_places.end(),
                                 [&](const Place& p) { return p.name == name; });
    // A null reader is refused, since read() and standing() call each place's reader without a
    // check.
    if (it == m_places.end() || !reader)
        return false;
    it->reader = std::move(reader);
    return true;
}
