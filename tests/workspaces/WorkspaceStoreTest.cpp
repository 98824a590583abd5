/*
 * Checks how the workspace list is encoded, stored and read back. The first test feeds
 * hand-written JSON to read() and expects either the whole list or an empty one marked unreadable.
 * The second saves a list, inspects the raw bytes and loads it again. The last saves repeatedly,
 * with changes to the list or the store in between, and after each step compares what the store
 * really holds.
 */
#include "workspaces/WorkspaceStore.h"

#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// One valid row, placed in each workspace that the helper below builds.
const char* row = R"({"name":"A","paths":["/a"]})";

QByteArray list(const QString& elements) {
    return (QStringLiteral("[") + elements + QStringLiteral("]")).toUtf8();
}

// Both arguments go into the JSON as raw text. That lets a case pass 1.5 or a quoted "1" as the
// position, and it means extra must bring its own leading comma.
QString workspace(const QString& extra, const QString& position = QStringLiteral("0")) {
    return QStringLiteral(R"({"id":"W","name":"Home","tabs":[%1],"runningPosition":%2%3})")
        .arg(QString::fromUtf8(row), position, extra);
}

TEST(WorkspaceStore, readingIsStrictAndAllOrNothing) {
    struct Case {
        QByteArray json;
        int count; // -1: the whole list reads as empty
    };
    // Null or missing optional fields count as absent, and unknown fields such as "other" are
    // ignored. A missing required field, a wrong type, a fractional or huge position, cut-off text
    // or bad UTF-8 rejects everything: a good workspace followed by 3 yields no workspaces, not
    // one.
    const Case cases[] = {
        {list(workspace({})), 1},
        {list(workspace({}) + "," + workspace(R"(,"color":"Blue")")), 2},
        {list(workspace(R"(,"color":null,"runningApps":null,"other":[1])")), 1},
        {list(workspace(R"(,"runningApps":{})")), 1},
        {list(workspace(R"(,"runningApps":{"hidden":[["id","Name"],[]]})")), 1},
        {"[]", 0},
        {list(R"({"id":"W","name":"Home","tabs":[]})"), -1},
        {list(workspace({}, "1.5")), -1},
        {list(workspace({}, "\"1\"")), -1},
        {list(workspace({}, "1e30")), -1},
        {list(R"({"id":7,"name":"Home","tabs":[],"runningPosition":0})"), -1},
        {list(R"({"id":"W","name":"Home","tabs":[{"name":"A"}],"runningPosition":0})"), -1},
        {list(R"({"id":"W","name":"Home","tabs":null,"runningPosition":0})"), -1},
        {list(workspace(R"(,"color":1)")), -1},
        {list(workspace(R"(,"runningApps":[])")), -1},
        {list(workspace(R"(,"runningApps":{"shrunk":"yes"})")), -1},
        {list(workspace(R"(,"runningApps":{"hidden":[["id",1]]})")), -1},
        {list(workspace(R"(,"runningApps":{"hidden":["id"]})")), -1},
        {list(workspace({}) + ",3"), -1},
        {list(workspace({})).left(30), -1},
        {workspace({}).toUtf8(), -1},
        // Not UTF-8: a byte that starts nothing, a surrogate written as UTF-8.
        {list(workspace({})).replace("Home", "Ho\xffme"), -1},
        {list(workspace({})).replace("Home", "Ho\xed\xa0\x80me"), -1},
    };
    for (const Case& c : cases) {
        test::env().settings->set(WorkspaceStore::key, c.json);
        const auto read = WorkspaceStore::read(platform::SettingsStore::standard());
        EXPECT_EQ(static_cast<int>(read.workspaces.size()), std::max(c.count, 0)) << c.json.data();
        // Size alone cannot tell "[]" from a rejected list, as both give none; only the rejected
        // one sets unreadable.
        EXPECT_EQ(read.unreadable.has_value(), c.count < 0) << c.json.data();
    }
    test::env().settings->set(WorkspaceStore::key, QStringLiteral("[]"));
    EXPECT_TRUE(
        WorkspaceStore::read(platform::SettingsStore::standard()).unreadable); // text, not data
    // A missing key is an ordinary empty list, not an unreadable one.
    test::env().settings->remove(WorkspaceStore::key);
    EXPECT_FALSE(WorkspaceStore::read(platform::SettingsStore::standard()).unreadable);
    EXPECT_TRUE(WorkspaceStore::load(platform::SettingsStore::standard()).empty());
}

