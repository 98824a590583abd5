// Which running processes belong to this user's session, from what the
// kernel shows of them.
#include "platform/Process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::ProcessSession;

// Lays the entries out as the environ file of /proc does, with a zero byte after each one, the
// last included. Adding a C string stops before its own terminator, so that byte is added by
// itself.
QByteArray environment(std::initializer_list<const char*> entries) {
    QByteArray bytes;
    for (const char* entry : entries) {
        bytes += entry;
        bytes += '\0';
    }
    return bytes;
}

TEST(ProcessSession, readsTheUserAndTheSessionFromStatusAndEnvironment) {
    // The four numbers are the real, effective, saved and filesystem user. They are alike here, so
    // the test does not settle which of them is read.
    const QByteArray status = "Name:\tquillomar\nPid:\t42\nUid:\t1000\t1000\t1000\t1000\n";
    // The runtime folder loses its closing slash, DISPLAY wins over WAYLAND_DISPLAY, and
    // DISPLAYED, though it starts the same way, must not pass for DISPLAY.
    const auto session = platform::sessionFrom(
        status, environment({"HOME=/h", "XDG_RUNTIME_DIR=/run/user/1000/", "DISPLAY=:1",
                             "WAYLAND_DISPLAY=wayland-0", "DISPLAYED=no"}));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->userId, 1000u);
    EXPECT_EQ(session->runtimeFolder, QStringLiteral("/run/user/1000"));
    EXPECT_EQ(session->display, QStringLiteral(":1"));
    // With no DISPLAY the Wayland name is used, marked so that it cannot equal the name of an X
    // display.
    const auto wayland = platform::sessionFrom(status, environment({"WAYLAND_DISPLAY=wayland-1"}));
    ASSERT_TRUE(wayland);
    EXPECT_EQ(wayland->display, QStringLiteral("wayland:wayland-1"));
    EXPECT_TRUE(wayland->runtimeFolder.isEmpty());
    // No Uid line, or one without a number, gives no session instead of one of user 0.
    EXPECT_FALSE(platform::sessionFrom("Name:\tx\n", environment({"DISPLAY=:1"})));
    EXPECT_FALSE(platform::sessionFrom("Uid:\tnobody\n", {}));

    // This process, as the kernel shows it.
    const auto own = platform::sessionOf(QCoreApplication::applicationPid());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->userId, ::getuid());
    EXPECT_FALSE(platform::sessionOf(0));
}

TEST(ProcessSession, onlyTheSameUserAndRuntimeFolderOrElseDisplayIsOneSession) {
    // Both fields are set here, so the rows vary the other side: two runtime folders settle the
    // matter alone, and the displays count once the other has no folder.
    const ProcessSession here{1000, QStringLiteral("/run/user/1000"), QStringLiteral(":0")};
    struct Row {
        const char* what;
        ProcessSession other;
        bool same;
    } const rows[] = {
        {"the same runtime folder and display", here, true},
        {"the same runtime folder, another display",
         {1000, QStringLiteral("/run/user/1000"), QStringLiteral(":5")},
         true},
        {"another home's runtime folder on the same display",
         {1000, QStringLiteral("/tmp/e2e/run"), QStringLiteral(":0")},
         false},
        {"another user", {1001, QStringLiteral("/run/user/1000"), QStringLiteral(":0")}, false},
        {"no runtime folder, the same display", {1000, {}, QStringLiteral(":0")}, true},
        {"no runtime folder, another display", {1000, {}, QStringLiteral(":7")}, false},
        {"neither runtime folder nor display", {1000, {}, {}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Asked both ways round, since the answer must not depend on which process comes first.
        EXPECT_EQ(platform::sameSession(here, row.other), row.same);
        EXPECT_EQ(platform::sameSession(row.other, here), row.same);
    }
}

} // namespace
