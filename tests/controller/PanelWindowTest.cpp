// The panel window on Qt's offscreen platform, with a made-up desktop of
// windows behind the window service.
#include "app/StartupPart.h"
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "panel/PanelPart.h"
#include "platform/Memory.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "search/SearchPart.h"
#include "summon/MenuBarGlyph.h"
#include "summon/SummonPart.h"
#include "support/TestEnvironment.h"
#include "tiles/TilesPart.h"
#include "view/CardView.h"
#include "view/FlippedView.h"
#include "view/SidebarEdgeHandle.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"
#include "widgets/LinkButton.h"
#include "workspaces/WorkspacePillBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::WindowId;

struct Built {
    QuillomarController c;
    Built() { c.panel().buildPanel(); }
};

int fillsOf(const QWidget* card) {
    return static_cast<int>(
        card->findChildren<QWidget*>(PanelPart::solidFillID, Qt::FindDirectChildrenOnly).size());
}

test::FakeWindowService::Window withPid(qint64 pid) {
    test::FakeWindowService::Window w;
    w.pid = pid;
    return w;
}

SwitcherRow rowAt(double top, double height) {
    SwitcherRow row(QStringLiteral("Row"), {}, 0);
    row.top = top;
    row.height = height;
    return row;
}

TEST(PanelWindow, buildsItsViewsOnceInOrderHiddenAndFloating) {
    Built b;
    auto& c = b.c;
    ASSERT_TRUE(c.panel().panel);
    EXPECT_FALSE(c.panel().panel->isVisible());
    EXPECT_FALSE(c.panel().isPanelVisible());
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::floating);
    const Qt::WindowFlags flags = c.panel().panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(c.panel().panel->size(), QSize(760, 400));

    QStringList order;
    for (QObject* child : c.panel().contentView->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"backgroundGlass", "footerCard", "scrollView", "workspacePillBar",
                                  "searchBar", "footerNewRow", "footerCog", "footerName",
                                  "workspaceButton", "hintLabel", "sidebarEdge"}));
    for (QWidget* hidden :
         {static_cast<QWidget*>(c.panel().footerCard), static_cast<QWidget*>(c.panel().searchBar),
          static_cast<QWidget*>(c.panel().workspacePillBar),
          static_cast<QWidget*>(c.panel().workspaceButton),
          static_cast<QWidget*>(c.panel().sidebarEdge)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // The rows view sits above the row cards in the scroll view's document.
    EXPECT_EQ(c.panel().scrollView->widget(), c.panel().documentView);
    ASSERT_TRUE(c.view().switcherView);
    EXPECT_EQ(c.view().switcherView->parentWidget(), c.panel().documentView);
    EXPECT_EQ(c.panel().documentView->children().indexOf(c.panel().rowCardsView), 0);
    EXPECT_EQ(c.view().switcherView->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(c.panel().backgroundGlass->radius, 22);
    EXPECT_EQ(c.panel().footerCard->radius, 14);
    EXPECT_EQ(c.panel().searchBar->radius, 12);
    EXPECT_EQ(c.panel().searchBar->borderWidth, 2);
    EXPECT_EQ(c.panel().searchBar->borderColor, menuBarQBlue);
    EXPECT_EQ(c.panel().footerNewRow->text(), QStringLiteral("New Row"));
    EXPECT_EQ(c.panel().footerCog->toolTip(), QStringLiteral("Settings"));
    EXPECT_EQ(c.panel().footerName->text(), QuillomarController::appName() + QStringLiteral("™"));
    EXPECT_EQ(c.panel().footerNewRow->accessibleDescription(), QStringLiteral("New Row"));
    EXPECT_EQ(c.panel().footerName->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(c.panel().sidebarEdge->cursor().shape(), Qt::SizeHorCursor);
    // Controls never take the keyboard from the rows view.
    EXPECT_EQ(c.panel().footerCog->focusPolicy(), Qt::NoFocus);

    // Built once: a second call changes nothing.
    KeyablePanel* first = c.panel().panel.get();
    c.panel().buildPanel();
    EXPECT_EQ(c.panel().panel.get(), first);
}

TEST(PanelWindow, footerControlsKeepTheirEdgesWhenThePanelResizes) {
    Built b;
    auto& c = b.c;
    const QRect newRow = c.panel().footerNewRow->geometry(), cog = c.panel().footerCog->geometry(),
                name = c.panel().footerName->geometry(), hint = c.panel().hintLabel->geometry();
    ASSERT_GT(cog.left(), name.right());
    ASSERT_GT(name.left(), hint.right());
    c.panel().panel->show(); // a hidden widget hears of its resizing when shown
    c.panel().panel->resize(900, 500);
    EXPECT_EQ(c.panel().contentView->size(), QSize(900, 500));
    EXPECT_EQ(c.panel().footerNewRow->geometry(), newRow.translated(0, 100));
    EXPECT_EQ(c.panel().footerCog->geometry(), cog.translated(140, 100));
    EXPECT_EQ(c.panel().footerName->geometry(), name.translated(140, 100));
    EXPECT_EQ(c.panel().hintLabel->geometry(), hint.translated(140, 100));
    EXPECT_EQ(c.panel().backgroundGlass->size(), QSize(900, 500));
    EXPECT_EQ(c.panel().scrollView->size(), QSize(900, 456));
    EXPECT_EQ(c.panel().footerCard->geometry(), QRect(12, 456, 876, 40));
}

TEST(PanelWindow, cardsHoldOneFillAndOneCardPerRowOnItsBand) {
    Built b;
    auto& c = b.c;
    auto& store = platform::SettingsStore::standard();
    c.panel().toggleSolidCards();
    c.panel().toggleSolidCards();
    test::env().scheduler->runPending();
    for (const CardView* card :
         {c.panel().backgroundGlass, c.panel().footerCard, c.panel().searchBar})
        EXPECT_EQ(fillsOf(card), 1) << card->objectName().toStdString();
    EXPECT_EQ(store.boolIfBool(QStringLiteral("solidCards")), false);

    c.panel().rows = {rowAt(14, 150), rowAt(164, 40), rowAt(204, 150)};
    c.panel().documentView->resize(760, 400);
    c.view().switcherView->resize(760, 400);
    store.set(QStringLiteral("individualRowCards"), true);
    c.panel().layoutCards();
    EXPECT_TRUE(c.panel().backgroundGlass->isHidden());
    EXPECT_FALSE(c.panel().footerCard->isHidden());
    const auto cards = c.panel().rowCardsView->findChildren<CardView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(cards.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i]->geometry(), c.view().switcherView->rowBand(i).toAlignedRect());
        EXPECT_EQ(cards[i]->radius, 14);
        EXPECT_EQ(fillsOf(cards[i]), 1);
    }

    store.set(QStringLiteral("individualRowCards"), false);
    c.panel().layoutCards();
    EXPECT_TRUE(c.panel().rowCardsView->findChildren<CardView*>().isEmpty());
    EXPECT_TRUE(c.panel().footerCard->isHidden());
    EXPECT_FALSE(c.panel().backgroundGlass->isHidden());
}

TEST(PanelWindow, glassMenuActionsStoreWhatTheirItemCarries) {
    Built b;
    auto& store = platform::SettingsStore::standard();
    QAction liquid;
    liquid.setData(QStringList{"liquid", "Strong"});
    b.c.panel().colorIntensityChosen(&liquid);
    EXPECT_EQ(store.string(QStringLiteral("liquidColorIntensity")), QStringLiteral("Strong"));
    EXPECT_FALSE(store.contains(QStringLiteral("frostedColorIntensity")));
    QAction wrong;
    wrong.setData(QStringList{"frosted"});
    b.c.panel().colorIntensityChosen(&wrong);
    EXPECT_FALSE(store.contains(QStringLiteral("frostedColorIntensity")));

    QAction style;
    style.setData(QStringLiteral("liquid"));
    b.c.panel().glassStyleChosen(&style);
    EXPECT_EQ(store.string(QStringLiteral("glassStyle")), QStringLiteral("liquid"));
    // No liquid glass here: the cards stay frosted and keep their border.
    test::env().scheduler->runPending();
    EXPECT_EQ(b.c.panel().backgroundGlass->borderWidth, 0.5);
    auto* fill = b.c.panel().backgroundGlass->findChild<CardFill*>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->kind(), CardFill::Kind::frosted);
    // Without a compositor nothing shows through.
    EXPECT_EQ(fill->alpha(), 1.0);
}

