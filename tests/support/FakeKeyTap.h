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
    }
    void releaseKeyboard(quintptr window) override {
        if (!m_holding)
            return;
        releases.push_back(window);
        m_holding = false;
    }
    bool isHoldingKeyboard() const override { return m_holding; }

    void key(const platform::TapKeyEvent& event) {
        if (onKey)
            onKey(event);
    }
    void lose() {
        m_installed = false;
        if (onLost)
            onLost();
    }

private:
    bool m_installed = false;
    bool m_holding = false;
};

} // namespace test
