#pragma once

#include "model/PanelShowing.h"
#include "platform/Services.h"
#include "summon/SummonNeeds.h"
#include "summon/SummonPart.h"
#include "support/FakePointerWorld.h"

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// The panel a summoning part is given, without a controller: it never
// comes up, and the alerts are only recorded.
struct FakeSummonNeeds final : SummonNeeds, PanelShowing {
    QObject context;
    QStringList alerts; // "title: text"
    std::optional<QString> side;
    bool showing = false, focused = false, heldOpen = false, searchBar = false;
    bool comesUp = false; // showing the panel puts it on screen
    int shown = 0, putAway = 0, lowered = 0, returned = 0, workspacesShown = 0, searchBarsKept = 0;
    std::vector<bool> menusFilled; // each fill's `fromMenuBar`

    QObject* owner() override { return &context; }
    QString appName() const override { return QStringLiteral("Quillomar"); }
    void bringProgramForward() override { ADD_FAILURE() << "the part brings the program forward"; }
    void stepPanelAside() override { ADD_FAILURE() << "the part steps the panel aside"; }
    bool panelShowing() const override { return showing; }
    bool panelHasFocus() const override { return focused; }
    quintptr panelWindowId() const override { return 77; }
    bool panelHeldOpen() const override { return heldOpen; }
    void showPanel() override {
        ++shown;
        showing = showing || comesUp;
    }
    void putPanelAway() override {
        ++putAway;
        showing = false;
    }
    void lowerPanel() override { ++lowered; }
    bool returnToPreviousApp() override {
        ++returned;
        return false;
    }
    std::optional<QString> storedSidebarSide() const override { return side; }
    void storeSidebarSide(const std::optional<QString>& s) override { side = s; }
    QString lastSidebarSide() const override { return QStringLiteral("left"); }
    void showLayoutWorkspace() override { ++workspacesShown; }
    bool searchBarShown() const override { return searchBar; }
    void keepSearchBarShown() override { ++searchBarsKept; }
    void fillSettingsMenu(QMenu*, bool fromMenuBar) override { menusFilled.push_back(fromMenuBar); }
    void alertLater(const QString& title, const QString& text) override {
        alerts << title + QStringLiteral(": ") + text;
    }
};

// A summoning part on fake needs and the test's services.
struct SummonOnFakes {
    FakeSummonNeeds needs;
    SummonPart part{needs, needs, platform::services::current()};
    // Gives the part a made-up desktop for its click rules, which it keeps.
    FakePointerWorld& giveWorld() {
        auto made = std::make_unique<FakePointerWorld>();
        FakePointerWorld& world = *made;
        part.pointerWorld = std::move(made);
        return world;
    }
};

// A desktop for the click rules (points, origin bottom-left, one 1440 × 900
// screen with a 25-point strip along its top):
//   the desktop behind everything (pid 600),
//   a panel along the top over the strip (pid 800, layer 1),
//   an ordinary application's window (pid 500): P x 100–500, y 500–800,
//   Calculator, on the built-in stay-open list (pid 700): P x 600–900, y 500–800.
// The two windows in the middle are windows 50 and 70.
namespace clickDesktop {
inline const QPointF inApp(200, 600);
inline const QPointF inCalculator(700, 600);
inline const QPointF onDesktop(1000, 200);
inline const QPointF inStrip(50, 890);

inline void fill(FakePointerWorld& w) {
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
} // namespace clickDesktop

} // namespace test
