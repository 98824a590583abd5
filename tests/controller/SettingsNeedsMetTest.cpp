// What the controller does for the settings part: the search switch the
// settings menu flips is the one the search part reads, and a flip forgets
// the last look-up and starts or stops the search part's own index.
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "support/FakeLocator.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsNeedsMet, hidingSystemFilesFlipsWhatTheSearchReads) {
    QuillomarController c;
    auto& store = platform::SettingsStore::standard();
    // A value of the wrong type reads as the default: hidden.
    store.set(SearchPart::hideSystemKey, QVariantList{1});
    EXPECT_TRUE(SearchPart::hidesSystemFiles(platform::services::current()));
    c.search().spotlightResults = SearchPart::SpotlightResults{};
    c.settings().toggleHideSystemFiles();
    EXPECT_EQ(store.boolIfBool(SearchPart::hideSystemKey), false);
    EXPECT_FALSE(c.search().spotlightResults) << "the next look-up runs under the new setting";
    c.settings().toggleHideSystemFiles();
    EXPECT_TRUE(SearchPart::hidesSystemFiles(platform::services::current()));
}

TEST(SettingsNeedsMet, searchingWithoutTheLocatorRunsTheSearchPartsIndex) {
    test::FakeLocator locator(QByteArray("exit 0"));
    QuillomarController c;
    platform::SettingsStore::standard().set(SearchPart::catalogSearchKey, false);
    c.settings().toggleCatalogSearch();
    EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(c.services()));
    EXPECT_TRUE(c.search().fileIndex().isWanted());
    c.settings().toggleCatalogSearch();
    EXPECT_FALSE(SearchPart::searchesWithoutSpotlight(c.services()));
    EXPECT_FALSE(c.search().fileIndex().isWanted());
    // Nothing of the index reads the places after the test.
    EXPECT_TRUE(test::waitFor([&c] { return !c.search().fileIndex().isReady(); }));
    c.search().fileIndex().settle();
}

} // namespace
