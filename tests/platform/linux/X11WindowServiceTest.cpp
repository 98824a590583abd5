// The X11 window service against a real X server: a private Xvfb started for
// this suite, with windows made by a second connection that plays the other
// programs and, where a test needs one, the window manager or the compositor.
#include "platform/linux/X11WindowService.h"

#include "support/WaitFor.h"
#include "support/XServerSuite.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

using platform::WindowId;
using platform::WindowState;
using platform::WindowType;
using platform::xdg::X11WindowService;

namespace {

// The other programs' side of the display.
class Peer : public test::XClient {
public:
    using XClient::XClient;

    // Makes an unmapped, borderless child of the root and notes its id so that TearDown can
    // destroy it. Tests that need a viewable window map it themselves. xcb only queues the
    // request, so the service may not see the window before the peer has synced.
    xcb_window_t window(int x, int y, int w, int h) {
        const xcb_window_t id = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root, x, y, w, h, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        made.push_back(id);
        return id;
    }
    // Writes 32-bit items of whatever type the caller names, so it also serves atom and window
    // lists. The length handed to xcb counts items, not bytes, and the old value is replaced.
    void cardinals(xcb_window_t w, const char* prop, xcb_atom_t type, std::vector<uint32_t> v) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(prop), type, 32, v.size(), v.data());
    }
    // Interns the names one by one and keeps their order, which the window type test relies on
    // when it compares a list.
    void atoms(xcb_window_t w, const char* prop, std::initializer_list<const char*> names) {
        std::vector<uint32_t> v;
        for (const char* n : names)
            v.push_back(atom(n));
        cardinals(w, prop, XCB_ATOM_ATOM, v);
    }
    // Format 8 makes the length a byte count taken from the array, so NULs inside the bytes, as
    // WM_CLASS has them, reach the server.
    void text(xcb_window_t w, xcb_atom_t prop, const QByteArray& bytes) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, XCB_ATOM_STRING, 8, bytes.size(),
                            bytes.constData());
    }
    // Reads at most 64 items. The result is empty when the window is gone, when the property is
    // missing and when its items are not 32 bits wide, so a test can take an empty result for a
    // removed property.
    std::vector<uint32_t> read(xcb_window_t w, const char* prop) {
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, atom(prop), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        std::vector<uint32_t> out;
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            // The reply gives its length in bytes: a single cardinal is 4 bytes, hence one item.
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        // xcb hands replies over as malloc'ed memory; free takes the null of a failed request as
        // well.
        std::free(r);
        return out;
    }

    std::vector<xcb_window_t> made; // top-level windows, gone or not
};

