// The reading list's terms on made-up readers: which places are asked, and
// which readings are kept.
#include "commands/readings/ReadingList.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Answers every text, or nothing; counts how often it is asked.
struct Counted : SearchReader {
    QString name;
    bool reads = true;
    mutable int asked = 0;
    std::shared_ptr<const SearchAnswer> read(const SearchInput&) const override {
        ++asked;
        if (!reads)
            return nullptr;
        return std::make_shared<SearchAnswer>();
    }
};

struct Made {
    std::vector<Counted*> readers;
    ReadingList list;
};

Made make(std::vector<std::pair<QString, ReadingList::Terms>> places) {
    std::vector<Counted*> readers;
    std::vector<ReadingList::Place> made;
    for (auto& [name, terms] : places) {
        auto reader = std::make_unique<Counted>();
        reader->name = name;
        readers.push_back(reader.get());
        made.push_back({name, std::move(terms), std::move(reader)});
    }
    return {readers, ReadingList(std::move(made))};
}

QStringList namesOf(const std::vector<ReadingList::Kept>& kept) {
    QStringList out;
    for (const auto& k : kept)
        out << k.place->name;
    return out;
}

TEST(ReadingList, termsDecideWhoIsAskedAndWhatIsKept) {
    auto [readers, list] = make({
        {"a", {.readsQuoted = true}},
        {"b", {}},
        {"c", {.stoppedBy = {"a"}}},
        {"d", {.replaces = {"a", "b"}}},
        {"e", {.readsQuoted = true, .stoppedBy = {"d"}}},
        {"f", {.stoppedBy = {"a"}}},
    });
    // c is never asked once a read; d replaces a and b, and a dropped stops
    // nothing more; e is stopped by d.
    EXPECT_EQ(namesOf(list.read({.text = "x"})), (QStringList{"d", "f"}));
    EXPECT_EQ(readers[2]->asked, 0);
    EXPECT_EQ(readers[4]->asked, 0);

    // A quoted text is read only by the places that read quoted texts.
    readers[0]->asked = readers[1]->asked = readers[3]->asked = 0;
    EXPECT_EQ(namesOf(list.read({.text = "\"x\"", .quoted = true})), (QStringList{"a", "e"}));
    EXPECT_EQ(readers[1]->asked + readers[3]->asked, 0);

    // A spoken text is read only by the places that read spoken texts.
    EXPECT_EQ(namesOf(list.read({.text = "x", .spoken = true})), QStringList{});

    // A reading that read nothing stops nothing.
    readers[0]->reads = false;
    readers[3]->reads = false;
    EXPECT_EQ(namesOf(list.read({.text = "x"})), (QStringList{"b", "c", "e", "f"}));
}

TEST(ReadingList, spokenTextsGoOnlyToThePlacesThatReadThem) {
    auto [readers, list] = make({
        {"typed", {.readsQuoted = true}},
        {"plan", {.readsSpoken = true, .stoppedBy = {"typed"}}},
        {"said", {.readsSpoken = true, .stoppedBy = {"plan"}}},
    });
    // Typed, the first place stops the plan, which then stops nothing.
    EXPECT_EQ(namesOf(list.read({.text = "x"})), (QStringList{"typed", "said"}));
    // Said, the typed place is never asked, so the plan reads and stops the rest.
    readers[0]->asked = 0;
    EXPECT_EQ(namesOf(list.read({.text = "x", .spoken = true})), QStringList{"plan"});
    EXPECT_EQ(readers[0]->asked, 0);
    readers[1]->reads = false;
    EXPECT_EQ(namesOf(list.read({.text = "x", .spoken = true})), QStringList{"said"});
}

TEST(ReadingList, aFakeTakesANamedPlaceAndItsTerms) {
    auto [readers, list] = make({{"a", {}}, {"b", {.stoppedBy = {"a"}}}});
    auto fake = std::make_unique<Counted>();
    fake->reads = false;
    EXPECT_TRUE(list.replace("a", std::move(fake)));
    EXPECT_FALSE(list.replace("z", std::make_unique<Counted>()));
    EXPECT_EQ(namesOf(list.read({.text = "x"})), (QStringList{"b"}));
    EXPECT_EQ(list.places()[0].name, "a");
}

TEST(ReadingList, termsNameOnlyEarlierPlaces) {
    for (const char* named : {"b", "z", "a"}) {
        std::vector<ReadingList::Place> places;
        places.push_back({"a", {.stoppedBy = {named}}, std::make_unique<Counted>()});
        places.push_back({"b", {}, std::make_unique<Counted>()});
        EXPECT_THROW(ReadingList(std::move(places)), std::logic_error) << named;
    }
}

} // namespace