TEST(WorkspaceStore, savesCompactlyAndLeavesAbsentFieldsOut) {
    RunningAppsLook look;
    look.name = QStringLiteral("Apps");
    // False is a present value, so shrunk must appear in the saved keys, while the unset color,
    // shown and pairID must not.
    look.shrunk = false;
    look.hidden = std::vector<QStringList>{{"com.a", "A"}, {"com.b", "B"}};
    const std::vector<Workspace> saved = {
        Workspace{"default", "Default", {CustomTab{"A", {"/a"}}}, 9, std::nullopt, std::nullopt},
        Workspace{"0B8C6F1E-1B0A-4E7B-9C43-3A1D2E5F6A7B",
                  "Workspace 2",
                  {},
                  -1,
                  QStringLiteral("#12AB34"),
                  look},
    };
    ASSERT_TRUE(WorkspaceStore::save(platform::SettingsStore::standard(), saved));
    const QByteArray data = *test::env().settings->data(WorkspaceStore::key);
    EXPECT_FALSE(data.contains('\n'));
    EXPECT_FALSE(data.contains("null"));
    const QJsonArray array = QJsonDocument::fromJson(data).array();
    // QJsonObject returns its keys sorted, so the expected lists are alphabetical and say nothing
    // about the order in the bytes.
    EXPECT_EQ(array.at(0).toObject().keys(),
              (QStringList{"id", "name", "runningPosition", "tabs"}));
    EXPECT_EQ(array.at(1).toObject().value("runningApps").toObject().keys(),
              (QStringList{"hidden", "name", "shrunk"}));

    const auto back = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tabs.at(0).paths, QStringList{"/a"});
    EXPECT_EQ(back[0].runningPosition, 9); // stored as it was, clamped only when loaded
    EXPECT_FALSE(back[0].color);
    EXPECT_FALSE(back[0].runningApps);
    EXPECT_EQ(back[1].id, saved[1].id);
    EXPECT_EQ(back[1].runningPosition, -1);
    EXPECT_EQ(back[1].color, QStringLiteral("#12AB34"));
    EXPECT_EQ(back[1].runningApps, look);
}

// A list saved again unchanged takes what the store holds; a list the store
// was given by other means in between, or one changed in any field, is
// written as it is.
TEST(WorkspaceStore, aListSavedAgainIsWhatTheStoreThenHolds) {
    auto& store = platform::SettingsStore::standard();
    std::vector<Workspace> spaces = {
        Workspace{"default", "Default", {CustomTab{"A", {"/a"}}}, 0, std::nullopt, std::nullopt},
        Workspace{"two", "Two", {CustomTab{"B", {"/b"}}}, 1, std::nullopt, std::nullopt}};
    // Reads the store afresh on each call and gives "name:paths" for each workspace. It takes the
    // first row, so each workspace here needs at least one.
    const auto names = [] {
        QStringList out;
        for (const Workspace& w :
             WorkspaceStore::read(platform::SettingsStore::standard()).workspaces)
            out << w.name + u':' + w.tabs.front().paths.join(u',');
        return out;
    };
    ASSERT_TRUE(WorkspaceStore::save(store, spaces));
    ASSERT_TRUE(WorkspaceStore::save(store, spaces));
    EXPECT_EQ(names(), (QStringList{"Default:/a", "Two:/b"}));
    // Replaces the stored list behind save()'s back, leaving only Two. The next save gets the same
    // list as before and must still write it; going by the last saved list alone would leave
    // Default missing.
    ASSERT_TRUE(store.set(WorkspaceStore::key, WorkspaceStore::encode({spaces[1]})));
    ASSERT_TRUE(WorkspaceStore::save(store, spaces));
    EXPECT_EQ(names(), (QStringList{"Default:/a", "Two:/b"}));
    // A change deep inside one row has to count as a change to the list, and the untouched first
    // workspace must come through intact.
    spaces[1].tabs[0].paths.append(QStringLiteral("/c"));
    ASSERT_TRUE(WorkspaceStore::save(store, spaces));
    EXPECT_EQ(names(), (QStringList{"Default:/a", "Two:/b,/c"}));
    // Now the first workspace changes and the second does not, the reverse of the step before.
    spaces[0].name = QStringLiteral("Home");
    ASSERT_TRUE(WorkspaceStore::save(store, spaces));
    EXPECT_EQ(names(), (QStringList{"Home:/a", "Two:/b,/c"}));
}

} // namespace
