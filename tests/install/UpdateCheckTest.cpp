// Checking for updates: reading the maker's file, deciding what is newer,
// the daily check on virtual time and real fetches from a local https server.
#include "install/FakeInstallNeeds.h"
#include "install/UpdateInfo.h"
#include "language/Languages.h"
#include "platform/HttpClient.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <gtest/gtest.h>

using Response = test::LoopbackServer::Response;

namespace {

// The file is read as strict JSON: a broken text is no information, however
// much of it looks right.
TEST(UpdateInfoReading, onlyWellFormedJsonIsRead) {
    // The members without their braces, so that a row can add to them or break the syntax right
    // after them. What stands here reads well in the plain row, so a refused row is refused for
    // what it adds.
    const QByteArray good = R"("version":"2","download":"https://a.test/")";
    // A hundred opening and a hundred closing brackets balance, so this is valid JSON and the row
    // that uses it is refused for its depth, not its syntax.
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    // The rows state only whether something is read, not what. The line feed row leaves the raw
    // literal for a moment, because inside one "\n" would be a backslash and an n, not a real line
    // break. 1e400 follows JSON's grammar but lies beyond a double, whose largest value is near
    // 1.8e308.
    const struct {
        const char* what;
        QByteArray body;
        bool reads;
    } cases[] = {
        {"plain", "{" + good + "}", true},
        {"blanks around and a byte order mark", "\xEF\xBB\xBF \n{" + good + "}\r\n", true},
        {"nested values skipped", "{" + good + R"(,"x":[1,-0.5e-3,{"y":[true,false,null]}]})",
         true},
        {"a trailing comma", "{" + good + ",}", false},
        {"a comment", "{" + good + "/* c */}", false},
        {"single quotes", R"({'version':'2','download':'https://a.test/'})", false},
        {"a raw line feed in a text",
         R"({"version":"2)"
         "\n"
         R"(","download":"https://a.test/"})",
         false},
        {"an unknown escape", "{" + good + R"(,"x":"\q"})", false},
        {"a short unicode escape", "{" + good + R"(,"x":"\u12"})", false},
        {"invalid UTF-8", "{" + good + ",\"x\":\"\xC0\xAF\"}", false},
        {"an encoded surrogate", "{" + good + ",\"x\":\"\xED\xA0\x80\"}", false},
        {"text after the object", "{" + good + "} {}", false},
        {"a number too large", "{" + good + R"(,"x":1e400})", false},
        {"a leading zero", "{" + good + R"(,"x":01})", false},
        {"a bare word", "{" + good + R"(,"x":yes})", false},
        {"unclosed", "{" + good, false},
        {"nested a hundred deep", "{" + good + ",\"x\":" + deep + "}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update::readUpdateInfo(c.body, false).has_value(), c.reads) << c.what;
}

TEST(UpdateInfoReading, escapesAreResolvedAndTheLastOfTwoMembersCounts) {
    const auto info = update::readUpdateInfo(
        R"({"version":"1","v\u0065rsion":"2\u00e9\ud83d\ude00","download":"https:\/\/a.test\/q",)"
        R"("notes":"a\tb\n\"c\"\\"})",
        false);
    // Stops the test here when nothing was read, since the lines below dereference the optional.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("2\u00e9\U0001F600"));
    EXPECT_EQ(info->download, QUrl(QStringLiteral("https://a.test/q")));
    EXPECT_EQ(info->notes, QStringLiteral("a\tb\n\"c\"\\"));
}