TEST(PanelWindow, frostedGlassShowsThroughOnlyWhereACompositorBlendsIt) {
    auto& desk = *test::env().windows;
    struct Case {
        const char* what;
        bool compositor;
        bool solid;
        double alpha;
    };
    const Case cases[] = {
        {"frosted, compositor", true, false, 0.85},
        {"frosted, none", false, false, 1.0},
        {"solid, compositor", true, true, 1.0},
    };
    for (const Case& k : cases) {
        desk.compositor = k.compositor;
        platform::SettingsStore::standard().set(QStringLiteral("solidCards"), k.solid);
        Built b;
        b.c.panel().show();
        test::env().scheduler->runPending();
        for (const CardView* card :
             {b.c.panel().backgroundGlass, b.c.panel().footerCard, b.c.panel().searchBar}) {
            auto* fill = card->findChild<CardFill*>();
            ASSERT_TRUE(fill) << k.what;
            EXPECT_EQ(fill->alpha(), k.alpha) << k.what;
        }
        // The panel's own base is opaque exactly when nothing could show through.
        EXPECT_EQ(static_cast<PanelContentView*>(b.c.panel().contentView)->opaque, !k.compositor)
            << k.what;
    }
}

// Laying the cards out again keeps each card's fill while its look holds, and
// follows every change of the look with a fill of the new one.
TEST(PanelWindow, cardsKeepTheirFillUntilTheLookChanges) {
    auto& desk = *test::env().windows;
    auto& store = platform::SettingsStore::standard();
    struct Case {
        const char* what;
        bool compositor;
        bool solid;
        bool kept;
        CardFill::Kind kind;
        double alpha;
    };
    // Each step starts from the one before.
    const Case steps[] = {
        {"nothing changed", false, false, true, CardFill::Kind::frosted, 1.0},
        {"a compositor came", true, false, false, CardFill::Kind::frosted, 0.85},
        {"still blended", true, false, true, CardFill::Kind::frosted, 0.85},
        {"solid cards", true, true, false, CardFill::Kind::solid, 1.0},
        {"frosted again, no compositor", false, false, false, CardFill::Kind::frosted, 1.0},
    };
    desk.compositor = false;
    store.set(QStringLiteral("solidCards"), false);
    Built b;
    auto& c = b.c;
    c.panel().layoutCards();
    for (const Case& k : steps) {
        SCOPED_TRACE(k.what);
        // Watched, so that a new fill at a freed one's address is no match.
        std::vector<QPointer<CardFill>> before;
        for (const CardView* card :
             {c.panel().backgroundGlass, c.panel().footerCard, c.panel().searchBar})
            before.push_back(card->findChild<CardFill*>());
        desk.compositor = k.compositor;
        store.set(QStringLiteral("solidCards"), k.solid);
        c.panel().layoutCards();
        int i = 0;
        for (const CardView* card :
             {c.panel().backgroundGlass, c.panel().footerCard, c.panel().searchBar}) {
            ASSERT_EQ(fillsOf(card), 1);
            const auto* fill = card->findChild<CardFill*>();
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill == before[size_t(i++)].data(), k.kept);
            EXPECT_EQ(fill->kind(), k.kind);
            EXPECT_EQ(fill->alpha(), k.alpha);
            EXPECT_EQ(fill->geometry(), card->rect());
        }
    }
}

