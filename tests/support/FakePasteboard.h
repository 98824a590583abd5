#pragma once

#include "platform/Beep.h"
#include "platform/Pasteboard.h"

namespace test {

// A pasteboard of plain text held in memory. A test's own is installed while
// it lives; the environment's (empty) goes in the record itself.
class FakePasteboard final : public platform::Pasteboard {
public:
    explicit FakePasteboard(bool install = true) : m_installs(install) {
        if (m_installs)
            platform::Pasteboard::setShared(this);
    }
    ~FakePasteboard() override {
        if (m_installs)
            platform::Pasteboard::setShared(nullptr);
    }
    FakePasteboard(const FakePasteboard&) = delete;
    FakePasteboard& operator=(const FakePasteboard&) = delete;

    std::optional<QString> plainText() const override { return text; }
    void setPlainText(const QString& t) override {
        text = t;
        ++writes;
    }

    std::optional<QString> text;
    int writes = 0;

private:
    bool m_installs;
};

// Counts the beeps while it lives.
struct BeepCounter {
    int count = 0;
    BeepCounter() {
        platform::setBeeper([this] { ++count; });
    }
    ~BeepCounter() { platform::setBeeper(nullptr); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    int take() { return std::exchange(count, 0); }
};

} // namespace test
