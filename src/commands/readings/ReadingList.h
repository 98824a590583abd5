#pragma once

#include "searchtext/SearchReader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// The readings of the search text, and of what was said, in the order they
// are asked. Each place has a name, its reader and its terms: whether it
// reads a quoted text and a spoken one, which earlier readings keep it from
// reading, and which earlier readings its own replaces.
class ReadingList {
public:
    struct Terms {
        bool readsQuoted = false;
        bool readsSpoken = false;
        QStringList stoppedBy{};
        QStringList replaces{};
    };
    struct Place {
        QString name;
        Terms terms;
        std::unique_ptr<SearchReader> reader;
    };
    // What a place read of one text.
    struct Kept {
        const Place* place;
        std::shared_ptr<const SearchAnswer> answer;
    };

    explicit ReadingList(std::vector<Place> places);
    ReadingList(ReadingList&&) noexcept;
    ReadingList& operator=(ReadingList&&) noexcept;
    ~ReadingList();

    // What the places read of the text, in the list's order.
    std::vector<Kept> read(const SearchInput& input) const;
    // What the places answer for the text whatever it reads as, in the
    // list's order.
    std::vector<std::shared_ptr<const SearchAnswer>> standing(const QString& text) const;

    const std::vector<Place>& places() const { return m_places; }
    // Puts another reader into the named place, which keeps its terms; false
    // when there is no such place.
    bool replace(const QString& name, std::unique_ptr<SearchReader> reader);

private:
    std::vector<Place> m_places;
    // The terms as bits of the places' indexes.
    std::vector<std::uint64_t> m_stoppedBy;
    std::vector<std::uint64_t> m_replaces;
};