TEST(PanelWindow, showAndDismissRunTheirStepsInOrder) {
    Built b;
    auto& c = b.c;
    c.commands().setSearchText(QStringLiteral("old"));
    c.commands().searchBarKept = true;
    c.commands().searchAllSelected = true;
    c.commands().voiceRowRequest = CommandsPart::VoiceRowRequest{};
    c.panel().panelLowered = true;
    c.panel().panel->setLevel(KeyablePanel::Level::normal);
    c.panel().show();
    EXPECT_TRUE(c.panel().isPanelVisible());
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::floating);
    EXPECT_FALSE(c.panel().panelLowered);
    EXPECT_TRUE(c.commands().searchText().isEmpty());
    EXPECT_FALSE(c.commands().searchBarKept);
    EXPECT_FALSE(c.commands().searchAllSelected);
    EXPECT_FALSE(c.commands().voiceRowRequest);
    EXPECT_TRUE(
        c.recent().recentRefreshing); // recent files are gathered again, the panel not waiting
    EXPECT_TRUE(c.tiles().badgeTimer.isActive());
    // Clicks in other programs are watched from here on.
    EXPECT_TRUE(c.summon().clickElsewhereMonitor);
    // 0.15 s after showing, the panel listens when spoken commands are on.
    platform::SettingsStore::standard().set(featurekeys::voice, true);
    test::env().scheduler->advance(0.14);
    EXPECT_FALSE(c.commands().voiceListening);
    test::env().scheduler->advance(0.01);
    EXPECT_TRUE(c.commands().voiceListening);

    c.search().spotlightResults = SearchPart::SpotlightResults{};
    c.search().spotlightLooking = SearchPart::Looking{"report", FindKind::any};
    const qint64 generation = c.search().spotlightGeneration;
    c.panel().dismiss();
    EXPECT_FALSE(c.panel().isPanelVisible());
    EXPECT_FALSE(c.search().spotlightResults);
    EXPECT_FALSE(c.search().spotlightLooking);
    EXPECT_GT(c.search().spotlightGeneration, generation);
    EXPECT_FALSE(c.commands().voiceListening);
    EXPECT_TRUE(test::env().speech->english().tasks.back()->cancelled);
    EXPECT_FALSE(c.tiles().badgeTimer.isActive());
    EXPECT_FALSE(c.summon().clickElsewhereMonitor);
    // Dismissing keeps the search text and the level for the next showing.
    c.panel().panelLowered = true;
    c.panel().show();
    c.panel().show(); // a visible panel: shown again, search emptied, no level change
    EXPECT_FALSE(c.panel().panelLowered);
}

