/*
 * Feeds made-up pointer events to a SummonPart over a made-up desktop and checks whether the panel
 * is put away, lowered or kept. Events enter through the shared key tap fake, delayed checks run
 * on the shared virtual scheduler, and the outcome is read from counters in the fake needs and the
 * fake world. The tests of event sequences use one fixture that shows the panel and starts the
 * watching; the others ask the part or its helpers directly about points, windows and drags.
 * Delayed checks wait until a test advances the clock, so timings can be compared closely.
 */
#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/SummonPart.h"
#include "support/FakePointerWorld.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

using Kind = platform::TapPointerEvent::Kind;
using test::env;
using test::clickDesktop::inApp;
using test::clickDesktop::inCalculator;
using test::clickDesktop::inStrip;
using test::clickDesktop::onDesktop;

// The part watching clicks elsewhere over the made-up desktop, with the
// panel shown: what showing and putting the panel away do for it.
struct Shown {
    // Must stay declared before world: members are initialised in declaration order, and the
    // constructor takes the world's reference from s.
    test::SummonOnFakes s;
    test::FakePointerWorld& world;
    Shown() : world(s.giveWorld()) {
        // The windows are laid out before the watching starts, so the first event already finds
        // them.
        test::clickDesktop::fill(world);
        show();
    }
    // The flag is raised along with the watching because the part ignores events that arrive while
    // it is false.
    void show() {
        s.needs.showing = true;
        s.part.watchForClicksElsewhere();
    }
    // Hides the panel without adding to needs.putAway. That counter therefore tells of closings
    // the part decided on, and a test can dismiss and show again between two readings of it.
    void dismiss() {
        s.needs.showing = false;
        s.part.stopWatchingForClicksElsewhere();
    }
    bool visible() const { return s.needs.showing; }
    double now() const { return env().scheduler->now(); }
    // Advances virtual time to `t` in small steps; the first moment the panel
    // was seen put away, if it was.
    std::optional<double> runUntil(double t, std::optional<double> closed) {
        // The tolerance ends the loop when a sum of many 0.01 steps lands a rounding error short
        // of t; otherwise one more, vanishingly small step would follow.
        while (now() < t - 1e-9) {
            // The last step is cut to what is left, so the clock does not run past t and the next
            // event is sent on time. A closing between two events is noticed at most 0.01 s late.
            env().scheduler->advance(std::min(0.01, t - now()));
            if (!closed && !visible())
                closed = now();
        }
        // A moment that was passed in comes back unchanged, so chained calls keep the earliest
        // closing.
        return closed;
    }
};

// One moment of a sequence, timed from the start of its case. Steps are played in list order, so
// times must not decrease; two steps may share a time, as when the desktop is changed at 0 and
// pressed at 0.
struct Step {
    double at;
    std::optional<Kind> kind; // none: only the change below
    QPointF point;
    // Runs before the pointer event of the same step, so a drag's types are already on offer when
    // the drag event arrives.
    std::function<void(Shown&)> change = {};
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    // Seconds from the start of the case. A drag that passes the limit at 0.1 and is judged 0.35 s
    // later gives 0.45.
    std::optional<double> closesAt; // nothing: stays
    bool lowered = false;
    // Compared as a whole list, so the empty default also demands that no window was raised.
    std::vector<std::uint32_t> raised = {}; // windows brought in front of the panel
};

