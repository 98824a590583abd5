// The workspace entities, their query and the Focus filter's notification.
#include "workspaces/FocusFilter.h"

#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Neither record has rows, a colour or a look, so the tests compare ids and names alone. "default"
// is stored first, and the tests below rely on that order.
void storeTwo(platform::SettingsStore& store) {
    WorkspaceStore::save(store, {Workspace{"default", "Default", {}, 0, std::nullopt, std::nullopt},
                                 Workspace{"W", "Studio", {}, 0, std::nullopt, std::nullopt}});
}

TEST(FocusFilter, theQueryListsStoredWorkspacesInStoredOrder) {
    platform::SettingsStore store;
    const WorkspaceQuery query(store);
    // The installed store holds a list of its own, which the query never reads.
    WorkspaceStore::save(platform::SettingsStore::standard(),
                         {Workspace{"other", "Other", {}, 0, std::nullopt, std::nullopt}});
    // The query's own store is still empty while the standard one has a list, so reading the wrong
    // store would show up here as "Other".
    EXPECT_TRUE(query.suggestedEntities().empty());
    storeTwo(store);
    const std::vector<WorkspaceEntity> all = query.suggestedEntities();
    EXPECT_EQ(all, (std::vector<WorkspaceEntity>{{"default", "Default"}, {"W", "Studio"}}));
    EXPECT_EQ(all[0].displayTitle(), "Default"); // as stored, not translated
    // The ids are asked for in reverse, yet the result equals `all`: entities come back in stored
    // order, not in the order of the request.
    EXPECT_EQ(query.entities({"W", "default"}), all);
    EXPECT_TRUE(query.entities({"nobody"}).empty());
    // Unreadable: none.
    store.set(WorkspaceStore::key, QByteArray("[{"));
    EXPECT_TRUE(query.suggestedEntities().empty());
}

TEST(FocusFilter, theQueryMayBeAskedFromAnotherThread) {
    platform::SettingsStore store;
    storeTwo(store);
    const WorkspaceQuery query(store);
    std::vector<WorkspaceEntity> found;
    // The worker writes `found` by reference with no lock. That holds because this thread reads it
    // only after wait() has returned true.
    QThread* worker = QThread::create([&] { found = query.suggestedEntities(); });
    worker->start();
    // wait(1) gives up after a millisecond and returns false while the thread runs. Handling
    // events in between keeps the test from hanging should the query need this thread to answer.
    while (!worker->wait(1))
        QCoreApplication::processEvents();
    delete worker;
    EXPECT_EQ(found.size(), 2u);
}

TEST(FocusFilter, performPostsTheChosenIDOrNothing) {
    std::vector<QVariant> posted;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, WorkspaceStore::focusNotification,
        [&posted](const platform::Notification& note) { posted.push_back(note.object); });
    const QuillomarFocusFilter none;
    const QuillomarFocusFilter studio{WorkspaceEntity{"W", "Studio"}};
    EXPECT_EQ(none.displayTitle(), "First workspace");
    EXPECT_EQ(studio.displayTitle(), "Studio");
    none.perform();
    studio.perform();
    // No event loop runs between perform() and this check, so the notification must reach the
    // observer during the call. The assertion also guards the indexing below.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_FALSE(posted[0].isValid());
    EXPECT_EQ(posted[1], QVariant(QStringLiteral("W")));
}

} // namespace
