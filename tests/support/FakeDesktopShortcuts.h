#pragma once

#include "platform/DesktopShortcuts.h"

#include <QStringList>
#include <vector>

namespace test {

// The desktop's shortcuts and tray as a test scripts them: every bind is
// recorded and answered with `answer` on the spot, unless `holding`, when the
// test answers the last one itself (`answerLast`); a tray is found unless
// `tray` is false.
class FakeDesktopShortcuts final : public platform::DesktopShortcuts {
public:
    struct Bind {
        std::vector<platform::KeyCombination> candidates;
        QStringList command;
        QString description;
    };
    std::vector<Bind> binds;
    int unbinds = 0;
    int trayQuestions = 0;
    bool tray = true;
    bool holding = false;
    // Binds the first candidate through GNOME unless the test says otherwise.
    std::optional<Binding> answer;

    void bind(const std::vector<platform::KeyCombination>& candidates, const QStringList& command,
              const QString& description, std::function<void(const Binding&)> done) override {
        binds.push_back({candidates, command, description});
        m_pending = std::move(done);
        if (!holding)
            answerLast(answer ? *answer : boundFirst());
    }
    void answerLast(const Binding& binding) {
        if (auto done = std::exchange(m_pending, nullptr))
            done(binding);
    }
    Binding boundFirst() const {
        Binding b;
        b.route = Route::gnome;
        b.state = Binding::State::bound;
        if (!binds.empty() && !binds.back().candidates.empty())
            b.keys = binds.back().candidates.front();
        return b;
    }
    void unbind() override { ++unbinds; }
    void findTray(std::function<void(bool)> done) override {
        ++trayQuestions;
        done(tray);
    }

private:
    std::function<void(const Binding&)> m_pending;
};

} // namespace test
