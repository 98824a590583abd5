/*
 * Checks how the delegate routes panel requests and opened files to its controller, and when.
 * RecordingController appends each call with the fake scheduler's time to a vector the test owns,
 * so the record outlives the controller. The tests drive the delegate, let the queue run or move
 * the clock, and then read the vector; its first entry is the start. Files given before the launch
 * wait for their delays, later ones just for the queue.
 */
#include "app/AppDelegate.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct Call {
    QString what;
    QList<QUrl> files;
    double at;
};

class RecordingController : public LaunchTarget {
public:
    explicit RecordingController(std::vector<Call>* calls) : m_calls(calls) {}
    void start() override { m_calls->push_back({QStringLiteral("start"), {}, now()}); }
    void openSharedRows(const QList<QUrl>& f) override {
        m_calls->push_back({QStringLiteral("rows"), f, now()});
    }
    void openPresetFiles(const QList<QUrl>& f) override {
        m_calls->push_back({QStringLiteral("presets"), f, now()});
    }
    void panelRequested(PanelRequest request) override {
        // Indexed by the enum's number, so the order here must follow that of PanelRequest's
        // values.
        const char* names[] = {"toggle", "show", "hide"};
        m_calls->push_back({QString::fromLatin1(names[int(request)]), {}, now()});
    }

private:
    // Fake time: it moves when a test advances the scheduler, which lets delays be compared
    // exactly.
    static double now() { return test::env().scheduler->now(); }
    std::vector<Call>* m_calls;
};

QUrl file(const char* path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

struct DelegateFixture : ::testing::Test {
    std::vector<Call> calls;
    AppDelegate delegate{[this] { return std::make_unique<RecordingController>(&calls); }};
};

// The panel asked for by the program's own arguments waits for the start;
// one asked by a later launch reaches the started controller at once.
TEST_F(DelegateFixture, thePanelAskedForBeforeTheStartComesAfterIt) {
    delegate.panelRequested(LaunchTarget::PanelRequest::show);
    EXPECT_TRUE(calls.empty());
    delegate.applicationDidFinishLaunching();
    test::env().scheduler->runPending();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "start");
    EXPECT_EQ(calls[1].what, "show");
    delegate.panelRequested(LaunchTarget::PanelRequest::hide);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].what, "hide");
}

// Of the seven files, three are rows and one is a preset. The other three go nowhere:
// "rows.quillomar.gz" ends in "gz", "quillomar" has no dot, and "x.txt" has a foreign extension.
TEST_F(DelegateFixture, routesByLowerCasedExtensionExactly) {
    delegate.applicationDidFinishLaunching();
    delegate.openFiles({file("/a/one.quillomar"), file("/a/TWO.QUILLOMAR"),
                        file("/a/p.QuillomarPreset"), file("/a/rows.quillomar.gz"),
                        file("/a/quillomar"), file("/a/x.txt"), file("/a/.quillomar")});
    test::env().scheduler->runPending();
    // The start and one call per kind: files of the same kind arrive together, in the order they
    // were given.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].what, "rows");
    // A name that is only ".quillomar" has the extension after its last dot.
    EXPECT_EQ(calls[1].files, (QList<QUrl>{file("/a/one.quillomar"), file("/a/TWO.QUILLOMAR"),
                                           file("/a/.quillomar")}));
    EXPECT_EQ(calls[2].what, "presets");
    EXPECT_EQ(calls[2].files, QList<QUrl>{file("/a/p.QuillomarPreset")});
}

TEST_F(DelegateFixture, filesBeforeLaunchAreHeldAndHandedOverAfterTheirDelays) {
    delegate.openFiles({file("/r1.quillomar"), file("/p1.quillomarpreset")});
    delegate.openFiles({file("/r2.quillomar")});
    EXPECT_TRUE(calls.empty());
    const double started = test::env().scheduler->now();
    delegate.applicationDidFinishLaunching();
    // Just short of the one second after which held rows are due.
    test::env().scheduler->advance(0.99);
    ASSERT_EQ(calls.size(), 1u); // only start
    test::env().scheduler->advance(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].what, "rows");
    EXPECT_DOUBLE_EQ(calls[1].at - started, 1.0);
    // Two openFiles calls before the launch end in one hand-over, r1 before r2, while the preset
    // between them goes out separately half a second later.
    EXPECT_EQ(calls[1].files, (QList<QUrl>{file("/r1.quillomar"), file("/r2.quillomar")}));
    EXPECT_EQ(calls[2].what, "presets");
    EXPECT_DOUBLE_EQ(calls[2].at - started, 1.5);
    // Held lists are handed over once only.
    delegate.openFiles({file("/r3.quillomar")});
    // A fourth call with r3 alone shows that the lists held before were emptied; otherwise r1 and
    // r2 would come again.
    test::env().scheduler->advance(3);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].files, QList<QUrl>{file("/r3.quillomar")});
}

TEST_F(DelegateFixture, filesAfterLaunchAreQueuedNotCalledDirectly) {
    delegate.applicationDidFinishLaunching();
    delegate.openFiles({file("/r.quillomar")});
    // The one call is the start, which ran inside applicationDidFinishLaunching. The file is still
    // queued, and running the queue without advancing the clock is enough to deliver it.
    EXPECT_EQ(calls.size(), 1u);
    test::env().scheduler->runPending();
    EXPECT_EQ(calls.size(), 2u);
}

// The hand-overs are tied to the delegate that owns the controller: once it
// is gone, nothing is called on the controller it ended with.
TEST(DelegateLifetime, HandOversDueAfterTheDelegateEndedAreDropped) {
    std::vector<Call> calls;
    auto delegate = std::make_unique<AppDelegate>(
        [&calls] { return std::make_unique<RecordingController>(&calls); });
    delegate->openFiles({file("/r.quillomar"), file("/p.quillomarpreset")});
    delegate->applicationDidFinishLaunching();
    delegate->openFiles({file("/later.quillomar")});
    // At this point the held rows, the held preset and the later file are all still waiting.
    delegate.reset();
    // Five seconds is well past the longest delay of 1.5, so a hand-over that survived the
    // delegate would have run by now.
    test::env().scheduler->advance(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "start");
    EXPECT_EQ(test::env().scheduler->pendingCount(), 0);
}

} // namespace
