/*
 * Checks that a NotificationCenter calls observers by notification name in the order they were
 * added, and that it copes with observers leaving, even from inside a handler. Handlers write to
 * local lists and counters, which are compared after each post, so delivery has to finish before
 * post() returns. A separate table tests the path rules by which Places tells an installed copy
 * from a build or a mounted image.
 */
#include "platform/NotificationCenter.h"

#include "platform/Places.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::NotificationCenter;

TEST(NotificationCenter, deliversByNameInOrderAndForgetsGoneAndRemovedObservers) {
    NotificationCenter center;
    QStringList heard;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    center.addObserver(first.get(), QStringLiteral("A"), [&](const platform::Notification& n) {
        heard << QStringLiteral("first ") + n.object.toString();
    });
    center.addObserver(second.get(), QStringLiteral("A"), [&](const platform::Notification& n) {
        heard << QStringLiteral("second ") + n.object.toString();
    });
    center.addObserver(second.get(), QStringLiteral("B"),
                       [&](const platform::Notification&) { heard << QStringLiteral("B"); });
    center.post(QStringLiteral("A"), QStringLiteral("x"));
    // Nobody observes C, so this post must add nothing to the list.
    center.post(QStringLiteral("C"));
    EXPECT_EQ(heard, (QStringList{"first x", "second x"}));

    heard.clear();
    // Destroying the QObject is enough to end its observation; removeObserver() is not called for
    // it.
    first.reset();
    center.post(QStringLiteral("A"), QStringLiteral("y"));
    EXPECT_EQ(heard, (QStringList{"second y"}));
    // One call drops both of this object's observations, A and B, so the two posts after it are
    // not heard.
    center.removeObserver(second.get());
    center.post(QStringLiteral("A"));
    center.post(QStringLiteral("B"));
    EXPECT_EQ(heard, QStringList{"second y"});
    EXPECT_EQ(center.observationCount(), 0);
}

TEST(NotificationCenter, aHandlerMayRemoveOrDestroyObserversWhileANotificationIsDelivered) {
    NotificationCenter center;
    int later = 0, added = 0;
    auto victim = std::make_unique<QObject>();
    QObject self;
    // This handler is added first and so runs first, while the victim's is still due in the same
    // post. The victim's handler must then be skipped, though it was registered when the post
    // began.
    center.addObserver(&self, QStringLiteral("A"), [&](const platform::Notification&) {
        victim.reset(); // an observer due after this one goes away
        center.removeObserver(&self);
        center.addObserver(&self, QStringLiteral("A"),
                           [&](const platform::Notification&) { ++added; });
    });
    center.addObserver(victim.get(), QStringLiteral("A"),
                       [&](const platform::Notification&) { ++later; });
    center.post(QStringLiteral("A"));
    EXPECT_EQ(later, 0);
    EXPECT_EQ(added, 0); // added during the post: from the next one on
    // The first handler removed itself, so only the one it added is left, and it runs once.
    center.post(QStringLiteral("A"));
    EXPECT_EQ(added, 1);
}

TEST(Places, theInstalledCopyIsTheBundleInAnApplicationsFolderOrAnExecutableInTheSystem) {
    struct Case {
        const char* path;
        bool bundle;     // the bundle rule
        bool executable; // the rule here, home /home/u
    };
    // A folder must match as a whole name, so /usr2 is not /usr, and /opt itself is no executable
    // inside it. Dots are resolved first: /home/u/../../usr/bin/quillomar counts as
    // /usr/bin/quillomar. Relative and empty paths are refused.
    const Case cases[] = {
        {"/Applications/Quillomar.app", true, false},
        {"/home/u/Applications/Quillomar.app", true, false},
        {"/Volumes/Quillomar/Quillomar.app", false, false},
        {"/usr/bin/quillomar", false, true},
        {"/usr/local/bin/quillomar", false, true},
        {"/opt/quillomar/quillomar", false, true},
        {"/home/u/.local/bin/quillomar", false, true},
        {"/home/u/.local/share/build/quillomar", false, false},
        {"/home/u/src/quillomar/build/quillomar", false, false},
        {"/usr2/quillomar", false, false},
        {"/home/u/../../usr/bin/quillomar", false, true},
        {"/opt", false, false},
        {"usr/bin/quillomar", false, false},
        {"", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const QString path = QString::fromUtf8(k.path);
        EXPECT_EQ(platform::Places::isInstalledBundle(path), k.bundle);
        EXPECT_EQ(platform::Places::isInstalledExecutable(path, QStringLiteral("/home/u")),
                  k.executable);
    }
    // An empty or root home names no ~/.local/bin.
    EXPECT_FALSE(platform::Places::isInstalledExecutable(QStringLiteral("/.local/bin/q"),
                                                         QStringLiteral("/")));
}

} // namespace
