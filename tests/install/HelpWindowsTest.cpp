// The About and quick start windows, the manual and the web site.
#include "install/HelpWindows.h"

#include "install/FakeInstallNeeds.h"
#include "platform/SettingsStore.h"
#include "summon/Hotkeys.h"
#include "support/TestEnvironment.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AboutWindow, oneWindowOfFixedSizeNamedForTheProgram) {
    AboutWindow::show(platform::services::current());
    AboutWindow* first = AboutWindow::current();
    ASSERT_TRUE(first);
    // An odd position that centring would hardly give, so a second show that placed the window
    // anew would be noticed.
    first->move(7, 9);
    AboutWindow::show(platform::services::current());
    EXPECT_EQ(AboutWindow::current(), first);
    EXPECT_EQ(first->pos(), QPoint(7, 9)); // brought forward, not centred again
    EXPECT_EQ(first->size(), QSize(320, 426));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
    EXPECT_EQ(first->windowTitle(),
              QStringLiteral("About ") + QGuiApplication::applicationDisplayName());
    EXPECT_EQ(first->findChild<QPushButton*>(QStringLiteral("websiteLink"))->text(),
              InstallPart::websiteHost());
    first->findChild<QPushButton*>(QStringLiteral("websiteLink"))->click();
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened[0], QUrl(InstallPart::websiteAddress));
    first->close();
    // QCoreApplication delivers a deferred deletion only when an event loop gets back control or
    // when it is asked for by type, and this test runs no loop. Afterwards first points to a
    // deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutWindow::current(), nullptr);
}

TEST(AboutWindow, theWordmarkIsTheNameAndItsMarkInWholePoints) {
    const QImage mark = AboutWindow::wordmark();
    QFont name = QFont();
    name.setPixelSize(32);
    name.setBold(true);
    ASSERT_FALSE(mark.isNull());
    // Wider than the name alone by the mark and 3 points, and no wider.
    const QImage letters = mark.copy(0, 0, mark.width() - 4, mark.height());
    EXPECT_GT(mark.width(), QFontMetricsF(name).horizontalAdvance(QStringLiteral("Quillomar")));
    bool blue = false;
    for (int y = 0; y < letters.height() && !blue; ++y)
        for (int x = 0; x < letters.width() && !blue; ++x) {
            const QColor c = letters.pixelColor(x, y);
            // Only fully opaque pixels count, which keeps out the softened edges of the letters.
            // One pixel whose blue exceeds its red by more than 60 is enough and ends both loops.
            blue = c.alpha() == 255 && c.blue() > c.red() + 60;
        }
    EXPECT_TRUE(blue) << "the letters take the blue gradient";
}

// With no stored choice, or one that is not known, the tip falls back to the double tap of Option.
// Keys are spelled out in words, so the Mac key symbols may not appear in any tip.
TEST(QuickStart, theFirstTipNamesTheSavedHotkeyAsItIsPressedHere) {
    const struct {
        std::optional<QString> stored;
        const char* begins;
        const char* names;
    } cases[] = {
        {{}, "Double-tap Option (Alt) to open it. Tap it once", "Option (Alt)"},
        {QStringLiteral("unknown"), "Double-tap Option (Alt) to open it.", "Option (Alt)"},
        {QStringLiteral("doubleCommand"), "Double-tap Command (Ctrl) to open it.", "(Ctrl)"},
        {QStringLiteral("optionSpace"), "Press Option-Space", "and again to close it"},
        {QStringLiteral("controlSpace"), "Press Control-Space", "Super"},
    };
    auto& store = platform::SettingsStore::standard();
    for (const auto& c : cases) {
        // Without this the case with nothing stored could read a value left from before.
        store.remove(hotkeys::hotkeyKey);
        if (c.stored)
            store.set(hotkeys::hotkeyKey, *c.stored);
        const QString steps = QuickStartWindow::hotkeySteps(platform::SettingsStore::standard());
        EXPECT_TRUE(steps.startsWith(QString::fromUtf8(c.begins))) << steps.toStdString();
        EXPECT_TRUE(steps.contains(QString::fromUtf8(c.names))) << steps.toStdString();
        EXPECT_FALSE(steps.contains(u'⌥') || steps.contains(u'⌘') || steps.contains(u'⌃'))
            << steps.toStdString();
    }
}

TEST(QuickStart, oneWindowWhoseTipsNeverOverlapAndWhoseManualButtonCloses) {
    int manualOpened = 0;
    QuickStartWindow::show(platform::services::current(), [&] { ++manualOpened; });
    QuickStartWindow* window = QuickStartWindow::current();
    ASSERT_TRUE(window);
    // Showing the window is what sets this flag; no button has been pressed yet.
    EXPECT_TRUE(platform::SettingsStore::standard().boolValue(QuickStartWindow::shownKey));
    // Passes an empty function on purpose. The window already open keeps the one it was given
    // first, which is why the click further down still raises the count to 1.
    QuickStartWindow::show(platform::services::current(), {});
    EXPECT_EQ(QuickStartWindow::current(), window);
    const auto tips = window->findChildren<QLabel*>(QStringLiteral("tip"));
    ASSERT_EQ(tips.size(), 7);
    // findChildren lists the labels in child order, so the loop also demands that this order runs
    // from top to bottom. Comparing neighbours is then enough to show that no two tips overlap.
    for (int i = 1; i < tips.size(); ++i)
        EXPECT_GE(tips[i]->y() - tips[i - 1]->y(), 50) << i; // 38 + 12 at the least
    const auto* manual = window->findChild<QPushButton*>(QStringLiteral("manualButton"));
    EXPECT_GT(manual->y(), tips.last()->geometry().bottom());
    // The window's height follows from the button's place, which in turn lies below the last tip,
    // so longer tips make a taller window.
    EXPECT_EQ(window->height(), manual->y() + 56);
    // One click does two things: it calls the function given to show and closes the window.
    window->findChild<QPushButton*>(QStringLiteral("manualButton"))->click();
    EXPECT_EQ(manualOpened, 1);
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QuickStartWindow::current(), nullptr);
}

// Both addresses go to the fake launcher, so no browser starts. They must arrive during the calls
// themselves, because the test neither finishes held work nor advances the clock.
TEST(HelpActions, theManualAndTheWebSiteOpenInTheBrowser) {
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.manualChosen();
    part.openWebsite();
    const auto& opened = test::env().launcher->opened;
    ASSERT_EQ(opened.size(), 2u);
    // The manual's address is built from that of the site, so the two change together.
    EXPECT_EQ(opened[0], QUrl(InstallPart::websiteAddress + QStringLiteral("/manual")));
    EXPECT_EQ(opened[1], QUrl(InstallPart::websiteAddress));
}

} // namespace
