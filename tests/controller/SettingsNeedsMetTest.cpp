// What the controller does for the settings part: the search switch the
// settings menu flips is the one the search part reads, and a flip forgets
// the last look-up.
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"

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

} // namespace