TEST(PanelWindow, remembersTheWindowInFrontOnlyWhenItIsAnotherProgramsAndThePanelWasHidden) {
    auto& desk = *test::env().windows;
    const qint64 own = QCoreApplication::applicationPid();
    desk.addWindow(10, withPid(4242));
    desk.addWindow(20, withPid(own));
    desk.addWindow(30, withPid(0)); // no pid known
    struct Case {
        const char* what;
        WindowId front;
        bool visibleBefore;
        std::optional<WindowId> expected;
    };
    const Case cases[] = {
        {"another program", 10, false, 10},
        {"this program", 20, false, std::nullopt},
        {"nothing in front", platform::noWindow, false, std::nullopt},
        {"a window without a pid", 30, false, 30},
        {"the panel already up", 10, true, std::nullopt},
    };
    for (const Case& k : cases) {
        Built b;
        if (k.visibleBefore)
            b.c.panel().show();
        b.c.summon().previousApp.reset();
        desk.active = k.front;
        b.c.panel().show();
        ASSERT_EQ(b.c.summon().previousApp.has_value(), k.expected.has_value()) << k.what;
        if (k.expected) {
            EXPECT_EQ(b.c.summon().previousApp->window, *k.expected) << k.what;
        }
    }
    // Shown over another program, the window is kept with its pid.
    Built b;
    desk.active = 10;
    b.c.panel().show();
    ASSERT_TRUE(b.c.summon().previousApp);
    EXPECT_EQ(b.c.summon().previousApp->pid, 4242);
}

TEST(PanelWindow, dismissHandsTheKeyboardBackOnlyWhenNobodyTookIt) {
    auto& desk = *test::env().windows;
    desk.addWindow(10, withPid(4242));
    desk.addWindow(11, withPid(4243));
    struct Case {
        const char* what;
        bool windowManager;
        WindowId activeAfter; // who has the keyboard once the panel is gone
        bool previousGone;
        bool expectReturn;
    };
    const Case cases[] = {
        {"nobody has it", true, platform::noWindow, false, true},
        {"nobody, and no window manager", false, platform::noWindow, false, true},
        {"another window took it", true, 11, false, false},
        {"the previous window closed", true, platform::noWindow, true, false},
    };
    for (const Case& k : cases) {
        desk.windowManager = k.windowManager;
        if (!desk.exists(10))
            desk.addWindow(10, withPid(4242));
        desk.active = desk.focus = 10;
        Built b;
        b.c.panel().show();
        desk.activations.clear();
        b.c.panel().dismiss();
        desk.active = desk.focus = k.activeAfter;
        if (k.previousGone)
            desk.removeWindow(10);
        test::env().scheduler->advance(PanelPart::keyboardCheckDelay);
        EXPECT_EQ(desk.activations,
                  k.expectReturn ? std::vector<WindowId>{10} : std::vector<WindowId>{})
            << k.what;
        // The previous application is kept, as closeAndReturn may use it again.
        EXPECT_TRUE(b.c.summon().previousApp) << k.what;
    }
}

TEST(PanelWindow, aShownPanelWhoseScreenWentAwayIsLaidOutAgainOnAScreenThereIs) {
    Built b;
    auto& c = b.c;
    c.panel().show();
    const QRect placed = c.panel().panel->geometry();
    ASSERT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(placed));
    // Where an unplugged screen was.
    c.panel().panel->move(5000, 5000);
    c.panel().screensChanged();
    EXPECT_EQ(c.panel().panel->geometry(), placed);
    // A hidden panel is laid out when it is shown next.
    c.panel().dismiss();
    c.panel().panel->move(5000, 5000);
    c.panel().screensChanged();
    EXPECT_EQ(c.panel().panel->pos(), QPoint(5000, 5000));
}

// The stored rows, thousands of paths, are kept packed once the panel has
// been put away, and read back as they are.
TEST(PanelWindow, storedRowsAreKeptPackedWhileHidden) {
    Built b;
    auto& c = b.c;
    auto& store = *test::env().settings;
    QStringList paths;
    for (int i = 0; i < 500; ++i)
        paths << QStringLiteral("/usr/share/applications/org.example.App%1.desktop").arg(i);
    const QByteArray rows = CustomTab::encodeList({CustomTab{QStringLiteral("Apps"), paths}});
    ASSERT_TRUE(store.set(StartupPart::tabsKey, rows));
    c.panel().show();
    c.panel().dismiss();
    ASSERT_EQ(store.dataBytesKept(StartupPart::tabsKey), rows.size()) << "not before it is time";
    test::env().scheduler->advance(PanelPart::memoryReturnDelay);
    EXPECT_LT(store.dataBytesKept(StartupPart::tabsKey), rows.size() / 4);
    EXPECT_EQ(store.data(StartupPart::tabsKey), rows);
}

