#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "summon/SummonPart.h"
#include "support/FakePointerWorld.h"
#include "support/TestEnvironment.h"
#include "tiles/TilesPart.h"
#include "widgets/KeyablePanel.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

using Kind = platform::TapPointerEvent::Kind;
using test::env;

// The made-up desktop every case starts from (points, origin bottom-left,
// one 1440 × 900 screen with a 25-point strip along its top):
//   the desktop behind everything (pid 600),
//   a panel along the top over the strip (pid 800, layer 1),
//   an ordinary application's window (pid 500): P x 100–500, y 500–800,
//   Calculator, on the built-in stay-open list (pid 700): P x 600–900, y 500–800.
// The two windows in the middle are windows 50 and 70.
const QPointF inApp(200, 600);
const QPointF inCalculator(700, 600);
const QPointF onDesktop(1000, 200);
const QPointF inStrip(50, 890);

void standardDesktop(test::FakePointerWorld& w) {
    w.addWindow(800, QRectF(0, 0, 1440, 25), 1);
    w.addWindow(500, QRectF(100, 100, 400, 300));
    w.windows.back().window = 50;
    w.addWindow(700, QRectF(600, 100, 300, 300));
    w.windows.back().window = 70;
    w.addWindow(600, QRectF(0, 0, 1440, 900), -1);
    w.identifiers = {{500, QStringLiteral("com.example.editor")},
                     {700, QStringLiteral("com.apple.calculator")},
                     {800, QStringLiteral("com.example.bar")}};
}

struct Shown {
    QuillomarController c;
    test::FakePointerWorld* world = nullptr;
    Shown() {
        auto made = std::make_unique<test::FakePointerWorld>();
        world = made.get();
        standardDesktop(*world);
        c.summon().pointerWorld = std::move(made);
        c.buildPanel();
        c.show();
    }
    double now() const { return env().scheduler->now(); }
    // Advances virtual time to `t` in small steps; the first moment the panel
    // was seen hidden, if it was.
    std::optional<double> runUntil(double t, std::optional<double> closed) {
        while (now() < t - 1e-9) {
            env().scheduler->advance(std::min(0.01, t - now()));
            if (!closed && !c.isPanelVisible())
                closed = now();
        }
        return closed;
    }
};

struct Step {
    double at;
    std::optional<Kind> kind; // none: only the change below
    QPointF point;
    std::function<void(Shown&)> change = {};
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::optional<double> closesAt; // nothing: stays
    bool lowered = false;
    std::vector<std::uint32_t> raised = {}; // windows brought in front of the panel
};

void run(const Case& k) {
    SCOPED_TRACE(k.what);
    Shown s;
    ASSERT_TRUE(s.c.isPanelVisible());
    const double start = s.now();
    std::optional<double> closed;
    for (const Step& step : k.steps) {
        closed = s.runUntil(start + step.at, closed);
        if (step.change)
            step.change(s);
        if (step.kind)
            env().keyTap->pointer(*step.kind, step.point.toPoint(), start + step.at);
        if (!closed && !s.c.isPanelVisible())
            closed = s.now();
    }
    closed = s.runUntil(start + k.steps.back().at + 1.0, closed);
    if (k.closesAt) {
        ASSERT_TRUE(closed) << "stayed";
        EXPECT_NEAR(*closed - start, *k.closesAt, 0.011);
    } else {
        EXPECT_FALSE(closed) << "closed at " << (*closed - start);
    }
    EXPECT_EQ(s.c.panelLowered, k.lowered);
    EXPECT_EQ(s.world->raised, k.raised);
}

QPointF moved(QPointF p, double dx) {
    return p + QPointF(dx, 0);
}