// Plays one case on a fresh fixture. The closing moment can turn up in three places: the wait
// before a step, the step itself, or the last wait after all steps.
void run(const Case& k) {
    SCOPED_TRACE(k.what);
    Shown s;
    ASSERT_TRUE(s.visible());
    // The scheduler is shared by all cases and earlier ones have moved it on, so times are
    // measured from here.
    const double start = s.now();
    std::optional<double> closed;
    for (const Step& step : k.steps) {
        // Checks that fall due before this step run first, against the desktop as it was until
        // then. A file drag offered at 0.3 is still in time for a check due at 0.4.
        closed = s.runUntil(start + step.at, closed);
        if (step.change)
            step.change(s);
        // The event carries its own time stamp, kept equal to the virtual clock up to rounding.
        if (step.kind)
            env().keyTap->pointer(*step.kind, step.point.toPoint(), start + step.at);
        // An event can close the panel at once, with no time passing. Looking here records that
        // moment rather than the end of the next small step.
        if (!closed && !s.visible())
            closed = s.now();
    }
    // One more second outlasts the 0.35 s wait, so a case that expects the panel to stay also
    // shows that no late check closes it. A case needs at least one step, since back() on an empty
    // vector is undefined.
    closed = s.runUntil(start + k.steps.back().at + 1.0, closed);
    if (k.closesAt) {
        ASSERT_TRUE(closed) << "stayed";
        // Allows one 0.01 step of lateness and a little rounding.
        EXPECT_NEAR(*closed - start, *k.closesAt, 0.011);
        // Catches a release and a check that both put the panel away, which the first closing time
        // alone would not show.
        EXPECT_EQ(s.s.needs.putAway, 1);
    } else {
        EXPECT_FALSE(closed) << "closed at " << (*closed - start);
        EXPECT_EQ(s.s.needs.putAway, 0);
    }
    // Lowering is separate from closing: the calculator press expects no closing, one lowering and
    // window 70 raised.
    EXPECT_EQ(s.s.needs.lowered, k.lowered ? 1 : 0);
    EXPECT_EQ(s.world.raised, k.raised);
}

// Shifts sideways alone, so dx is also the distance from p that the movement limits are tried
// with.
QPointF moved(QPointF p, double dx) {
    return p + QPointF(dx, 0);
}

// The function keeps its own copy of the list, because it runs after the call that built it has
// returned.
std::function<void(Shown&)> dragOffering(QStringList types) {
    return [types](Shown& s) { s.world.drag(types); };
}