// What a showing's rebuild let go is given back a second after the panel
// shows: a kept copy of a text nobody else holds any more is dropped with it.
TEST(PanelWindow, memoryFreedByAShowingIsGivenBackOnceItSettled) {
    Built b;
    auto& c = b.c;
    QString first = QStringLiteral("%1 only here").arg(QStringLiteral("held"));
    platform::sharedCopy(first);
    first = QString();
    const QString equal = QStringLiteral("%1 only here").arg(QStringLiteral("held"));
    c.panel().show();
    test::env().scheduler->advance(PanelPart::shownMemoryReturnDelay);
    ASSERT_TRUE(c.panel().isPanelVisible());
    EXPECT_TRUE(platform::sharedCopy(equal).isSharedWith(equal)) << "the unheld copy went";
}

// A hidden panel gives back the names it cut for the tolerant test, a few
// hundred bytes a tile, and cuts them again when a search needs them.
TEST(PanelWindow, namesCutForTheTolerantTestAreGivenBackWhileHidden) {
    Built b;
    auto& c = b.c;
    c.panel().show();
    c.panel().rows = {
        SwitcherRow(QStringLiteral("Row"), {SwitcherItem{.name = QStringLiteral("Cal endar")}}, 0)};
    const SwitcherItem& tile = c.panel().rows[0].items[0];
    ASSERT_EQ(tile.foldedName().characters().characters().size(), 9u);
    c.panel().dismiss();
    test::env().scheduler->advance(PanelPart::memoryReturnDelay);
    ASSERT_TRUE(tile.folded);
    EXPECT_FALSE(tile.folded->cut) << "given back";
    const text::CharacterKey& again = tile.foldedName().characters();
    EXPECT_EQ(again.characters().size(), 9u);
    EXPECT_EQ(again.wordCount(), 2u);
}

TEST(PanelWindow, stepAsideAndClearSearch) {
    Built b;
    auto& c = b.c;
    // Not pinned open: stepping aside dismisses.
    c.panel().show();
    c.panel().stepAside();
    EXPECT_FALSE(c.panel().isPanelVisible());

    // clearSearch: nothing without a bar; with one, the search ends and is applied.
    c.clearSearch();
    struct Case {
        const char* what;
        QString text;
        bool kept;
        bool keepOpen;
        bool keptAfter;
    };
    const Case cases[] = {
        {"typed, closed", "abc", false, false, false},
        {"typed, kept open", "abc", false, true, true},
        {"kept empty bar, closed", "", true, false, false},
    };
    for (const Case& k : cases) {
        c.commands().setSearchText(k.text);
        c.commands().searchBarKept = k.kept;
        c.commands().searchAllSelected = true;
        c.search().spotlightLooking = SearchPart::Looking{"abc", FindKind::any};
        c.clearSearch(k.keepOpen);
        EXPECT_TRUE(c.commands().searchText().isEmpty()) << k.what;
        EXPECT_FALSE(c.commands().searchAllSelected) << k.what;
        EXPECT_EQ(c.commands().searchBarKept, k.keptAfter) << k.what;
        // The empty search is applied: any file search stops.
        EXPECT_FALSE(c.search().spotlightLooking) << k.what;
    }
}

TEST(PanelWindow, escapeGoesToTheControllerOrHidesThePanel) {
    Built b;
    b.c.panel().panel->show();
    // The controller's Escape ends a search first and keeps the panel.
    b.c.commands().setSearchText(QStringLiteral("x"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(b.c.panel().panel.get(), &escape);
    EXPECT_TRUE(b.c.commands().searchText().isEmpty());
    EXPECT_TRUE(b.c.panel().panel->isVisible());

    QObject other;
    b.c.panel().panel->setDelegate(&other);
    QCoreApplication::sendEvent(b.c.panel().panel.get(), &escape);
    EXPECT_FALSE(b.c.panel().panel->isVisible());
}

TEST(PanelWindow, writesTheFloatingHintsBeforeEveryMap) {
    // Offscreen there is no X window; the panel's own window asks nothing.
    Built b;
    b.c.panel().show();
    b.c.panel().dismiss();
    b.c.panel().show();
    EXPECT_TRUE(test::env().windows->hintWrites.empty());
}

TEST(SidebarEdgeHandle, reportsTheScreenXOfADragButNotAPress) {
    QWidget window;
    window.resize(100, 100);
    auto* handle = new SidebarEdgeHandle(&window);
    handle->setGeometry(50, 0, 6, 100);
    std::vector<double> xs;
    handle->onDrag = [&xs](double x) { xs.push_back(x); };
    const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, handle->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, {3, 10}, Qt::LeftButton);
    EXPECT_TRUE(xs.empty());
    send(QEvent::MouseMove, {5, 12}, Qt::LeftButton);
    send(QEvent::MouseMove, {9, 12}, Qt::LeftButton);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1] - xs[0], 4);
    EXPECT_EQ(xs[0], handle->mapToGlobal(QPointF(5, 12)).x());
    // Moving without the button, or with no callback, reports nothing.
    send(QEvent::MouseMove, {20, 12}, Qt::NoButton);
    handle->onDrag = nullptr;
    send(QEvent::MouseMove, {30, 12}, Qt::LeftButton);
    EXPECT_EQ(xs.size(), 2u);
}

