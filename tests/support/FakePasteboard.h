#pragma once

#include "platform/Beep.h"
#include "platform/Pasteboard.h"

namespace test {

// A pasteboard of plain text held in memory, installed while it lives.
class FakePasteboard final : public platform::Pasteboard {
public:
    FakePasteboard() { platform::Pasteboard::setShared(this); }
    ~FakePasteboard() override { platform::Pasteboard::setShared(nullptr); }
    FakePasteboard(const FakePasteboard&) = delete;
    FakePasteboard& operator=(const FakePasteboard&) = delete;

    std::optional<QString> plainText() const override { return text; }
    void setPlainText(const QString& t) override {
        text = t;
        ++writes;
    }

    std::optional<QString> text;
    int writes = 0;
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