// For a left press in another program, a release with little movement closes the panel. Once a
// drag reaches 4 points the release no longer decides: a check 0.35 s later closes unless files
// are on offer. A drag at 0.05 therefore closes at 0.4 even if the button came up at 0.1. On the
// desktop, the distance between press and release decides instead, 4 points closing and 5 keeping.
TEST(ClicksElsewhere, eventSequencesCloseLowerOrKeepThePanel) {
    const QStringList fileDrag{QStringLiteral("public.file-url")};
    const Case cases[] = {
        {"a click in another program closes on the release, not the press",
         {{0, Kind::leftDown, inApp}, {0.1, Kind::leftUp, moved(inApp, 3)}},
         0.1},
        {"dragging nothing closes 0.35 s after the drag passed 4 points, button still down",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 3)},
          {0.1, Kind::leftDragged, moved(inApp, 4)}},
         0.45},
        {"dragging a file keeps the panel",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10), dragOffering(fileDrag)},
          {0.3, Kind::leftUp, moved(inApp, 200)}},
         std::nullopt},
        {"a file drag seen only by the second check still keeps it",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10)},
          {0.3, std::nullopt, {}, dragOffering(fileDrag)}},
         std::nullopt},
        {"a drag of text closes",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10),
           dragOffering({QStringLiteral("public.utf8-plain-text")})}},
         0.4},
        {"a drag that names no types closes",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10), dragOffering({})}},
         0.4},
        {"a link dragged from a web page in Safari closes",
         {{0,
           std::nullopt,
           {},
           [](Shown& s) { s.world.front = QStringLiteral("com.apple.Safari"); }},
          {0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10),
           dragOffering({QStringLiteral("public.url")})}},
         0.4},
        {"the release while a check is pending leaves the decision to the check",
         {{0, Kind::leftDown, inApp},
          {0.05, Kind::leftDragged, moved(inApp, 10)},
          {0.1, Kind::leftUp, moved(inApp, 10)}},
         0.4},
        {"a press on the desktop closes on a release within 5 points",
         {{0, Kind::leftDown, onDesktop}, {0.2, Kind::leftUp, moved(onDesktop, 4)}},
         0.2},
        {"dragging on the desktop 5 points or more keeps it",
         {{0, Kind::leftDown, onDesktop},
          {0.1, Kind::leftDragged, moved(onDesktop, 30)},
          {0.2, Kind::leftUp, moved(onDesktop, 5)}},
         std::nullopt},
        {"a right press on the desktop closes at once", {{0.05, Kind::rightDown, onDesktop}}, 0.05},
        {"a right press in another program closes at once", {{0.05, Kind::rightDown, inApp}}, 0.05},
        {"a right press in a stay-open application does nothing",
         {{0.05, Kind::rightDown, inCalculator}},
         std::nullopt},
        {"a left press in a stay-open application lowers the panel behind its window; its "
         "release does nothing",
         {{0, Kind::leftDown, inCalculator}, {0.1, Kind::leftUp, inCalculator}},
         std::nullopt,
         true,
         {70}},
        {"presses in the strip do nothing",
         {{0, Kind::leftDown, inStrip},
          {0.1, Kind::leftUp, inStrip},
          {0.2, Kind::rightDown, inStrip}},
         std::nullopt},
        {"a window covering the stay-open one decides",
         {{0,
           std::nullopt,
           {},
           [](Shown& s) {
               // Put first in the list, which stands for the front. The window spans x 650 to 750
               // and y 250 to 350 and has to contain the inCalculator point, or the press would
               // lower the panel as before.
               s.world.windows.insert(s.world.windows.begin(), {500, 0, QRectF(650, 250, 100, 100),
                                                                1.0, QString(), std::nullopt});
           }},
          {0, Kind::leftDown, inCalculator},
          {0.1, Kind::leftUp, inCalculator}},
         0.1},
        {"a nearly invisible overlay does not hide the desktop",
         {{0,
           std::nullopt,
           {},
           [](Shown& s) {
               // Covers the whole 1440 by 900 area from the front at an opacity of 0.04. The right
               // press has to act as though the overlay were not there.
               s.world.windows.insert(s.world.windows.begin(), {900, 0, QRectF(0, 0, 1440, 900),
                                                                0.04, QString(), std::nullopt});
           }},
          {0.05, Kind::rightDown, onDesktop}},
         0.05},
        {"no window list: a press is neither stay-open nor desktop, so the release closes",
         {{0, std::nullopt, {}, [](Shown& s) { s.world.listReadable = false; }},
          {0, Kind::leftDown, inCalculator},
          {0.1, Kind::leftUp, inCalculator}},
         0.1},
        {"with an empty stored list nothing stays open",
         {{0,
           std::nullopt,
           {},
           [](Shown&) {
               // An empty stored list is a choice of its own, unlike a missing one. It is written
               // after the watching began, so the case also relies on the part noticing the change
               // before the press.
               platform::SettingsStore::standard().set(QStringLiteral("stayOpenApps"),
                                                       QVariantList{});
           }},
          {0, Kind::leftDown, inCalculator},
          {0.1, Kind::leftUp, inCalculator}},
         0.1},
        // A check of an earlier press must not decide a later one.
        {"a check left from an earlier press does not close a later press early",
         {{0, Kind::leftDown, inApp},
          {0.01, Kind::leftDragged, moved(inApp, 10)},
          {0.05, Kind::leftUp, moved(inApp, 10)},
          {0.1, Kind::leftDown, inApp},
          {0.6, Kind::leftUp, inApp}},
         0.6},
    };
    // Each case builds its own fixture inside run, so windows and counters do not carry over.
    for (const Case& k : cases)
        run(k);
}