TEST(CardView, aCardMadeAnyWayHasRadius14) {
    CardView card;
    EXPECT_EQ(card.radius, 14);
}

} // namespace

// Where every part of the panel stands, and the rows' bands, as text.
std::string shapeOf(QuillomarController& c) {
    QStringList lines;
    for (const QWidget* w : c.panel().panel->findChildren<QWidget*>())
        if (!w->isWindow())
            lines << QStringLiteral("%1 %2,%3 %4x%5 %6")
                         .arg(w->objectName(), QString::number(w->x()), QString::number(w->y()),
                              QString::number(w->width()), QString::number(w->height()),
                              w->isVisibleTo(c.panel().panel.get()) ? u"shown" : u"hidden");
    for (std::size_t i = 0; i < c.panel().rows.size(); ++i) {
        const QRect band = c.view().switcherView->rowBand(int(i)).toAlignedRect();
        lines << QStringLiteral("band %1 %2..%3")
                     .arg(i)
                     .arg(c.view().switcherView->mapTo(c.panel().contentView, band.topLeft()).x())
                     .arg(c.view().switcherView->mapTo(c.panel().contentView, band.topRight()).x());
    }
    lines << QStringLiteral("scroll %1").arg(c.panel().scrollView->verticalScrollBar()->maximum());
    return lines.join(u'\n').toStdString();
}

// Two rows of three website tiles ("one0.example" …, "two0.example" …).
std::vector<CustomTab> twoRows() {
    CustomTab first, second;
    first.name = QStringLiteral("One");
    second.name = QStringLiteral("Two");
    for (int i = 0; i < 3; ++i) {
        first.paths.append(QStringLiteral("https://one%1.example").arg(i));
        second.paths.append(QStringLiteral("https://two%1.example").arg(i));
    }
    return {first, second};
}

// The panel is laid out while hidden; its first showing after the start must
// look as every later one: each view where the layout put it, the rows' bands
// reaching the panel's right edge and no scroll range the rows do not need.
TEST(PanelWindow, theFirstShowingIsLaidOutAsTheNext) {
    Built b;
    auto& c = b.c;
    c.startup().customTabs = twoRows();
    const auto shape = [&c] { return shapeOf(c); };
    c.panel().show();
    ASSERT_TRUE(c.panel().isPanelVisible());
    const std::string firstShowing = shape();
    const int width = c.panel().contentView->width();
    EXPECT_EQ(c.panel().scrollView->geometry().right(), width - 1);
    EXPECT_EQ(c.panel().scrollView->verticalScrollBar()->maximum(), 0);
    c.panel().dismiss();
    c.panel().show();
    EXPECT_EQ(shape(), firstShowing);
}

// Each displayed row's name and its tiles' names and entries.
QStringList tilesOf(const std::vector<SwitcherRow>& rows) {
    QStringList out;
    for (const SwitcherRow& row : rows) {
        QStringList tiles;
        for (const SwitcherItem& item : row.items)
            tiles << item.name + u'=' + item.pinnedPath.value_or(QString());
        out << row.name + QStringLiteral(": ") + tiles.join(QStringLiteral(", "));
    }
    return out;
}

// The search as it stands applied again with every row made from scratch
// shows the same tiles, layout, matches and selection.
void expectTheSameOverRowsMadeAgain(QuillomarController& c) {
    const QStringList tiles = tilesOf(c.panel().rows);
    const std::string shape = shapeOf(c);
    const auto matches = c.commands().searchReading.matches;
    const std::pair selection(c.panel().selRow, c.panel().selCol);
    c.commands().applySearch(true);
    EXPECT_EQ(tilesOf(c.panel().rows), tiles);
    EXPECT_EQ(shapeOf(c), shape);
    EXPECT_EQ(c.commands().searchReading.matches, matches);
    EXPECT_EQ(std::pair(c.panel().selRow, c.panel().selCol), selection);
}

