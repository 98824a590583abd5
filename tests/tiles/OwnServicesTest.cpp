// The tiles part opens through the services it was built with: on a record
// of its own fakes, none of them installed, opening a tile starts, tells and
// counts only through those, and the installed ones never hear of it.
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/FakeDialogService.h"
#include "support/FakeLauncher.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TilesPart.h"
#include "tiles/UseCounts.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Records what is shown in the file manager while it lives.
struct RevealRecorder {
    RevealRecorder() {
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
    }
    ~RevealRecorder() { platform::setRevealer({}); }
    QStringList revealed;
};

TEST(TilesOwnServices, openingATileStartsTellsAndCountsThroughThePartsOwnServices) {
    const QString document = test::writeFile(QStringLiteral("notes.txt"), "notes");
    // A script runs when opened: it is shown, never opened.
    const QString script = test::writeFile(QStringLiteral("run.sh"), "#!/bin/sh\n");
    QFile(script).setPermissions(QFile(script).permissions() | QFileDevice::ExeOwner);
    const QString site = QStringLiteral("https://example.org/page");
    // The installed store counts the document already: counting from it
    // would show.
    const QVariantMap installedCounts{{document, QVariant(qint64(5))}};
    platform::SettingsStore::standard().set(useCounts::settingsKey, installedCounts);
    const QVariantMap countedOnce{{document, QVariant(qint64(1))}};
    const struct {
        const char* what;
        SwitcherItem tile;
        std::vector<QUrl> opened; // by the part's own launcher
        QString alert;            // the title of the part's own alert, if any
        QStringList revealed;     // shown in the file manager instead
        QVariantMap counts;       // in the part's own store
    } cases[] = {
        {"a document",
         {.name = QStringLiteral("notes"), .filePath = document},
         {QUrl::fromLocalFile(document)},
         QString(),
         {},
         countedOnce},
        {"a program",
         {.name = QStringLiteral("run"), .filePath = script},
         {},
         QStringLiteral("“run” is a program"),
         {script},
         {}},
        {"a web address",
         {.name = QStringLiteral("site"), .pinnedPath = site},
         {QUrl(site)},
         QString(),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SettingsStore store;
        test::FakeScheduler scheduler;
        test::FakeDialogService dialogs;
        test::FakeLauncher launcher;
        platform::Services own;
        own.settings = &store;
        own.scheduler = &scheduler;
        own.dialogs = &dialogs;
        own.launcher = &launcher;
        own.places = &test::env().places;
        test::FakeTilesNeeds needs;
        needs.rows.emplace_back(QStringLiteral("Row"), std::vector<SwitcherItem>{c.tile}, 0);
        needs.selected = {0, 0};
        TilesPart part{needs, needs, needs, own};
        RevealRecorder reveals;

        part.activateSelected();

        EXPECT_EQ(launcher.opened, c.opened);
        EXPECT_TRUE(launcher.started.empty());
        EXPECT_EQ(reveals.revealed, c.revealed);
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().empty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown().front().title, c.alert);
        }
        EXPECT_EQ(store.dictionary(useCounts::settingsKey).value_or(QVariantMap()), c.counts);
        EXPECT_TRUE(test::env().launcher->opened.empty());
        EXPECT_TRUE(test::env().dialogs->shown().empty());
        EXPECT_EQ(platform::SettingsStore::standard().dictionary(useCounts::settingsKey),
                  installedCounts);
    }
}

} // namespace