// Gives each test its own service and peer, two connections to one display. What the peer asks for
// takes effect once its queued requests reach the server, so tests sync the peer before they
// question the service.
class X11WindowServiceTest : public test::XServerSuite {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        // A skip in the base class returns from that function alone, so it has to be asked about
        // here. The peer then stays null, as it does when the connection below fails, and
        // TearDown, which still runs, checks for that.
        if (IsSkipped())
            return;
        service = X11WindowService::connect(display().constData());
        ASSERT_TRUE(service);
        peer = std::make_unique<Peer>(display());
    }
    void TearDown() override {
        // The server takes a closed connection's windows, selections and
        // redirection away whenever it notices the close, which may be after
        // the next test has begun: the peer gives back all it took here, and
        // the root's properties, which outlive any connection, are cleared.
        if (peer) {
            // An empty event mask gives back the substructure redirection. The server grants that
            // to one client at a time, so a leftover would make the next test's request for it
            // fail.
            const uint32_t noEvents[] = {0};
            xcb_change_window_attributes(peer->c, peer->root, XCB_CW_EVENT_MASK, noEvents);
            xcb_set_selection_owner(peer->c, XCB_NONE, peer->atom("_NET_WM_CM_S0"),
                                    XCB_CURRENT_TIME);
            // The children of these windows go with them, so a window made inside another, such as
            // the panel's icon, needs no entry in the list.
            for (xcb_window_t w : peer->made)
                xcb_destroy_window(peer->c, w); // one gone already answers an error, unread
            // A test that writes some other root property has to delete it itself, as the huge
            // list test does with the stacking list.
            for (const char* name :
                 {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"})
                xcb_delete_property(peer->c, peer->root, peer->atom(name));
            // Without this the requests above could still be queued when the next test starts.
            peer->sync();
        }
    }

    std::unique_ptr<X11WindowService> service;
    std::unique_ptr<Peer> peer;
};

// Takes one window through its whole life: described by its properties, renamed, activated and
// destroyed. The root names no window manager here, so lists, stacking and activation have to come
// from the server itself.
TEST_F(X11WindowServiceTest, ReadsAnotherProgramsWindowWithoutAWindowManager) {
    EXPECT_FALSE(service->hasWindowManager());
    EXPECT_FALSE(service->hasCompositor());
    EXPECT_EQ(service->activeWindow(), platform::noWindow);

    const xcb_window_t w = peer->window(30, 40, 200, 100);
    // A made-up number that differs from this process's own pid, so the answer below can only come
    // from the property.
    peer->cardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, {4242});
    // A careless client without the last NUL.
    peer->text(w, XCB_ATOM_WM_CLASS, QByteArray("xmessage\0Xmessage", 17));
    // The first type is one the service knows, the second is not and must be reported as Other
    // instead of being dropped.
    peer->atoms(w, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG", "_KDE_OVERRIDE"});
    peer->atoms(w, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_PAGER"});
    peer->cardinals(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {1, 2, 3, 4});
    xcb_map_window(peer->c, w);
    peer->sync();

    EXPECT_TRUE(service->exists(w));
    EXPECT_TRUE(service->isViewable(w));
    EXPECT_EQ(service->processId(w), 4242);
    EXPECT_EQ(service->windowClass(w),
              (platform::WindowClass{QStringLiteral("xmessage"), QStringLiteral("Xmessage")}));
    EXPECT_EQ(service->windowTypes(w), (std::vector{WindowType::Dialog, WindowType::Other}));
    EXPECT_EQ(service->windowStates(w), WindowState::Above | WindowState::SkipPager);
    EXPECT_EQ(service->geometry(w), QRect(30, 40, 200, 100));
    // The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom:
    // 1, 2, 3, 4 becomes (1, 3, 2, 4).
    EXPECT_EQ(service->frameExtents(w), QMargins(1, 3, 2, 4));
    EXPECT_FALSE(service->isMinimized(w));
    // The title: WM_NAME in Latin-1, until the EWMH name in UTF-8 is there.
    EXPECT_EQ(service->windowTitle(w), QString());
    peer->text(w, XCB_ATOM_WM_NAME, QByteArray("caf\xe9 - Notes"));
    peer->sync();
    EXPECT_EQ(service->windowTitle(w), QStringLiteral("café - Notes"));
    // The length is in bytes: 11 up to the space, 3 for the dash in UTF-8 and 2 for the rest make
    // 16. WM_NAME is still set, so this also shows which of the two names wins.
    xcb_change_property(peer->c, XCB_PROP_MODE_REPLACE, w, peer->atom("_NET_WM_NAME"),
                        peer->atom("UTF8_STRING"), 8, 16, "report.txt \xe2\x80\x94 N");
    peer->sync();
    EXPECT_EQ(service->windowTitle(w), QStringLiteral("report.txt — N"));
    const auto clients = service->clientList();
    EXPECT_NE(std::find(clients.begin(), clients.end(), w), clients.end());
    // The order runs from the bottom to the top, and the server puts a new window above its
    // siblings.
    EXPECT_EQ(service->stackingOrder().back(), w);

    // Without a window manager, activating gives the window the input focus.
    EXPECT_TRUE(service->activate(w));
    // The server gives the focus only to a viewable window, so this depends on the mapping done
    // earlier.
    EXPECT_EQ(service->focusWindow(), w);
    EXPECT_EQ(service->activeWindow(), w);
    EXPECT_EQ(service->topmostWindowOf(4242), w);

    // Gone: every question answers "nothing" and no X error escapes.
    xcb_destroy_window(peer->c, w);
    peer->sync();
    EXPECT_FALSE(service->exists(w));
    EXPECT_FALSE(service->activate(w));
    EXPECT_EQ(service->processId(w), std::nullopt);
    EXPECT_EQ(service->windowClass(w), std::nullopt);
    EXPECT_EQ(service->geometry(w), std::nullopt);
    EXPECT_EQ(service->windowTitle(w), QString());
    // The server moves the focus elsewhere by itself when its window is destroyed; the service
    // must not go on naming the old one.
    EXPECT_EQ(service->focusWindow(), platform::noWindow);
    service->setFloatingHints(w, {});
    service->setShape(w, QRegion(0, 0, 5, 5));
}

// The peer is a connection of this very process, so the server's answer for its windows is the
// test's own pid.
TEST_F(X11WindowServiceTest, AsksTheServerForThePidWhenTheWindowDoesNotSayIt) {
    const xcb_window_t w = peer->window(0, 0, 10, 10);
    peer->sync();
    EXPECT_EQ(service->processId(w), static_cast<qint64>(getpid()));
}

// The window is never mapped. Until then a client writes its states into the property directly;
// afterwards it would have to ask the window manager. Modal stands for a state the hints do not
// concern and must survive both calls.
TEST_F(X11WindowServiceTest, WritesFloatingHintsOnAWithdrawnWindowKeepingOtherStates) {
    const xcb_window_t w = peer->window(0, 0, 50, 50);
    peer->atoms(w, "_NET_WM_STATE", {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_ABOVE"});
    peer->sync();

    // The defaults mean above the others and on all desktops, as the two calls together show.
    service->setFloatingHints(w, {});
    EXPECT_EQ(service->windowStates(w), WindowState::Modal | WindowState::Above |
                                            WindowState::SkipTaskbar | WindowState::SkipPager);
    // In the EWMH this value stands for all desktops.
    EXPECT_EQ(peer->read(w, "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFFu});

    // The normal level, on one desktop.
    service->setFloatingHints(w, {.above = false, .allDesktops = false});
    EXPECT_EQ(service->windowStates(w),
              WindowState::Modal | WindowState::SkipTaskbar | WindowState::SkipPager);
    // The property is taken away, not set to some desktop's number.
    EXPECT_TRUE(peer->read(w, "_NET_WM_DESKTOP").empty());
}

TEST_F(X11WindowServiceTest, ShapesAWindowAndRestoresIt) {
    const xcb_window_t w = peer->window(0, 0, 100, 80);
    peer->sync();
    // Asks over the peer's connection, so the answer is the server's state and not what the
    // service remembers.
    const auto bounded = [&] {
        auto* r =
            xcb_shape_query_extents_reply(peer->c, xcb_shape_query_extents(peer->c, w), nullptr);
        const bool shaped = r && r->bounding_shaped;
        std::free(r);
        return shaped;
    };
    // An ellipse leaves the corners out, so it cannot pass for the plain 100 by 80 rectangle.
    QRegion rounded(0, 0, 100, 80, QRegion::Ellipse);
    service->setShape(w, rounded);
    peer->sync();
    EXPECT_TRUE(bounded());
    // An empty region means no shape at all; taken literally it would clip the whole window away.
    service->setShape(w, QRegion());
    peer->sync();
    EXPECT_FALSE(bounded());
}

// The root's property may outlive the window manager that wrote it. So the window it names must
// exist and carry the same property with its own id; each step below breaks or restores one of
// these conditions.
TEST_F(X11WindowServiceTest, SeesAWindowManagerOnlyWhileItsCheckWindowNamesItself) {
    const xcb_window_t check = peer->window(-10, -10, 1, 1);
    peer->cardinals(peer->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    peer->sync();
    EXPECT_FALSE(service->hasWindowManager()); // stale: the child does not name itself
    peer->cardinals(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    peer->sync();
    EXPECT_TRUE(service->hasWindowManager());
    // The root still names the window, but an id without a window proves nothing.
    xcb_destroy_window(peer->c, check);
    peer->sync();
    EXPECT_FALSE(service->hasWindowManager());
}

TEST_F(X11WindowServiceTest, AsksTheWindowManagerAsAPagerDoesWithTheServerTime) {
    // The peer plays the window manager: it takes the root's redirection and
    // its check window, and receives the activation request.
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT};
    // The checked form brings a refusal back here, where it stops the test, instead of leaving it
    // as a stray error among the events awaited below.
    ASSERT_EQ(xcb_request_check(peer->c, xcb_change_window_attributes_checked(
                                             peer->c, peer->root, XCB_CW_EVENT_MASK, mask)),
              nullptr);
    const xcb_window_t check = peer->window(-10, -10, 1, 1);
    peer->cardinals(peer->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    peer->cardinals(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    const xcb_window_t w = peer->window(0, 0, 10, 10);
    peer->sync();

    // Nobody has acted on the request yet, so true can only mean that it was sent.
    ASSERT_TRUE(service->activate(w));
    xcb_client_message_event_t message{};
    bool got = false;
    // Other events may come first and are passed over. A null event means the connection broke;
    // the assertion then ends a loop that could not finish.
    while (!got) {
        xcb_generic_event_t* e = xcb_wait_for_event(peer->c);
        ASSERT_NE(e, nullptr);
        // The top bit marks events sent by a client, as client messages are; without the mask the
        // comparison would fail.
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            // Copied out because the event is freed before its fields are checked.
            message = *reinterpret_cast<xcb_client_message_event_t*>(e);
            got = message.type == peer->atom("_NET_ACTIVE_WINDOW");
        }
        std::free(e);
    }
    EXPECT_EQ(message.window, w);
    EXPECT_EQ(message.data.data32[0], 2u); // a pager's request
    EXPECT_NE(message.data.data32[1], 0u); // a real timestamp, not CurrentTime
}

TEST_F(X11WindowServiceTest, SeesACompositorThatOwnsItsSelection) {
    EXPECT_FALSE(service->hasCompositor());
    const xcb_window_t owner = peer->window(-10, -10, 1, 1);
    xcb_set_selection_owner(peer->c, owner, peer->atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    peer->sync();
    EXPECT_TRUE(service->hasCompositor());
}

TEST_F(X11WindowServiceTest, FindsTheChildWindowsAPanelHoldsUnderAPoint) {
    const xcb_window_t panel = peer->window(0, 0, 400, 30);
    // Made by hand because Peer::window puts its windows directly under the root.
    const xcb_window_t icon = xcb_generate_id(peer->c);
    xcb_create_window(peer->c, XCB_COPY_FROM_PARENT, icon, panel, 370, 3, 24, 24, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(peer->c, icon);
    xcb_map_window(peer->c, panel);
    peer->sync();
    // The icon covers x 370 to 393 and y 3 to 26, so (380, 10) hits it. The next point lies on the
    // panel but beside the icon.
    EXPECT_TRUE(service->hasChildAt(panel, QPoint(380, 10)));
    EXPECT_FALSE(service->hasChildAt(panel, QPoint(100, 10)));
    xcb_destroy_window(peer->c, panel);
    peer->sync();
    EXPECT_FALSE(service->hasChildAt(panel, QPoint(380, 10)));
}

// The batch has to give the same answers as the single questions, and leave out a window that is
// gone without upsetting the ones after it.
TEST_F(X11WindowServiceTest, DescribesManyWindowsAtOnceAsTheSingleQuestionsDo) {
    const xcb_window_t plain = peer->window(10, 20, 300, 200);
    peer->cardinals(plain, "_NET_WM_PID", XCB_ATOM_CARDINAL, {777});
    peer->text(plain, XCB_ATOM_WM_CLASS, QByteArray("xclock\0XClock\0", 14));
    // Hidden while mapped: the state property, not the mapping, makes the window count as
    // minimized.
    peer->atoms(plain, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR"});
    peer->cardinals(plain, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {2});
    xcb_map_window(peer->c, plain);
    // No _NET_WM_PID: the server's answer for this local client.
    const xcb_window_t silent = peer->window(0, 0, 50, 50);
    peer->cardinals(silent, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, {0});
    // A client on another machine: its pid means nothing here.
    const xcb_window_t remote = peer->window(0, 0, 80, 80);
    peer->cardinals(remote, "_NET_WM_PID", XCB_ATOM_CARDINAL, {12});
    peer->text(remote, XCB_ATOM_WM_CLIENT_MACHINE, "elsewhere.example");
    const xcb_window_t gone = peer->window(0, 0, 5, 5);
    xcb_destroy_window(peer->c, gone);
    peer->sync();

    const auto facts = service->describe({plain, gone, silent, remote});
    // The facts keep the order of the request with the gone window skipped, so the indices 0, 1
    // and 2 below are plain, silent and remote.
    ASSERT_EQ(facts.size(), 3u);
    for (const auto& f : facts) {
        SCOPED_TRACE(f.id);
        EXPECT_EQ(f.pid, service->processId(f.id));
        EXPECT_EQ(f.windowClass, service->windowClass(f.id));
        EXPECT_EQ(f.types, service->windowTypes(f.id));
        EXPECT_EQ(f.states, service->windowStates(f.id));
        EXPECT_EQ(f.geometry, service->geometry(f.id));
        EXPECT_EQ(f.viewable, service->isViewable(f.id));
        EXPECT_EQ(f.minimized, service->isMinimized(f.id));
        EXPECT_EQ(f.transparent, service->isTransparent(f.id));
        EXPECT_EQ(f.desktop, service->desktopOf(f.id));
    }
    // The loop would not notice both ways giving the same wrong answer, so the telling values are
    // also checked as numbers.
    EXPECT_EQ(facts[0].pid, 777);
    EXPECT_TRUE(facts[0].minimized);
    EXPECT_EQ(facts[0].desktop, 2u);
    EXPECT_EQ(facts[0].geometry, QRect(10, 20, 300, 200));
    EXPECT_EQ(facts[1].pid, static_cast<qint64>(getpid()));
    EXPECT_TRUE(facts[1].transparent);
    // Neither the 12 from the property nor the server's answer may be given, although the peer
    // really runs on this machine.
    EXPECT_EQ(facts[2].pid, std::nullopt);
}

// The lists are written by another program, so their length is bounded on reading. The check
// window comes first because without a window manager the service would not go by these lists, as
// the end of the test shows.
TEST_F(X11WindowServiceTest, ReadsAtMostTheFirstAndTheTopMost2048OfHugeWindowLists) {
    const xcb_window_t check = peer->window(-10, -10, 1, 1);
    peer->cardinals(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    peer->cardinals(peer->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    // Two lists of 100,000 made-up ids (written in parts to stay under the
    // request size), the stacking one with a real window on top.
    const xcb_window_t front = peer->window(0, 0, 20, 20);
    xcb_map_window(peer->c, front);
    std::vector<uint32_t> ids(100000);
    for (uint32_t i = 0; i < ids.size(); ++i)
        ids[i] = 0x100000 + i;
    // The last entry of the stacking list is the top-most window.
    ids.back() = front;
    for (const char* name : {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"}) {
        // The parts are appended, so anything left from before would end up in front of them. Each
        // part is 10,000 ids, or 40,000 bytes.
        xcb_delete_property(peer->c, peer->root, peer->atom(name));
        for (size_t at = 0; at < ids.size(); at += 10000)
            xcb_change_property(peer->c, XCB_PROP_MODE_APPEND, peer->root, peer->atom(name),
                                XCB_ATOM_WINDOW, 32, 10000, ids.data() + at);
    }
    peer->sync();

    const std::vector<WindowId> clients = service->clientList();
    ASSERT_EQ(clients.size(), 2048u);
    EXPECT_EQ(clients.front(), ids.front());
    EXPECT_EQ(clients.back(), ids[2047]);
    const std::vector<WindowId> stacking = service->stackingOrder();
    ASSERT_EQ(stacking.size(), 2048u);
    // The stacking list is cut at its lower end, from index 100,000 - 2,048 = 97,952 on, because
    // the windows on top are the ones wanted.
    EXPECT_EQ(stacking.front(), ids[ids.size() - 2048]);
    EXPECT_EQ(stacking.back(), front);
    // Every id but the real one names no window: left out, in one batch.
    const auto facts = service->describe(stacking);
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts.front().id, front);

    // A list of the wrong type is no list: the windows as found without one.
    peer->text(peer->root, peer->atom("_NET_CLIENT_LIST_STACKING"), "not windows");
    peer->sync();
    // The check window was never mapped and does not turn up either.
    EXPECT_EQ(service->stackingOrder(), std::vector<WindowId>{front});

    // Without a window manager, the top-most 2,048 of the root's windows.
    for (const char* name :
         {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK"})
        xcb_delete_property(peer->c, peer->root, peer->atom(name));
    std::vector<xcb_window_t> made;
    for (int i = 0; i < 2100; ++i) {
        made.push_back(peer->window(i % 700, i % 500, 10, 10));
        xcb_map_window(peer->c, made.back());
    }
    peer->sync();
    const std::vector<WindowId> unmanaged = service->stackingOrder();
    ASSERT_EQ(unmanaged.size(), 2048u);
    EXPECT_EQ(unmanaged.back(), made.back());
    // With 2,100 new windows on top of the older ones the cut falls at index 52, so the older
    // windows are dropped too.
    EXPECT_EQ(unmanaged.front(), made[made.size() - 2048]);
}

TEST_F(X11WindowServiceTest, ReadsAWindowsOwnPictureAndReportsClientsComingAndGoing) {
    const xcb_window_t w = peer->window(0, 0, 100, 100);
    // The data is the width, the height and then the rows of ARGB pixels: three opaque red ones
    // and a black one at half opacity.
    std::vector<uint32_t> icon{2, 2, 0xffff0000, 0xffff0000, 0xffff0000, 0x80000000};
    peer->cardinals(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, icon);
    peer->sync();
    // Asked for 32, but the only picture is 2 by 2 and comes back unscaled.
    const QImage picture = service->windowIcon(w, 32);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(1, 1).alpha(), 0x80);

    std::vector<platform::DesktopChanges> told;
    service->watchDesktop([&told](platform::DesktopChanges c) { told.push_back(c); });
    peer->cardinals(peer->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {w});
    peer->sync();
    ASSERT_TRUE(test::waitFor([&] { return !told.empty(); }));
    EXPECT_TRUE(told.back().clients);
    peer->cardinals(peer->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {w});
    peer->sync();
    // The earlier wait left at least one entry, so back() is valid here. Waiting on the latest
    // entry passes over reports of the client list alone.
    ASSERT_TRUE(test::waitFor([&] { return told.back().active; }));
    // The callback holds a reference to a local vector while the service belongs to the fixture
    // and outlives it, so the watching must end before this test returns.
    service->watchDesktop({});
    xcb_delete_property(peer->c, peer->root, peer->atom("_NET_CLIENT_LIST"));
    xcb_delete_property(peer->c, peer->root, peer->atom("_NET_ACTIVE_WINDOW"));
    peer->sync();

    // Another connection for another thread sees the same display.
    auto other = service->connector()();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->exists(w));
}

} // namespace
