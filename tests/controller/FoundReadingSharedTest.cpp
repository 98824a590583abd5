// The reading of a look-up's answer is made once by the search part and
// shared by everything that reads it at a paint: the commands part's tile
// matching and the panel's found row.
#include "commands/CommandsPart.h"
#include "commands/ReadingAs.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Drives.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

// Drives that count how often they are asked: each parse of a text with a
// place clause asks once.
struct CountingDrives final : platform::Drives {
    CountingDrives() { platform::Drives::setShared(this); }
    ~CountingDrives() override { platform::Drives::setShared(nullptr); }
    std::atomic<int> asked{0};
    std::optional<std::vector<platform::Volume>> mountedVolumes() override {
        ++asked;
        return std::vector<platform::Volume>{
            {.path = QStringLiteral("/"), .name = QStringLiteral("Disk"), .isRootFS = true},
            {.path = QStringLiteral("/Volumes/Backup"), .name = QStringLiteral("Backup")}};
    }
    bool unmountAndEject(const QString&) override { return false; }
    void watch(const QObject*, std::function<void()>) override {}
    std::optional<bool> showsExternalDisksOnDesktop() override { return std::nullopt; }
    bool setDesktopPreference(const QString&, bool) override { return false; }
};

TEST(FoundReadingShared, onePaintOfAThousandTilesParsesOnce) {
    CountingDrives drives;
    QuillomarController c;
    const QString target = QStringLiteral("report on backup");
    c.commands().setSearchText(QStringLiteral("find ") + target);
    test::readAs(c.commands(), TypedCommand{TypedCommand::Verb::find, target});
    QStringList found;
    for (int i = 0; i < 300; ++i)
        found << QStringLiteral("/Volumes/Backup/report %1.pdf").arg(i);
    c.search().spotlightResults = SearchPart::SpotlightResults{target, FindKind::any, found};
    std::vector<SwitcherItem> tiles;
    for (int i = 0; i < 1000; ++i)
        tiles.push_back(
            SwitcherItem{.name = QStringLiteral("tile %1").arg(i), .pinnedPath = found[i % 300]});
    c.panel().rows.clear();
    c.panel().rows.emplace_back(QStringLiteral("R"), std::move(tiles));
    ASSERT_TRUE(c.panel().showsFoundRow());

    (void)c.commands().searchMatches(); // every tile asks whether it matches, as a paint does
    EXPECT_EQ(drives.asked.load(), 1);
    EXPECT_EQ(c.search().foundReading(*c.search().spotlightResults).filter.drivePath,
              QStringLiteral("/Volumes/Backup"));
    (void)c.commands().searchMatches();
    (void)c.panel().exactFoundPaths(*c.search().spotlightResults);
    EXPECT_EQ(drives.asked.load(), 1) << "a second paint and the found row read the same";

    // A new answer is read again, once.
    found << QStringLiteral("/Volumes/Backup/report 300.pdf");
    c.search().spotlightResults->paths = found;
    (void)c.commands().searchMatches();
    (void)c.commands().searchMatches();
    EXPECT_EQ(drives.asked.load(), 2);
}

} // namespace
