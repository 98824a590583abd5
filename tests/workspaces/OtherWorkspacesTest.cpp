// The workspaces a row can be copied into: every one but the active one.
#include "FakeWorkspacesNeeds.h"
#include "platform/Services.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

Workspace named(const char* id, const char* name) {
    return Workspace{
        .id = id, .name = name, .tabs = {}, .runningPosition = 0, .color = {}, .runningApps = {}};
}

TEST(OtherWorkspaces, areEveryWorkspaceButTheActiveOneInTheirOrder) {
    test::FakeWorkspacesNeeds needs;
    WorkspacesPart part(needs, needs, needs, platform::services::current());
    part.workspaces = {named("home", "Home"), named("work", "Work"), named("play", "Play")};
    part.activeWorkspaceID = "home";
    QStringList others;
    for (const auto& w : part.otherWorkspaces())
        others << w.id + "=" + w.name;
    EXPECT_EQ(others, (QStringList{"work=Work", "play=Play"}));

    // With one workspace, or none, there is no other to copy to.
    part.workspaces.resize(1);
    EXPECT_TRUE(part.otherWorkspaces().empty());
    part.workspaces.clear();
    EXPECT_TRUE(part.otherWorkspaces().empty());
}

} // namespace