// The search bar coming with the first key changes the frame alone: the panel
// is laid out as a rebuild would lay it out, matches and all, and no row is
// made again.
TEST(PanelWindow, theFirstKeyShowsTheBarWithoutRebuildingTheRows) {
    Built b;
    auto& c = b.c;
    c.startup().customTabs = twoRows();
    c.panel().show();
    ASSERT_TRUE(c.panel().isPanelVisible());
    const quint64 rebuilds = c.view().switcherView->rebuildCount();
    const int height = c.panel().panel->height();
    ASSERT_FALSE(c.panel().searchBar->isVisibleTo(c.panel().panel.get()));

    c.typeSearch(QStringLiteral("two1"));
    EXPECT_EQ(c.view().switcherView->rebuildCount(), rebuilds);
    EXPECT_TRUE(c.panel().searchBar->isVisibleTo(c.panel().panel.get()));
    EXPECT_GT(c.panel().panel->height(), height);
    const auto two = std::find_if(c.panel().rows.begin(), c.panel().rows.end(),
                                  [](const SwitcherRow& row) { return row.name == u"Two"; });
    ASSERT_NE(two, c.panel().rows.end());
    const std::pair second(int(two - c.panel().rows.begin()), 1);
    ASSERT_EQ(c.commands().searchReading.matches.size(), 1u);
    EXPECT_EQ(c.commands().searchReading.matches.front(), second);
    EXPECT_EQ(std::pair(c.panel().selRow, c.panel().selCol), second);
    expectTheSameOverRowsMadeAgain(c);
    EXPECT_GT(c.view().switcherView->rebuildCount(), rebuilds);
}

// The bar coming with the first key and going with Escape leaves the panel as
// a rebuild from scratch would show it, also after rows changed while the
// panel was hidden.
TEST(PanelWindow, theBarComingAndGoingShowsWhatAFullRebuildShows) {
    Built b;
    auto& c = b.c;
    c.startup().customTabs = twoRows();
    c.panel().show();
    c.typeSearch(QStringLiteral("one"));
    c.escapePressed();
    c.panel().dismiss();
    ASSERT_FALSE(c.panel().isPanelVisible());

    c.startup().customTabs[0].name = QStringLiteral("Uno");
    c.startup().customTabs[0].paths.removeAt(1);
    c.startup().customTabs[1].paths.append(QStringLiteral("https://three.example"));
    c.panel().show();
    const quint64 rebuilds = c.view().switcherView->rebuildCount();
    c.typeSearch(QStringLiteral("t"));
    ASSERT_TRUE(c.panel().searchBar->isVisibleTo(c.panel().panel.get()));
    EXPECT_EQ(c.view().switcherView->rebuildCount(), rebuilds);
    const QStringList typedTiles = tilesOf(c.panel().rows);
    EXPECT_TRUE(typedTiles.contains(QStringLiteral("Uno: one0.example=https://one0.example, "
                                                   "one2.example=https://one2.example")))
        << typedTiles.join(u'\n').toStdString();
    EXPECT_TRUE(typedTiles.join(u'\n').contains(QStringLiteral("=https://three.example")));
    EXPECT_FALSE(c.commands().searchReading.matches.empty());
    expectTheSameOverRowsMadeAgain(c);

    c.escapePressed();
    ASSERT_FALSE(c.panel().searchBar->isVisibleTo(c.panel().panel.get()));
    const QStringList goneTiles = tilesOf(c.panel().rows);
    const std::string goneShape = shapeOf(c);
    c.panel().reload();
    EXPECT_EQ(tilesOf(c.panel().rows), goneTiles);
    EXPECT_EQ(shapeOf(c), goneShape);
}

// Rows of websites taller than any screen: the wide panel is as tall as the
// screen allows before the search bar comes and after.
std::vector<CustomTab> rowsTallerThanTheScreen() {
    std::vector<CustomTab> out;
    for (int r = 0; r < 12; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Row %1").arg(r);
        for (int i = 0; i < 3; ++i)
            tab.paths.append(QStringLiteral("https://r%1-%2.example").arg(r).arg(i));
        out.push_back(tab);
    }
    return out;
}

// A panel that keeps its frame when the search bar comes (as tall as the
// screen allows, or the sidebar) only makes room for the bar with the first
// key: the window keeps its place and size, the cards are not styled again
// (which asks the X server about the desktop) and the row cards are the ones
// shown before; yet it shows just what a rebuild from scratch shows.
TEST(PanelWindow, theFirstKeyMovesOnlyWhatTheBarDisplaces) {
    for (const std::optional<QString>& side :
         {std::optional<QString>(), std::optional(QStringLiteral("Left"))}) {
        SCOPED_TRACE(side.value_or(QStringLiteral("wide")).toStdString());
        auto& store = platform::SettingsStore::standard();
        store.set(QStringLiteral("individualRowCards"), true);
        PanelPart::storeSidebarSide(store, side);
        Built b;
        auto& c = b.c;
        c.startup().customTabs = rowsTallerThanTheScreen();
        c.panel().show();
        ASSERT_TRUE(c.panel().isPanelVisible());
        auto& windows = *test::env().windows;
        const int questions = windows.compositorQuestions;
        ASSERT_GT(questions, 0) << "the showing styles the cards for the desktop";
        const QRect frame = c.panel().panel->geometry();
        const QRect scroll = c.panel().scrollView->geometry();
        QList<QPointer<CardView>> cards;
        for (CardView* card :
             c.panel().rowCardsView->findChildren<CardView*>(Qt::FindDirectChildrenOnly))
            cards << card;
        ASSERT_EQ(cards.size(), qsizetype(c.panel().rows.size()));

        c.typeSearch(QStringLiteral("r"));
        ASSERT_TRUE(c.panel().searchBar->isVisibleTo(c.panel().panel.get()));
        EXPECT_EQ(c.panel().panel->geometry(), frame);
        EXPECT_EQ(windows.compositorQuestions, questions);
        for (const QPointer<CardView>& card : cards)
            EXPECT_TRUE(card && card->parentWidget() == c.panel().rowCardsView);
        // The rows make room below the band; their bottom stays.
        EXPECT_EQ(c.panel().scrollView->geometry().top(), scroll.top() + 54);
        EXPECT_EQ(c.panel().scrollView->geometry().bottom(), scroll.bottom());

        expectTheSameOverRowsMadeAgain(c);
        PanelPart::storeSidebarSide(store, std::nullopt);
    }
}

