#pragma once

#include "platform/KeyTap.h"

#include <vector>

namespace test {

// A tap that installs when told to and records what is asked of it; tests
// send key and button events through its handlers.
class FakeKeyTap final : public platform::KeyTap {
public:
    InstallResult answer = InstallResult::installed;
    GrabResult grabAnswer = GrabResult::grabbed;
    int installs = 0;
    std::vector<std::optional<platform::KeyCombination>> combinations;
    std::vector<double> holds;
    std::vector<quintptr> releases;

    InstallResult install() override {
        ++installs;
        m_installed = answer == InstallResult::installed;
        return answer;
    }
    bool isInstalled() const override { return m_installed; }
    GrabResult setCombination(std::optional<platform::KeyCombination> combination) override {
        combinations.push_back(combination);
        return combination ? grabAnswer : GrabResult::none;
    }
    void holdKeyboard(double maxSeconds) override {
        holds.push_back(maxSeconds);
        m_holding = true;
        m_taken = false;
    }
    void releaseKeyboard(quintptr window) override {
        if (!m_holding)
            return;
        releases.push_back(window);
        m_holding = false;
        m_taken = false;
    }
    bool isHoldingKeyboard() const override { return m_holding && !m_taken; }
    // Whether the keyboard is taken by the tap itself and kept by nobody.
    bool takenByItself() const { return m_holding && m_taken; }
    // The double taps the tap was told to foresee, each time.
    std::vector<platform::DoubleTaps> foreseen;
    void foreseeDoubleTaps(const platform::DoubleTaps& taps) override { foreseen.push_back(taps); }
    // The modifiers the tap saw held; nothing: as a tap not installed.
    std::optional<platform::EventFlags> heldFlags;
    std::optional<platform::EventFlags>
    heldModifierFlags(std::optional<platform::KeyStamp>) override {
        return heldFlags;
    }

    // Pointer watching: whether it is on, how often it was switched, and
    // where the pointer is (X pixels of the root); nothing = no display.
    bool pointerWatched = false;
    int pointerWatchChanges = 0;
    bool pointerWatchable = true;
    std::optional<QPoint> pointerAt = QPoint(0, 0);
    mutable int pointerReads = 0;
    bool watchPointer(bool on) override {
        if (on != pointerWatched)
            ++pointerWatchChanges;
        pointerWatched = on;
        return on && pointerWatchable;
    }
    std::optional<QPoint> pointerLocation() const override {
        ++pointerReads;
        return pointerAt;
    }
    // Sends a mouse event as the tap reports it, with the pointer moved to
    // `at` first; drags carry no position, as the tap's do.
    void pointer(platform::TapPointerEvent::Kind kind, QPoint at, double time = 0) {
        pointerAt = at;
        if (!pointerWatched || !onPointer)
            return;
        platform::TapPointerEvent event{kind, time, at};
        if (kind == platform::TapPointerEvent::Kind::leftDragged)
            event.rootPosition.reset();
        onPointer(event);
    }

    void key(const platform::TapKeyEvent& event) {
        if (onKey)
            onKey(event);
    }
    // A press at which the tap took the keyboard by itself, as it does at a
    // double tap it foresees.
    void keyTakingKeyboard(platform::TapKeyEvent event) {
        event.keyboardTaken = true;
        m_holding = true;
        m_taken = true;
        key(event);
    }
    void lose() {
        m_installed = false;
        if (onLost)
            onLost();
    }

private:
    bool m_installed = false;
    bool m_holding = false;
    bool m_taken = false;
};

} // namespace test
