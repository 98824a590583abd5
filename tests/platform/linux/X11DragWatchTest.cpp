// Counting drags and reading what they offer, against a private Xvfb where a
// second connection plays the drag sources.
#include "platform/linux/X11DragWatch.h"

#include "support/XServerSuite.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

using platform::xdg::X11DragWatch;

namespace {

// A drag source: owns the XdndSelection and says its types, in its
// XdndTypeList or when asked for TARGETS.
class Source : public test::XClient {
public:
    explicit Source(const QByteArray& display) : XClient(display), window(xcb_generate_id(c)) {
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }

    std::vector<xcb_atom_t> atoms(const QStringList& names) {
        std::vector<xcb_atom_t> out;
        for (const QString& n : names)
            out.push_back(atom(n.toLatin1().constData()));
        return out;
    }
    // Starts a drag: the type list (when given) on the window, then the selection.
    void startDrag(const QStringList& typeList) {
        const xcb_atom_t list = atom("XdndTypeList");
        if (typeList.isEmpty()) {
            xcb_delete_property(c, window, list);
        } else {
            const std::vector<xcb_atom_t> v = atoms(typeList);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, list, XCB_ATOM_ATOM, 32, v.size(),
                                v.data());
        }
        xcb_set_selection_owner(c, window, atom("XdndSelection"), XCB_CURRENT_TIME);
        sync();
    }
    // Answers the TARGETS request the watch sends; false when none came
    // within five seconds.
    bool answerTargets(const QStringList& targets) {
        const QDeadlineTimer deadline(5000);
        while (xcb_generic_event_t* e = next(deadline)) {
            if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
                const std::vector<xcb_atom_t> v = atoms(targets);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property,
                                    XCB_ATOM_ATOM, 32, v.size(), v.data());
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = r->time;
                notify.requestor = r->requestor;
                notify.selection = r->selection;
                notify.target = r->target;
                notify.property = r->property;
                xcb_send_event(c, 0, r->requestor, 0, reinterpret_cast<const char*>(&notify));
                std::free(e);
                sync();
                return true;
            }
            std::free(e);
        }
        return false;
    }
    // Answers one conversion the watch asks for, as a Qt program does: the
    // types it gives by name, a refusal naming no target for anything else
    // (TARGETS included). The asked type, empty when none came within five
    // seconds.
    QString answerByName(const QStringList& gives) {
        const QDeadlineTimer deadline(5000);
        while (xcb_generic_event_t* e = next(deadline)) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
                std::free(e);
                continue;
            }
            const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
            auto* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, r->target), nullptr);
            const QString asked = name ? QString::fromLatin1(xcb_get_atom_name_name(name),
                                                             xcb_get_atom_name_name_length(name))
                                       : QString();
            std::free(name);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = r->time;
            notify.requestor = r->requestor;
            notify.selection = r->selection;
            if (gives.contains(asked)) {
                const char data[] = "file:///tmp/dragged\r\n";
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, r->target,
                                    8, sizeof data - 1, data);
                notify.target = r->target;
                notify.property = r->property;
            }
            xcb_send_event(c, 0, r->requestor, 0, reinterpret_cast<const char*>(&notify));
            std::free(e);
            sync();
            return asked;
        }
        return {};
    }
    // Answers the address-list question in pieces (INCR), as a source with
    // a long list does: each piece once the watch removed what came before,
    // then an empty one. `between` lets the watch act; false when a removal
    // did not come within five seconds.
    bool answerInPieces(int pieces, const std::function<void()>& between) {
        const QDeadlineTimer deadline(5000);
        xcb_selection_request_event_t r{};
        bool asked = false;
        while (!asked && !deadline.hasExpired()) {
            xcb_generic_event_t* e = next(deadline);
            if (e && (e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                r = *reinterpret_cast<xcb_selection_request_event_t*>(e);
                asked = true;
            }
            std::free(e);
        }
        if (!asked)
            return false;
        answered = r;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
        const std::uint32_t size = 100000;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, atom("INCR"), 32, 1,
                            &size);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = r.time;
        notify.requestor = r.requestor;
        notify.selection = r.selection;
        notify.target = r.target;
        notify.property = r.property;
        xcb_send_event(c, 0, r.requestor, 0, reinterpret_cast<const char*>(&notify));
        sync();
        const QByteArray piece = QByteArray("file:///tmp/dragged\r\n").repeated(200);
        for (int i = 0; i <= pieces; ++i) {
            between();
            if (!removed(r.requestor, r.property))
                return false;
            const int length = i < pieces ? int(piece.size()) : 0;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, r.target, 8,
                                length, piece.constData());
            sync();
        }
        between();
        return removed(r.requestor, r.property);
    }
    // Whether a window has a property, once the server has carried out what
    // was sent to it.
    bool has(xcb_window_t window, xcb_atom_t property) {
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
        const bool there = reply && reply->type != XCB_NONE;
        std::free(reply);
        return there;
    }
    // Whether a conversion request waits, once the server has carried out
    // what was sent to it.
    bool isAsked() {
        sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool request = (e->response_type & 0x7f) == XCB_SELECTION_REQUEST;
            std::free(e);
            if (request)
                return true;
        }
        return false;
    }
    // The next event, waiting for it until the deadline; none then.
    xcb_generic_event_t* next(const QDeadlineTimer& deadline) {
        while (!deadline.hasExpired()) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(c))
                return e;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, int(deadline.remainingTime()));
        }
        return nullptr;
    }
    // Waits for a window's property to be removed; false when five seconds
    // passed first.
    bool removed(xcb_window_t window, xcb_atom_t property) {
        const QDeadlineTimer deadline(5000);
        while (xcb_generic_event_t* e = next(deadline)) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            const bool gone = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                              p->window == window && p->atom == property &&
                              p->state == XCB_PROPERTY_DELETE;
            std::free(e);
            if (gone)
                return true;
        }
        return false;
    }

    xcb_selection_request_event_t answered{}; // the question last answered in pieces
    xcb_window_t window;
};