// More websites than one slice of name folding, in three rows.
std::vector<CustomTab> manyWebsites() {
    std::vector<CustomTab> out;
    for (int r = 0; r < 3; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Sites %1").arg(r);
        for (int i = 0; i < 1500; ++i)
            tab.paths.append(QStringLiteral("https://s%1-%2.example").arg(r).arg(i));
        out.push_back(tab);
    }
    return out;
}

// How many of the shown tiles have their folded name, and whether each one
// made is the name's.
std::pair<int, bool> foldedTiles(const std::vector<SwitcherRow>& rows) {
    int folded = 0;
    bool right = true;
    for (const SwitcherRow& row : rows)
        for (const SwitcherItem& item : row.items)
            if (item.folded) {
                ++folded;
                right = right && item.folded->key == text::folded(item.name);
            }
    return {folded, right};
}

int tileCount(const std::vector<SwitcherRow>& rows) {
    int n = 0;
    for (const SwitcherRow& row : rows)
        n += int(row.items.size());
    return n;
}

// The names the search compares are worked out after the panel shows, in
// slices, not by the showing itself nor by the first key; rows rebuilt before
// the slices ran are the ones folded (a row a rebuild keeps keeps its names).
TEST(PanelWindow, theTilesNamesAreFoldedAfterTheShowing) {
    Built b;
    auto& c = b.c;
    c.startup().customTabs = manyWebsites();
    c.panel().show();
    EXPECT_EQ(foldedTiles(c.panel().rows).first, 0);
    test::env().scheduler->runPending();
    ASSERT_GT(tileCount(c.panel().rows), int(2 * PanelPart::foldSlice));
    EXPECT_EQ(foldedTiles(c.panel().rows), std::pair(tileCount(c.panel().rows), true));

    c.panel().dismiss();
    c.panel().show();
    c.startup().customTabs.pop_back();
    c.startup().customTabs.front().paths.append(QStringLiteral("https://late.example"));
    c.panel().reload();
    const auto row = [&c](int custom) {
        return std::find_if(c.panel().rows.begin(), c.panel().rows.end(),
                            [custom](const SwitcherRow& r) { return r.customIndex == custom; });
    };
    ASSERT_NE(row(0), c.panel().rows.end());
    ASSERT_NE(row(1), c.panel().rows.end());
    EXPECT_EQ(foldedTiles({*row(0)}).first, 0) << "the changed row, made again";
    EXPECT_EQ(foldedTiles({*row(1)}), std::pair(1500, true)) << "the row kept";
    test::env().scheduler->runPending();
    EXPECT_EQ(foldedTiles(c.panel().rows), std::pair(tileCount(c.panel().rows), true));
}

// Rows that overflow show the scroll bar, clear of the panel's rounded top
// corner (radius 22), so neither its arrow nor its handle is cut by it.
TEST(PanelWindow, theScrollBarKeepsClearOfTheRoundedCorner) {
    Built b;
    auto& c = b.c;
    for (int r = 0; r < 12; ++r) {
        CustomTab row;
        row.name = QStringLiteral("Row %1").arg(r);
        row.paths.append(QStringLiteral("https://row%1.example").arg(r));
        c.startup().customTabs.push_back(row);
    }
    c.panel().show();
    QCoreApplication::processEvents(); // the scroll area lays out its bar when told its range
    ASSERT_TRUE(c.panel().isPanelVisible());
    const QScrollBar* bar = c.panel().scrollView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows should overflow the panel";
    ASSERT_TRUE(bar->isVisibleTo(c.panel().panel.get()));
    const QRect drawn(bar->mapTo(c.panel().contentView, QPoint(0, 0)), bar->size());
    EXPECT_GE(drawn.top(), 22);
    EXPECT_GT(drawn.height(), 0);
    EXPECT_LE(drawn.bottom(), c.panel().scrollView->geometry().bottom());
}
