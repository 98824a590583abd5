#pragma once

#include "platform/FileChooser.h"

#include <vector>

namespace test {

// The fixture's open panel: records what was asked and is always cancelled.
// Tests that choose something install a scripted chooser of their own.
class CancellingChooser final : public platform::FileChooser {
public:
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        asked.push_back(choice);
        return std::nullopt;
    }
    std::vector<platform::FileChoice> asked;
};

} // namespace test