std::function<void(Shown&)> dragOffering(QStringList types) {
    return [types](Shown& s) { s.world->drag(types); };
}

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
           [](Shown& s) { s.world->front = QStringLiteral("com.apple.Safari"); }},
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
               s.world->windows.insert(
                   s.world->windows.begin(),
                   {500, 0, QRectF(650, 250, 100, 100), 1.0, QString(), std::nullopt});
           }},
          {0, Kind::leftDown, inCalculator},
          {0.1, Kind::leftUp, inCalculator}},
         0.1},
        {"a nearly invisible overlay does not hide the desktop",
         {{0,
           std::nullopt,
           {},
           [](Shown& s) {
               s.world->windows.insert(s.world->windows.begin(), {900, 0, QRectF(0, 0, 1440, 900),
                                                                  0.04, QString(), std::nullopt});
           }},
          {0.05, Kind::rightDown, onDesktop}},
         0.05},
        {"no window list: a press is neither stay-open nor desktop, so the release closes",
         {{0, std::nullopt, {}, [](Shown& s) { s.world->listReadable = false; }},
          {0, Kind::leftDown, inCalculator},
          {0.1, Kind::leftUp, inCalculator}},
         0.1},
        {"with an empty stored list nothing stays open",
         {{0,
           std::nullopt,
           {},
           [](Shown&) {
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
    for (const Case& k : cases)
        run(k);
}

TEST(ClicksElsewhere, aCheckPendingWhenThePanelWentCannotCloseTheNextShowing) {
    Shown s;
    auto& tap = *env().keyTap;
    tap.pointer(Kind::leftDown, inApp.toPoint());
    tap.pointer(Kind::leftDragged, moved(inApp, 10).toPoint());
    s.c.dismiss();
    env().scheduler->advance(0.05);
    s.c.show();
    // A new press, waiting for its release.
    tap.pointer(Kind::leftDown, inApp.toPoint());
    env().scheduler->advance(1.0);
    EXPECT_TRUE(s.c.isPanelVisible());
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_FALSE(s.c.isPanelVisible());

    // The release of a press made before the panel went and came back.
    s.c.show();
    tap.pointer(Kind::leftDown, inApp.toPoint());
    s.c.dismiss();
    s.c.show();
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_TRUE(s.c.isPanelVisible());
}

TEST(ClicksElsewhere, watchingRunsFromShowToDismissAndCostsNothingWhileIdle) {
    Shown s;
    auto& tap = *env().keyTap;
    EXPECT_TRUE(tap.pointerWatched);
    EXPECT_TRUE(s.c.summon().clickElsewhereMonitor);
    EXPECT_TRUE(s.world->dragsWatched);
    s.c.summon().watchForClicksElsewhere();
    EXPECT_EQ(tap.pointerWatchChanges, 1) << "a second watch keeps the first";

    // A drag with no press waiting reads neither the pointer nor the windows.
    const int reads = tap.pointerReads;
    const int lists = s.world->listReads;
    tap.pointer(Kind::leftDragged, inApp.toPoint());
    tap.pointer(Kind::leftUp, inApp.toPoint());
    EXPECT_EQ(tap.pointerReads, reads);
    EXPECT_EQ(s.world->listReads, lists);

    s.c.dismiss();
    EXPECT_FALSE(tap.pointerWatched);
    EXPECT_FALSE(s.c.summon().clickElsewhereMonitor);
    EXPECT_FALSE(s.world->dragsWatched) << "drags elsewhere are asked about while hidden";

    // No display: nothing is watched and nothing is left switched on.
    tap.pointerWatchable = false;
    s.c.show();
    EXPECT_FALSE(s.c.summon().clickElsewhereMonitor);
    EXPECT_FALSE(tap.pointerWatched);
    EXPECT_FALSE(s.world->dragsWatched);
}

TEST(ClicksElsewhere, theCloseGuardKeepsThePanelWhileSomethingNeedsIt) {
    struct Guard {
        const char* what;
        std::function<void(Shown&)> set;
        bool closes;
    };
    const Guard guards[] = {
        {"nothing in the way", [](Shown&) {}, true},
        {"the sidebar pinned open",
         [](Shown& s) {
             QuillomarController::storeSidebarSide(platform::SettingsStore::standard(),
                                                   QStringLiteral("Left"));
             platform::SettingsStore::standard().set(QStringLiteral("sidebarStaysOpen"), true);
             s.c.reload();
         },
         false},
        {"a menu of the program", [](Shown& s) { s.c.summon().isShowingMenu = true; }, false},
        {"a hand-off to an application", [](Shown& s) { s.c.tiles().handingOff = true; }, false},
        {"a modal window",
         [](Shown&) {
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
        g.set(s);
        // Presses are still recorded.
        env().keyTap->pointer(Kind::leftDown, inApp.toPoint());
        EXPECT_TRUE(s.c.summon().outsidePress);
        env().keyTap->pointer(Kind::leftUp, inApp.toPoint());
        s.c.summon().closeForDesktopClick();
        EXPECT_EQ(!s.c.isPanelVisible(), g.closes);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QuillomarController::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    }
}

TEST(ClicksElsewhere, eventsWhileThePanelIsHiddenChangeNothing) {
    Shown s;
    s.c.panel->hide(); // hidden without dismiss: the watching is still on
    auto& tap = *env().keyTap;
    tap.pointer(Kind::leftDown, inApp.toPoint());
    tap.pointer(Kind::leftDown, inCalculator.toPoint());
    EXPECT_FALSE(s.c.summon().outsidePress);
    EXPECT_FALSE(s.c.panelLowered);
    EXPECT_EQ(s.world->listReads, 0);
}

} // namespace

namespace {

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
    EXPECT_FALSE(undermouse::isInMenuBar(QPointF(10, 899), {}, 24));
}

TEST(UnderMouse, theQuestionsAnswerWithTheirDefaultsWhenTheDesktopSaysNothing) {
    QuillomarController c;
    auto made = std::make_unique<test::FakePointerWorld>();
    test::FakePointerWorld& w = *made;
    c.summon().pointerWorld = std::move(made);

    // Nothing under the point: the desktop.
    EXPECT_TRUE(c.summon().isDesktop(QPointF(10, 10)));
    // Our own window and a window of the system's server do not count.
    w.addWindow(w.own, QRectF(0, 0, 100, 100));
    w.windows.push_back(
        {77, 0, QRectF(0, 0, 100, 100), 1.0, QStringLiteral("Window Server"), std::nullopt});
    EXPECT_TRUE(c.summon().isDesktop(QPointF(10, 850)));
    // A window without a layer counts as an ordinary one.
    w.windows.push_back(
        {std::nullopt, std::nullopt, QRectF(0, 0, 100, 100), std::nullopt, {}, std::nullopt});
    EXPECT_FALSE(c.summon().isDesktop(QPointF(10, 850)));
    // No screen, or a list that cannot be read: not the desktop.
    w.listReadable = false;
    EXPECT_FALSE(c.summon().isDesktop(QPointF(10, 850)));
    w.listReadable = true;
    w.screenList.clear();
    EXPECT_FALSE(c.summon().isDesktop(QPointF(10, 850)));
    EXPECT_FALSE(c.summon().isStayOpenApp(QPointF(10, 850)));
    EXPECT_FALSE(c.summon().isSafariAddressBar(QPointF(10, 850)));
    EXPECT_TRUE(c.summon().desktopIcon(QPointF(10, 850)));
}

TEST(UnderMouse, theFileManagersWindowStaysOpenOnlyWhenItIsTheTrash) {
    QuillomarController c;
    auto made = std::make_unique<test::FakePointerWorld>();
    test::FakePointerWorld& w = *made;
    c.summon().pointerWorld = std::move(made);
    w.addWindow(300, QRectF(100, 100, 400, 300));
    w.identifiers[300] = w.fileManager;
    const QPointF inside(200, 600);
    struct Case {
        const char* what;
        QRectF frame;
        QString title;
        bool staysOpen;
    };
    const Case cases[] = {
        {"titled with the Trash's name", QRectF(102, 98, 398, 302), QStringLiteral("Trash"), true},
        {"titled otherwise", QRectF(100, 100, 400, 300), QStringLiteral("Documents"), false},
        {"a frame 3 points off", QRectF(103, 100, 400, 300), QStringLiteral("Trash"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.titled[300] = {{k.frame, k.title}};
        EXPECT_EQ(c.summon().isStayOpenApp(inside), k.staysOpen);
    }
    // Without the Trash on the list the file manager never stays open.
    w.titled[300] = {{QRectF(100, 100, 400, 300), QStringLiteral("Trash")}};
    SummonPart::setStayOpenList(platform::services::current(),
                                {QStringLiteral("com.apple.calculator")});
    EXPECT_FALSE(c.summon().isStayOpenApp(inside));
}

} // namespace

namespace {

TEST(ClicksElsewhere, aDragIsForThePanelWhenItBeganSinceThePressAndCarriesFilesOrLinks) {
    // The program's own desktop: the window service counts the drags.
    auto& windows = *env().windows;
    QuillomarController c;
    struct Case {
        const char* what;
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
        windows.dragOffers = k.types;
        EXPECT_EQ(c.summon().isDragForQuillomar(k.since, false), k.forPanel);
    }
    // Here drags between programs name MIME types.
    const platform::Places here = platform::Places::linuxDesktop();
    for (const char* type : {"text/uri-list", "x-special/gnome-copied-files",
                             "application/x-kde4-urilist", "public.file-url"})
        EXPECT_TRUE(here.dragFileTypes.contains(QLatin1String(type))) << type;
    for (const char* type : {"text/x-moz-url", "_NETSCAPE_URL", "text/uri-list", "public.url"})
        EXPECT_TRUE(here.dragLinkTypes.contains(QLatin1String(type))) << type;
}

} // namespace
