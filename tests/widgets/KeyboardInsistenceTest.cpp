#include "widgets/KeyboardInsistence.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using platform::WindowId;

// A loaded window manager can manage a new window seconds after it was
// mapped and ignores the requests made before; the window still ends up with
// the keyboard, and asking always ends.
TEST(KeyboardInsistence, asksUntilTheWindowHadItOnceCountingOnlyWhileItIsViewable) {
    auto& desk = *test::env().windows;
    auto& clock = *test::env().scheduler;
    constexpr WindowId own = 500;
    constexpr WindowId other = 11;
    desk.addWindow(other, {});
    struct Case {
        const char* what;
        double managedAt; // the window manager shows the window and grants requests; <0: never
        bool grants;
        double otherTakesAt; // when the other window takes the keyboard; <0: never
        bool ownHasItAtEnd;
    };
    const Case cases[] = {
        {"shown and granted at once", 0, true, -1, true},
        {"shown four seconds late, then granted", 4, true, -1, true},
        {"granted, then another window chosen", 0, true, 2, false},
        {"viewable, refused for ever", 0, false, -1, false},
        {"never shown", -1, false, -1, false},
    };
    for (const Case& k : cases) {
        desk.active = desk.focus = other;
        test::FakeWindowService::Window window;
        window.viewable = k.managedAt == 0;
        desk.addWindow(own, window);
        desk.honoursActivation = k.grants && k.managedAt == 0;
        QObject context;
        keyboard::insist(test::env().services, &context, [] { return own; });
        for (double t = 0; t < 30; t += 0.05) {
            if (k.managedAt >= 0 && t >= k.managedAt) {
                desk.windows.at(own).viewable = true;
                desk.honoursActivation = k.grants;
            }
            if (k.otherTakesAt >= 0 && t >= k.otherTakesAt && t < k.otherTakesAt + 0.05)
                desk.active = desk.focus = other;
            clock.advance(0.05);
        }
        EXPECT_EQ(desk.active == own, k.ownHasItAtEnd) << k.what;
        // A window manager that refuses is not fought for ever.
        desk.activations.clear();
        clock.advance(60);
        EXPECT_TRUE(desk.activations.empty()) << k.what;
        desk.removeWindow(own);
    }
}

TEST(KeyboardInsistence, endsWhenTheWindowIsHiddenOrItsOwnerGone) {
    auto& desk = *test::env().windows;
    auto& clock = *test::env().scheduler;
    constexpr WindowId own = 500;
    desk.addWindow(own, {});
    desk.honoursActivation = false;

    bool shown = true;
    QObject context;
    keyboard::insist(test::env().services, &context,
                     [&shown] { return shown ? own : platform::noWindow; });
    clock.advance(0.25);
    EXPECT_FALSE(desk.activations.empty());
    shown = false;
    clock.advance(0.1);
    desk.activations.clear();
    clock.advance(5);
    EXPECT_TRUE(desk.activations.empty()) << "asked for a hidden window";

    auto owner = std::make_unique<QObject>();
    keyboard::insist(test::env().services, owner.get(), [] { return own; });
    clock.advance(0.25);
    EXPECT_FALSE(desk.activations.empty());
    owner.reset();
    desk.activations.clear();
    clock.advance(5);
    EXPECT_TRUE(desk.activations.empty()) << "asked after its owner went";
}

} // namespace