// Covers what must not survive a hide and show: first a delayed check, then a recorded press. The
// counter runs on through the test, so it reads 1 after the real closing and must still read 1 at
// the end.
TEST(ClicksElsewhere, aCheckPendingWhenThePanelWentCannotCloseTheNextShowing) {
    Shown s;
    auto& tap = *env().keyTap;
    tap.pointer(Kind::leftDown, inApp.toPoint());
    tap.pointer(Kind::leftDragged, moved(inApp, 10).toPoint());
    s.dismiss();
    // The drag's check was due after 0.35 s, so about 0.3 s of it would remain when the panel is
    // shown again.
    env().scheduler->advance(0.05);
    s.show();
    // A new press, waiting for its release.
    tap.pointer(Kind::leftDown, inApp.toPoint());
    // Runs well past the old check's time. The new press has neither moved nor been released, so
    // nothing may close the panel yet.
    env().scheduler->advance(1.0);
    EXPECT_TRUE(s.visible());
    EXPECT_EQ(s.s.needs.putAway, 0);
    // This press belongs to the present showing, so its release closes at once, without the clock
    // moving.
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_FALSE(s.visible());
    EXPECT_EQ(s.s.needs.putAway, 1);

    // The release of a press made before the panel went and came back.
    s.dismiss();
    // Starts a fresh showing, whose press is then cut off by the next dismissal before its release
    // arrives.
    s.show();
    tap.pointer(Kind::leftDown, inApp.toPoint());
    s.dismiss();
    s.show();
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_TRUE(s.visible());
    EXPECT_EQ(s.s.needs.putAway, 1);
}

// Follows the three things switched together, the pointer watch, the part's monitor and the drag
// watch, through start, repeated start, stop and a failed start.
TEST(ClicksElsewhere, watchingRunsFromWatchToStopAndCostsNothingWhileIdle) {
    Shown s;
    auto& tap = *env().keyTap;
    EXPECT_TRUE(tap.pointerWatched);
    EXPECT_TRUE(s.s.part.clickElsewhereMonitor);
    EXPECT_TRUE(s.world.dragsWatched);
    s.s.part.watchForClicksElsewhere();
    EXPECT_EQ(tap.pointerWatchChanges, 1) << "a second watch keeps the first";

    // A drag with no press waiting reads neither the pointer nor the windows.
    const int reads = tap.pointerReads;
    // The counts so far serve as a baseline, so reads made during set-up do not matter.
    const int lists = s.world.listReads;
    // No leftDown came before these two events, so the part has no press to judge them against and
    // must return before asking for anything.
    tap.pointer(Kind::leftDragged, inApp.toPoint());
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_EQ(tap.pointerReads, reads);
    EXPECT_EQ(s.world.listReads, lists);

    s.dismiss();
    EXPECT_FALSE(tap.pointerWatched);
    EXPECT_FALSE(s.s.part.clickElsewhereMonitor);
    EXPECT_FALSE(s.world.dragsWatched) << "drags elsewhere are asked about while hidden";

    // No display: nothing is watched and nothing is left switched on.
    tap.pointerWatchable = false;
    // The failed start has to leave all three off. A drag watch left on here would have no pointer
    // events to serve.
    s.show();
    EXPECT_FALSE(s.s.part.clickElsewhereMonitor);
    EXPECT_FALSE(tap.pointerWatched);
    EXPECT_FALSE(s.world.dragsWatched);
}

// Tries the same closing twice per guard, once by a click and once by a direct call, and expects
// either both to be held back or exactly one closing to be counted.
TEST(ClicksElsewhere, theCloseGuardKeepsThePanelWhileSomethingNeedsIt) {
    struct Guard {
        const char* what;
        std::function<void(Shown&)> set;
        bool closes;
    };
    const Guard guards[] = {
        {"nothing in the way", [](Shown&) {}, true},
        // Pinned, a colour panel serving it, a hand-off to an application.
        {"held open by the panel", [](Shown& s) { s.s.needs.heldOpen = true; }, false},
        {"a menu of the program", [](Shown& s) { s.s.part.isShowingMenu = true; }, false},
        {"a modal window",
         [](Shown&) {
             // Allocated without a parent, the dialog is freed by its own close through
             // WA_DeleteOnClose. show() returns at once, unlike exec(), so the test can go on with
             // the dialog open.
             auto* dialog = new QDialog;
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setModal(true);
             dialog->show();
         },
         false},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.what);
        Shown s;
        // Set before the press, so that the guard is in force for the whole click.
        g.set(s);
        // Presses are still recorded.
        env().keyTap->pointer(Kind::leftDown, inApp.toPoint());
        // Read between press and release, while the press is still waiting.
        EXPECT_TRUE(s.s.part.outsidePress);
        env().keyTap->pointer(Kind::leftUp, inApp.toPoint());
        // With nothing in the way the release has already closed the panel, and this second
        // request must not count again: putAway stays 1.
        s.s.part.closeForDesktopClick();
        EXPECT_EQ(!s.visible(), g.closes);
        EXPECT_EQ(s.s.needs.putAway, g.closes ? 1 : 0);
        // A modal dialog belongs to the application, not to the fixture, and would otherwise stay
        // open and hold the panel in later tests.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    }
}