class X11DragWatchTest : public test::XServerSuite {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (IsSkipped())
            return;
        watch = X11DragWatch::connect(display());
        ASSERT_TRUE(watch);
        watch->watch(true);
        watch->changeCount(); // the server has switched it on before any drag
    }
    std::unique_ptr<X11DragWatch> watch;
};

TEST_F(X11DragWatchTest, countsEachDragAndReadsItsTypeList) {
    Source source(display());
    EXPECT_EQ(watch->changeCount(), 0);
    source.startDrag({QStringLiteral("text/uri-list"), QStringLiteral("text/plain")});
    EXPECT_EQ(watch->changeCount(), 1);
    EXPECT_EQ(watch->types(),
              (QStringList{QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}));
    // The same source dragging again is another drag.
    source.startDrag({QStringLiteral("_NETSCAPE_URL")});
    EXPECT_EQ(watch->changeCount(), 2);
    EXPECT_EQ(watch->types(), QStringList{QStringLiteral("_NETSCAPE_URL")});
    // The selection given up: no new drag, the last types stay.
    xcb_set_selection_owner(source.c, XCB_NONE, source.atom("XdndSelection"), XCB_CURRENT_TIME);
    source.sync();
    EXPECT_EQ(watch->changeCount(), 2);
}

TEST_F(X11DragWatchTest, asksForTargetsWhenTheSourceListsNoTypesAndNamesNothingWhenItIsSilent) {
    Source source(display());
    source.startDrag({});
    // The watch asks as soon as it reads of the new owner.
    EXPECT_EQ(watch->changeCount(), 1);
    ASSERT_TRUE(source.answerTargets({QStringLiteral("TARGETS"), QStringLiteral("text/uri-list")}));
    EXPECT_EQ(watch->types(),
              (QStringList{QStringLiteral("TARGETS"), QStringLiteral("text/uri-list")}));

    // A source that never answers: nothing, and nothing waits for it.
    Source silent(display());
    silent.startDrag({});
    EXPECT_EQ(watch->changeCount(), 2);
    EXPECT_TRUE(watch->types().isEmpty());

    // A source gone before its answers are read.
    {
        Source gone(display());
        gone.startDrag({QStringLiteral("text/uri-list")});
    }
    EXPECT_EQ(watch->changeCount(), 3);
    EXPECT_TRUE(watch->types().isEmpty());
}

TEST_F(X11DragWatchTest, addsTheAddressListASourceGivesWhenAskedForItByName) {
    // Qt refuses TARGETS (naming no target) and lists its types only when
    // it has more than three, leaving an earlier drag's list in place
    // otherwise: an address list given when asked for by name is added to
    // what the source lists.
    const QStringList text{QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING"),
                           QStringLiteral("STRING"), QStringLiteral("TEXT")};
    const QStringList addresses{QStringLiteral("text/uri-list")};
    const struct {
        const char* drag;
        QStringList typeList;
        QStringList gives;
        QStringList offers;
    } cases[] = {
        {"a file, no list", {}, addresses, addresses},
        {"text, no list", {}, {QStringLiteral("text/plain")}, {}},
        {"a file, an earlier drag's list of text", text, addresses, text + addresses},
        {"text, listed", text, {QStringLiteral("text/plain")}, text},
    };
    qint64 drags = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        Source source(display());
        source.startDrag(c.typeList);
        EXPECT_EQ(watch->changeCount(), ++drags);
        // Both questions come at once, in this order.
        EXPECT_EQ(source.answerByName(c.gives), QStringLiteral("TARGETS"));
        EXPECT_EQ(source.answerByName(c.gives), QStringLiteral("text/uri-list"));
        EXPECT_EQ(watch->types(), c.offers);
        EXPECT_FALSE(source.isAsked()); // once is enough
    }
}

TEST_F(X11DragWatchTest, countsAndAsksOnlyWhileOn) {
    const struct {
        bool on;
        qint64 count; // after the drag
    } steps[] = {{false, 0}, {true, 1}, {false, 1}, {false, 1}, {true, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.on ? "on" : "off");
        watch->watch(step.on);
        watch->changeCount(); // the server has carried out the switch
        Source source(display());
        source.startDrag({QStringLiteral("text/uri-list")});
        EXPECT_EQ(watch->changeCount(), step.count);
        // Its questions, sent on reading of the drag, have reached the server.
        watch->changeCount();
        EXPECT_EQ(source.isAsked(), step.on);
    }
}

TEST_F(X11DragWatchTest, takesAnAddressListGivenInPiecesToItsEndWithoutKeepingIt) {
    const struct {
        const char* answer;
        int pieces;
        bool newerDrag; // another drag began before the answer came
    } cases[] = {
        {"three pieces", 3, false},
        {"only the empty piece", 0, false},
        {"an earlier drag's answer", 2, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        Source source(display());
        source.startDrag({});
        watch->changeCount();
        EXPECT_EQ(source.answerByName({}), QStringLiteral("TARGETS"));
        Source newer(display());
        if (k.newerDrag) {
            newer.startDrag({});
            watch->changeCount();
        }
        EXPECT_TRUE(source.answerInPieces(k.pieces, [&] { watch->changeCount(); }))
            << "the source was left waiting";
        if (!k.newerDrag) {
            EXPECT_EQ(watch->types(), QStringList{QStringLiteral("text/uri-list")});
        }
        // Nothing of the answer is left on the watch's window.
        EXPECT_FALSE(source.has(source.answered.requestor, source.answered.property));
    }
}

} // namespace
