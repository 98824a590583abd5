// The Dock's preferences as real Macs wrote them (tests/fixtures, see its
// SOURCES.md), read by the same reader the program uses.
#include "platform/Dock.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Turns each item into its type and path, with a dash for whatever is missing, so a spacer with no
// location reads "small-spacer-tile -" and still keeps its place in the list.
QStringList paths(const std::vector<DockItem>& items) {
    QStringList out;
    for (const DockItem& item : items) {
        const auto path = item.location ? dock::locationPath(*item.location) : std::nullopt;
        out << item.tileType.value_or("-") + u' ' + path.value_or("-");
    }
    return out;
}

TEST(RealDockFiles, theListsOfEachFile) {
    struct Case {
        const char* file;
        int apps;
        QStringList firstApps; // type and path of the first few
        QStringList others;
    };
    const Case cases[] = {
        {"mirman-2018-apps-only.com.apple.dock.plist",
         3,
         {"file-tile /Applications/Google Chrome.app",
          "file-tile /Applications/Google Drive File Stream.app"},
         {}},
        // Spacers carry no location.
        {"johnstegeman-2023-small-spacers.com.apple.dock.plist",
         16,
         {"file-tile /System/Applications/Launchpad.app", "small-spacer-tile -",
          "file-tile /Applications/Arc.app"},
         {"directory-tile /Users/jstegeman/Downloads"}},
        {"artwolf-2015-elcapitan.com.apple.dock.plist",
         9,
         {"file-tile /Applications/Launchpad.app", "file-tile /Applications/App Store.app"},
         {"directory-tile /Users/johndoyle/Documents",
          "directory-tile /Users/johndoyle/Downloads"}},
    };
    for (const Case& c : cases) {
        DockPreferencesFile file(QStringLiteral(QUILLOMAR_FIXTURES "/dock/") + c.file);
        const auto lists = file.read();
        // An assertion rather than an expectation, because the lines below read through the result
        // and must not run when the file could not be read.
        ASSERT_TRUE(lists) << c.file;
        EXPECT_EQ(int(lists->apps.size()), c.apps) << c.file;
        // The apps are compared only as far as the case lists them: with 9 apps and two listed,
        // the first two are checked and the count covers the rest. The others are compared in
        // full, so an empty list there means the file has none.
        EXPECT_EQ(paths(lists->apps).mid(0, int(c.firstApps.size())), c.firstApps) << c.file;
        EXPECT_EQ(paths(lists->others), c.others) << c.file;
    }
}

} // namespace