TEST(ClicksElsewhere, eventsWhileThePanelIsHiddenChangeNothing) {
    Shown s;
    s.s.needs.showing = false; // hidden without being put away: the watching is still on
    auto& tap = *env().keyTap;
    tap.pointer(Kind::leftDown, inApp.toPoint());
    tap.pointer(Kind::leftDown, inCalculator.toPoint());
    // The hidden state is checked before the press is recorded and before the windows are listed,
    // so neither press leaves a trace.
    EXPECT_FALSE(s.s.part.outsidePress);
    EXPECT_EQ(s.s.needs.lowered, 0);
    EXPECT_EQ(s.world.listReads, 0);
}

} // namespace

namespace {

// A screen's strip is the gap between the tops of its frame and visible frame, but at least the
// given minimum. The main screen has no gap, so 24 points apply and the strip starts at 900 - 24 =
// 876. The second one's gap is 900 - 860 = 40, so its strip starts at 860.
TEST(UnderMouse, theStripAlongEachScreensTop) {
    using undermouse::Screen;
    // Bottom-left space: the main screen 1440 × 900 at the origin with its
    // visible frame reaching the top; a second screen to its right whose
    // top panel is 40 points high.
    const std::vector<Screen> screens{
        {QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)},
        {QRectF(1440, -100, 1000, 1000), QRectF(1440, -100, 1000, 960)}};
    struct Case {
        QPointF p;
        bool inStrip;
    };
    // The points sit on or just beside each limit. Across, a screen includes its left edge but not
    // its right; upwards, it includes its top edge.
    const Case cases[] = {
        {{10, 876}, true},    // the 24-point minimum
        {{10, 875.9}, false}, //
        {{10, 900}, true},    // the top edge belongs to the screen
        {{10, 901}, false},   // above every screen
        {{1440, 880}, true},  // the left edge of the second screen is its own
        {{1439.5, 880}, true}, {{2440, 880}, false}, // the right edge belongs to no screen
        {{1500, 861}, true}, // the second screen's strip is its panel's 40 points
        {{1500, 859}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(undermouse::isInMenuBar(k.p, screens, 24), k.inStrip)
            << k.p.x() << "," << k.p.y();
    // The point would lie in the main screen's strip, but without screens there is no strip.
    EXPECT_FALSE(undermouse::isInMenuBar(QPointF(10, 899), {}, 24));
}

TEST(UnderMouse, theQuestionsAnswerWithTheirDefaultsWhenTheDesktopSaysNothing) {
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    test::FakePointerWorld& w = s.giveWorld();

    // Nothing under the point: the desktop.
    EXPECT_TRUE(c.isDesktop(QPointF(10, 10)));
    // Our own window and a window of the system's server do not count.
    w.addWindow(w.own, QRectF(0, 0, 100, 100));
    // The owner's name alone sets this window apart: its layer 0 and full opacity are those of an
    // ordinary window.
    w.windows.push_back(
        {77, 0, QRectF(0, 0, 100, 100), 1.0, QStringLiteral("Window Server"), std::nullopt});
    // Points count from the bottom and windows from the top. On a screen 900 high, y 850 is 50
    // below the top, inside both windows just added.
    EXPECT_TRUE(c.isDesktop(QPointF(10, 850)));
    // A window without a layer counts as an ordinary one.
    w.windows.push_back(
        {std::nullopt, std::nullopt, QRectF(0, 0, 100, 100), std::nullopt, {}, std::nullopt});
    EXPECT_FALSE(c.isDesktop(QPointF(10, 850)));
    // No screen, or a list that cannot be read: not the desktop.
    w.listReadable = false;
    EXPECT_FALSE(c.isDesktop(QPointF(10, 850)));
    // Made readable again, so that the missing screen alone accounts for the answers below.
    w.listReadable = true;
    w.screenList.clear();
    EXPECT_FALSE(c.isDesktop(QPointF(10, 850)));
    EXPECT_FALSE(c.isStayOpenApp(QPointF(10, 850)));
    EXPECT_FALSE(c.isSafariAddressBar(QPointF(10, 850)));
    // The one question here that answers yes when nothing can be found out.
    EXPECT_TRUE(c.desktopIcon(QPointF(10, 850)));
}

TEST(UnderMouse, theFileManagersWindowStaysOpenOnlyWhenItIsTheTrash) {
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    test::FakePointerWorld& w = s.giveWorld();
    w.addWindow(300, QRectF(100, 100, 400, 300));
    w.identifiers[300] = w.fileManager;
    // 600 from the bottom is 300 from the top of a screen 900 high, within the window's 100 to
    // 400.
    const QPointF inside(200, 600);
    struct Case {
        const char* what;
        QRectF frame;
        QString title;
        bool staysOpen;
    };
    // The titled frame need not match the listed window exactly. The first case is off by 2 in
    // position and size and still matches; the last is off by 3 in x and does not, despite its
    // title.
    const Case cases[] = {
        {"titled with the Trash's name", QRectF(102, 98, 398, 302), QStringLiteral("Trash"), true},
        {"titled otherwise", QRectF(100, 100, 400, 300), QStringLiteral("Documents"), false},
        {"a frame 3 points off", QRectF(103, 100, 400, 300), QStringLiteral("Trash"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.titled[300] = {{k.frame, k.title}};
        EXPECT_EQ(c.isStayOpenApp(inside), k.staysOpen);
    }
    // Without the Trash on the list the file manager never stays open.
    w.titled[300] = {{QRectF(100, 100, 400, 300), QStringLiteral("Trash")}};
    // Replaces the whole list. The window is titled and placed as a match, so the list alone makes
    // the difference.
    SummonPart::setStayOpenList(platform::services::current(),
                                {QStringLiteral("com.apple.calculator")});
    EXPECT_FALSE(c.isStayOpenApp(inside));
}

} // namespace

namespace {

TEST(ClicksElsewhere, aDragIsForThePanelWhenItBeganSinceThePressAndCarriesFilesOrLinks) {
    // The program's own desktop: the window service counts the drags.
    auto& windows = *env().windows;
    test::SummonOnFakes s;
    struct Case {
        const char* what;
        // The drag count noted at the press. With the count now at 3, a value of 2 means one drag
        // has begun since, and 3 means none has.
        qint64 since;
        QStringList types;
        bool forPanel;
    };
    const Case cases[] = {
        {"no drag since the press", 3, {QStringLiteral("public.file-url")}, false},
        {"a file", 2, {QStringLiteral("public.file-url")}, true},
        {"files by their old name", 2, {QStringLiteral("NSFilenamesPboardType")}, true},
        {"a promised file", 2, {QStringLiteral("com.example.promised-file-url")}, true},
        {"a link",
         2,
         {QStringLiteral("public.utf8-plain-text"), QStringLiteral("public.url")},
         true},
        {"text only", 2, {QStringLiteral("public.utf8-plain-text")}, false},
        {"no types", 2, {}, false},
    };
    windows.drags = 3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // What the latest drag offers; one file or link type among several is enough, as the link
        // case with its extra text type shows.
        windows.dragOffers = k.types;
        EXPECT_EQ(s.part.isDragForQuillomar(k.since, false), k.forPanel);
    }
    // Here drags between programs name MIME types.
    const platform::Places here = platform::Places::linuxDesktop();
    // text/uri-list is expected among both the file and the link types, since it can carry either.
    for (const char* type : {"text/uri-list", "x-special/gnome-copied-files",
                             "application/x-kde4-urilist", "public.file-url"})
        EXPECT_TRUE(here.dragFileTypes.contains(QLatin1String(type))) << type;
    for (const char* type : {"text/x-moz-url", "_NETSCAPE_URL", "text/uri-list", "public.url"})
        EXPECT_TRUE(here.dragLinkTypes.contains(QLatin1String(type))) << type;
}

} // namespace