TEST(UpdateInfoReading, takesWhatTheFileOffersAndNothingUnsafe) {
    // The notes alone are as long as the limit, so the members around them push the text over it.
    // It is otherwise well formed, which leaves the size as the reason for refusal.
    const QByteArray huge = "{\"version\":\"2.0\",\"download\":\"https://a.test/q\",\"notes\":\"" +
                            QByteArray(update::maxFileBytes, 'x') + "\"}";
    // An empty `expected` means the whole file counts as no information. That is the price of a
    // version that is not text or a download that is not an absolute https address with a host. A
    // bad build or bad notes cost only themselves: the build falls to 0 and the notes to an empty
    // text. The digits 99999999999999999999 exceed the signed 64-bit maximum of
    // 9223372036854775807, so they give 0 and not a wrapped or clipped number.
    const struct {
        const char* what;
        QByteArray body;
        bool french;
        std::optional<UpdateInfo> expected;
    } cases[] = {
        {"everything",
         R"({"version":"2.1","build":210,"download":"https://a.test/Q.AppImage","notes":"New"})",
         false, UpdateInfo{"2.1", 210, QUrl("https://a.test/Q.AppImage"), "New"}},
        {"build as digits", R"({"version":"2","build":"123","download":"https://a.test/"})", false,
         UpdateInfo{"2", 123, QUrl("https://a.test/"), ""}},
        {"build 12a", R"({"version":"2","build":"12a","download":"https://a.test/"})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"build 12.5", R"({"version":"2","build":12.5,"download":"https://a.test/"})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"build beyond 64 bits",
         R"({"version":"2","build":"99999999999999999999","download":"https://a.test/"})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"huge numeric build", R"({"version":"2","build":1e30,"download":"https://a.test/"})",
         false, UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"build true", R"({"version":"2","build":true,"download":"https://a.test/"})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"empty version accepted", R"({"version":"","download":"https://a.test/"})", false,
         UpdateInfo{"", 0, QUrl("https://a.test/"), ""}},
        {"french notes, even empty",
         R"({"version":"2","download":"https://a.test/","notes":"New","notes_fr":""})", true,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"french without its notes",
         R"({"version":"2","download":"https://a.test/","notes":"New"})", true,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), "New"}},
        {"english ignores french notes",
         R"({"version":"2","download":"https://a.test/","notes":"New","notes_fr":"Neuf"})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), "New"}},
        {"notes not a text", R"({"version":"2","download":"https://a.test/","notes":5})", false,
         UpdateInfo{"2", 0, QUrl("https://a.test/"), ""}},
        {"version a number", R"({"version":2,"download":"https://a.test/"})", false, {}},
        {"no download", R"({"version":"2"})", false, {}},
        {"download over http", R"({"version":"2","download":"http://a.test/Q"})", false, {}},
        {"download a file", R"({"version":"2","download":"file:///usr/bin/evil"})", false, {}},
        {"download without host", R"({"version":"2","download":"https:///x"})", false, {}},
        {"download relative", R"({"version":"2","download":"Q.AppImage"})", false, {}},
        {"not an object", R"(["version","2"])", false, {}},
        {"not JSON", "<html>Not Found</html>", false, {}},
        {"empty", "", false, {}},
        {"over 64 KiB", huge, false, {}},
    };
    for (const auto& c : cases) {
        const auto info = update::readUpdateInfo(c.body, c.french);
        // Ends the test at the first row where one side is empty and the other is not. Past this
        // line both are set or both are empty, so one check of `info` covers both.
        ASSERT_EQ(info.has_value(), c.expected.has_value()) << c.what;
        if (!info)
            continue;
        EXPECT_EQ(info->version, c.expected->version) << c.what;
        EXPECT_EQ(info->build, c.expected->build) << c.what;
        EXPECT_EQ(info->download, c.expected->download) << c.what;
        EXPECT_EQ(info->notes, c.expected->notes) << c.what;
    }
}

// A build of 0 stands for "not set", and then the versions are compared part by part as numbers:
// 1.10 beats 1.9 because 10 > 9, and 1.02 equals 1.2. A further part makes a version newer, as
// 1.2.3 over 1.2, and so does a trailing word, as "2.0 beta" over "2.0". The row with 23 nines
// shows that a part too long for 64 bits still ranks above 1.
TEST(UpdateInfoReading, buildsDecideWhenBothAreSetElseVersionsCompareByTheirNumbers) {
    const struct {
        const char* offered;
        qint64 offeredBuild;
        const char* running;
        qint64 runningBuild;
        bool newer;
    } cases[] = {
        {"1.0", 200, "3.0", 150, true},  // a higher build wins over a lower version
        {"9.0", 150, "1.0", 150, false}, // an equal build never
        {"9.0", 149, "1.0", 150, false},
        {"1.10", 0, "1.9", 0, true},
        {"1.9", 0, "1.10", 0, false},
        {"2.0", 0, "2.0", 0, false},
        {"2.0", 500, "1.0", 0, true}, // a running build of 0 lets the versions decide
        {"0.9", 500, "1.0", 0, false},
        {"1.2.3", 0, "1.2", 0, true},
        {"1.02", 0, "1.2", 0, false},
        {"10", 0, "9", 0, true},
        {"2.0 beta", 0, "2.0", 0, true},
        {"", 0, "1.0", 0, false},
        {"99999999999999999999999", 0, "1", 0, true},
    };
    for (const auto& c : cases) {
        // Address and notes stay empty because the rows vary nothing but version and build.
        const UpdateInfo info{QString::fromLatin1(c.offered), c.offeredBuild, QUrl(), QString()};
        EXPECT_EQ(update::isNewer(info, QString::fromLatin1(c.running), c.runningBuild), c.newer)
            << c.offered << " (" << c.offeredBuild << ") over " << c.running << " ("
            << c.runningBuild << ")";
    }
    // A sign is accepted before digits, but a sign alone gives 0, and a leading blank is not
    // trimmed: it makes the text no number at all.
    EXPECT_EQ(update::wholeNumber(QStringLiteral("-17")), -17);
    EXPECT_EQ(update::wholeNumber(QStringLiteral("+")), 0);
    EXPECT_EQ(update::wholeNumber(QStringLiteral(" 5")), 0);
}

// Answers every request with `body` (or nothing) on the next turn of the
// scheduler, and records what was asked.
class ScriptedHttp final : public platform::HttpClient {
public:
    // The reply goes through the scheduler, never straight back to the caller, so a test sees no
    // result until it runs pending work or moves the clock. The address returned with the body is
    // the one asked for, as if no redirect took place.
    void get(const QUrl& url, const platform::HttpLimits& limits, Done done) override {
        asked << url;
        maxBytes = limits.maxBytes;
        // The body is copied at the time of asking. A test that changes `body` later affects the
        // next request, not one already waiting.
        const auto reply = body ? std::optional<platform::HttpReply>({*body, url}) : std::nullopt;
        platform::Scheduler::shared().after(0, [done = std::move(done), reply] { done(reply); });
    }
    // Unlike get(), this answers before it returns, so a caller's callback runs inside the call.
    void lookUpKind(const QString& host, KindDone done) override {
        looked << host;
        done(kind);
    }
    // Left unset, it makes a request fail, which is how the tests play a missing network.
    std::optional<QByteArray> body;
    // Public by default, so that tests about other things get their download offered. An empty
    // value is an answer that names no single kind.
    std::optional<platform::AddressKind> kind = platform::AddressKind::Public;
    QStringList looked;
    QList<QUrl> asked;
    // The size limit of the latest request, or 0 before the first.
    qint64 maxBytes = 0;
};

// Puts the scripted client in place of the shared one and marks the running copy as installed,
// which the automatic check requires. The tests then drive an InstallPart on virtual time and look
// at the requests, the stored date, the dialogs and the opened addresses.
struct AutomaticCheck : ::testing::Test {
    void SetUp() override {
        platform::HttpClient::setShared(&http);
        runInstalled(true);
    }
    // The shared pointer leads to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { platform::HttpClient::setShared(nullptr); }
    // Starts from the current places and changes one flag, so that the other paths stay those of
    // the test environment.
    static void runInstalled(bool installed) {
        platform::Places places = platform::Places::current();
        places.installedCopy = installed;
        platform::Places::setCurrent(places);
    }
    // Counts back from the scheduler's clock, not the real one, because the tests move that clock.
    // A negative value stores a date in the future.
    static void storeLastCheck(double secondsAgo) {
        const double now = test::env().scheduler->wallClock();
        store().set(InstallPart::lastUpdateCheckKey,
                    QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now - secondsAgo), Qt::UTC));
    }
    static platform::SettingsStore& store() { return platform::SettingsStore::standard(); }
    // Gives -1 when no date is stored, which no check on the virtual clock would leave behind.
    static double storedCheck() {
        const auto date = store().date(InstallPart::lastUpdateCheckKey);
        return date ? static_cast<double>(date->toSecsSinceEpoch()) : -1;
    }
    ScriptedHttp http;
    // It names no build, so the versions decide, and 99.0 is above the running 1.0.
    const QByteArray newer = R"({"version":"99.0","download":"https://a.test/Q.AppImage",
                                "notes":"Faster"})";
};

// The limit itself does not count: 86400 seconds are too few, 86401 are enough. A date ten years
// ahead counts as due; otherwise a clock once set wrong would hold the checks back until that date
// came.
TEST_F(AutomaticCheck, fetchesOnlyWhenADayHasPassedInTheInstalledCopy) {
    const struct {
        const char* what;
        std::optional<double> lastCheckAgo;
        bool installed;
        bool fetches;
    } cases[] = {
        {"never checked", {}, true, true},
        {"exactly a day ago", 86400, true, false},
        {"a day and a second ago", 86401, true, true},
        {"an hour ago", 3600, true, false},
        {"a date far ahead", -10 * 365 * 86400.0, true, true},
        {"not the installed copy", {}, false, false},
    };
    for (const auto& c : cases) {
        // Rows without a date need the key gone, or they would find the one an earlier row stored.
        store().remove(InstallPart::lastUpdateCheckKey);
        if (c.lastCheckAgo)
            storeLastCheck(*c.lastCheckAgo);
        runInstalled(c.installed);
        http.asked.clear();
        // Without a body the fetch fails, so the rows count requests and no offer gets in the way.
        http.body.reset();
        // A new part for each row, so that nothing an earlier check left in it can hold this one
        // back.
        test::InstallOnFakes install;
        InstallPart& part = install.part;
        part.checkForUpdatesIfDue();
        test::env().scheduler->runPending();
        EXPECT_EQ(http.asked.size(), c.fetches ? 1 : 0) << c.what;
        if (c.fetches) {
            // value(0) gives an empty address when the list is empty, so a missing request fails
            // the comparison instead of reading past the end.
            EXPECT_EQ(http.asked.value(0), InstallPart::updateInfoURL());
            EXPECT_EQ(http.maxBytes, 64 * 1024);
        }
    }
    // Some rows fetched and failed, the others never asked; neither may show anything when the
    // user did not ask for a check.
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

// Counted from the start, the requests come at 60, 3600 and 7200 seconds. The first two fail and
// store no date, so the next hour finds the check still due. The third succeeds, and from then on
// the stored date holds the hourly check back for a day.
TEST_F(AutomaticCheck, firstCheckAMinuteAfterStartThenHourlyUntilAFetchSucceeds) {
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.startUpdateChecks();
    part.startUpdateChecks(); // a second call adds no second timer
    auto& clock = *test::env().scheduler;
    clock.advance(59);
    EXPECT_TRUE(http.asked.isEmpty());
    clock.advance(1);
    EXPECT_EQ(http.asked.size(), 1);
    // The failed fetch leaves nothing stored and nothing shown: the hour tries again.
    EXPECT_EQ(storedCheck(), -1);
    // Moves to a full hour after the start, not after the first check: 60 + 3540 = 3600.
    clock.advance(3600 - 60);
    EXPECT_EQ(http.asked.size(), 2);
    // Body and answer must both be set before the clock moves, because the fetch and the offer
    // happen while it advances.
    http.body = newer;
    test::env().dialogs->answer(platform::DialogService::firstButton + 1); // Later
    clock.advance(3600);
    ASSERT_EQ(http.asked.size(), 3);
    // The date is stored in whole seconds, so the clock's fraction is dropped before comparing.
    EXPECT_EQ(storedCheck(), std::floor(clock.wallClock()));
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title,
              QStringLiteral("Quillomar") + QStringLiteral(" 99.0 is available"));
    EXPECT_TRUE(test::env().launcher->opened.empty());
    // A day must pass before the next fetch.
    clock.advance(23 * 3600);
    EXPECT_EQ(http.asked.size(), 3);
    // Makes 25 hours since the successful fetch. One more hour would land on exactly a day, which
    // is not yet enough.
    clock.advance(2 * 3600);
    EXPECT_EQ(http.asked.size(), 4);
}

// The date records that the file was read, not that an update was found. Without this a copy that
// is up to date would ask again each hour.
TEST_F(AutomaticCheck, aSuccessfulFetchWithNothingNewerMovesTheDateAndShowsNothing) {
    // 0.0.1 is below the running version, so the file reads well but offers nothing.
    http.body = R"({"version":"0.0.1","download":"https://a.test/"})";
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.checkForUpdatesIfDue();
    test::env().scheduler->runPending();
    EXPECT_EQ(storedCheck(), std::floor(test::env().scheduler->wallClock()));
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

TEST_F(AutomaticCheck, theOfferNamesVersionNotesAndOpensOnlyTheHttpsDownload) {
    http.body = newer;
    // The first button is Download, as the list of buttons checked below shows. The answer is
    // given ahead, since the dialog comes up inside runPending().
    test::env().dialogs->answer(platform::DialogService::firstButton);
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.checkForUpdatesIfDue();
    test::env().scheduler->runPending();
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    const auto& offer = test::env().dialogs->shown()[0];
    EXPECT_EQ(offer.kind, test::FakeDialogService::Kind::Juggler);
    // The running version comes first, then the notes from the file under their heading, then what
    // to do with the download.
    EXPECT_EQ(offer.text, QStringLiteral("You have version ") + InstallPart::versionNumber() +
                              QStringLiteral(".\n\nWhat’s new:\nFaster\n\nClick Download, then "
                                             "double-click the new installer. ") +
                              QStringLiteral("Quillomar") +
                              QStringLiteral(" saves a backup of your rows and settings and "
                                             "updates itself."));
    EXPECT_EQ(offer.buttons, QStringList({"Download", "Later"}));
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    // The launcher gets the address as the file gave it.
    EXPECT_EQ(test::env().launcher->opened[0], QUrl("https://a.test/Q.AppImage"));
}

// The address is https with a host, so reading the file accepts it, and the refusal rests on the
// kind the lookup reports. The fake answers with the row's kind whatever the host is. The
// automatic check then stays silent, while the one the user chose has to say that it failed.
TEST_F(AutomaticCheck, aDownloadOnThisComputerOrTheLocalNetworkIsNeverOffered) {
    http.body = R"({"version":"99.0","download":"https://192.168.1.9/Q.AppImage"})";
    const struct {
        const char* what;
        std::optional<platform::AddressKind> kind;
    } cases[] = {
        {"loopback", platform::AddressKind::Loopback},
        {"private", platform::AddressKind::Private},
        {"link-local", platform::AddressKind::LinkLocal},
        {"several kinds or none", std::nullopt},
    };
    test::env().dialogs->answer(platform::DialogService::firstButton); // Download, if asked
    for (const auto& c : cases) {
        http.kind = c.kind;
        http.looked.clear();
        store().remove(InstallPart::lastUpdateCheckKey);
        // The list of shown dialogs grows over all rows, so each row compares with the count at
        // its own start.
        const auto before = test::env().dialogs->shown().size();
        test::InstallOnFakes install;
        InstallPart& part = install.part;
        part.checkForUpdatesIfDue();
        test::env().scheduler->runPending();
        // The host is looked up once and as written in the download address. This is checked here,
        // before the second check below adds to the list.
        EXPECT_EQ(http.looked, QStringList{QStringLiteral("192.168.1.9")}) << c.what;
        EXPECT_EQ(test::env().dialogs->shown().size(), before) << c.what;
        // Asked for, the check says it could not offer one.
        part.checkForUpdatesChosen();
        test::env().scheduler->runPending();
        ASSERT_EQ(test::env().dialogs->shown().size(), before + 1) << c.what;
        EXPECT_EQ(test::env().dialogs->shown().back().title,
                  QStringLiteral("Couldn’t check for updates"))
            << c.what;
    }
    // "Download" was the prepared answer, so an offer that slipped through would have opened an
    // address and shown up here.
    EXPECT_TRUE(test::env().launcher->opened.empty());
}

TEST_F(AutomaticCheck, theManualCheckReportsEveryOutcomeInAnyCopy) {
    // In this state the automatic check would not fetch at all, so the dialogs below prove that
    // the manual one does not depend on it.
    runInstalled(false);
    // The order matters: the text of the third row's dialog is looked up by its index after the
    // loop. That row builds its file from the running version, and with no build in it equal
    // versions mean nothing newer.
    const struct {
        const char* what;
        std::optional<QByteArray> body;
        QString title;
    } cases[] = {
        {"no answer", {}, QStringLiteral("Couldn’t check for updates")},
        {"not JSON", QByteArray("<html>"), QStringLiteral("Couldn’t check for updates")},
        {"same version",
         QByteArray(R"({"version":")" + InstallPart::versionNumber().toUtf8() +
                    R"(","download":"https://a.test/"})"),
         QStringLiteral("You’re up to date")},
        {"newer", newer, QStringLiteral("Quillomar") + QStringLiteral(" 99.0 is available")},
    };
    for (const auto& c : cases) {
        http.body = c.body;
        const auto before = test::env().dialogs->shown().size();
        test::InstallOnFakes install;
        InstallPart& part = install.part;
        part.checkForUpdatesChosen();
        test::env().scheduler->runPending();
        ASSERT_EQ(test::env().dialogs->shown().size(), before + 1) << c.what;
        EXPECT_EQ(test::env().dialogs->shown().back().title, c.title) << c.what;
    }
    // Index 2 is the "same version" row, because each row before it showed exactly one dialog.
    const auto& upToDate = test::env().dialogs->shown()[2];
    EXPECT_EQ(upToDate.text, QStringLiteral("Quillomar") + u' ' + QStringLiteral("1.0 (42)") +
                                 QStringLiteral(" is the newest version."));
    EXPECT_TRUE(test::env().launcher->opened.empty()); // the offer was answered "Later"
}

// Fetches through the program's own client from a local https server.
struct UpdateFetch : ::testing::Test {
    // Declared before the client, which is made from it; members are built in this order and
    // destroyed in reverse, so the client goes first.
    test::LoopbackServer server{true};
    std::unique_ptr<platform::xdg::NetworkHttpClient> client = server.client();
    void SetUp() override { platform::HttpClient::setShared(client.get()); }
    void TearDown() override { platform::HttpClient::setShared(nullptr); }
    // The server's key for a page is host and path without the scheme.
    QString target() const {
        const QUrl url = InstallPart::updateInfoURL();
        return url.host() + url.path();
    }
    // Turns the callback into a return value by waiting for it. Empty means no information; a
    // callback that never comes is reported by the wait's own check, so the two cannot be
    // confused.
    std::optional<UpdateInfo> fetch(platform::HttpLimits limits = InstallPart::updateLimits()) {
        bool called = false;
        std::optional<UpdateInfo> got;
        InstallPart::fetchUpdateInfo(
            platform::services::current(),
            [&](std::optional<UpdateInfo> info) {
                // A second call would overwrite the first result unnoticed.
                EXPECT_FALSE(called) << "called twice";
                called = true;
                got = std::move(info);
            },
            limits);
        EXPECT_TRUE(test::waitFor([&] { return called; }, 20000));
        return got;
    }
};

TEST_F(UpdateFetch, asksOverHttpsWithOurNameAndReadsTheAnswer) {
    ASSERT_EQ(InstallPart::updateInfoURL().scheme(), QStringLiteral("https"));
    ASSERT_EQ(InstallPart::updateInfoURL().path(), QStringLiteral("/quillomar-update.json"));
    server.serve(target(), R"({"version":"3.0","build":"300","download":"https://a.test/n"})");
    const auto info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("3.0"));
    EXPECT_EQ(info->build, 300);
    ASSERT_EQ(server.requests.size(), 1);
    // Header names do not depend on case, so the whole head is lowered and the texts searched for
    // are written in lower case.
    const QByteArray head = server.requests[0].head.toLower();
    EXPECT_TRUE(head.contains("user-agent: quillomar/" + InstallPart::versionNumber().toUtf8()))
        << head.constData();
    EXPECT_FALSE(head.contains("cookie")) << head.constData();
}

TEST_F(UpdateFetch, aMissingFileAStallAndAHugeBodyGiveNoInformation) {
    // A valid file under another host, so the address asked for finds nothing and the 404 page
    // must not be read as an update.
    server.serve("elsewhere.test/quillomar-update.json",
                 R"({"version":"3.0","download":"https://a.test/n"})");
    EXPECT_FALSE(fetch()) << "404";
    server.serve(target(), Response{200, "{", {}, Response::Mode::Trickle, 60000});
    platform::HttpLimits quick = InstallPart::updateLimits();
    // Half a second for the whole fetch, so that the stalled reply ends by the time limit without
    // a long wait.
    quick.totalSeconds = 0.5;
    EXPECT_FALSE(fetch(quick)) << "stalled";
    // This body never ends, so the fetch can finish only because a limit cuts it off.
    server.serve(target(), Response{200, {}, {}, Response::Mode::Endless});
    EXPECT_FALSE(fetch()) << "endless";
}

} // namespace
