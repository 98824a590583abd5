#pragma once

#include "platform/LanguageModel.h"

#include <memory>
#include <vector>

namespace test {

// A model that answers when the test says so. Every call is kept with what
// it sent; a cancelled call never answers.
class FakeLanguageModel final : public platform::LanguageModel {
public:
    struct Call {
        Chat chat;
        Done done;
        bool cancelled = false;
    };

    // No server named, as in a fresh home.
    Availability state = Availability::notEnabled;
    int refreshed = 0;
    std::vector<std::shared_ptr<Call>> calls;

    Availability availability() override { return state; }
    void refresh() override { ++refreshed; }
    Cancel send(const Chat& chat, Done done) override {
        auto call = std::make_shared<Call>(Call{chat, std::move(done)});
        calls.push_back(call);
        // The caller keeps the cancel in what `done` holds (its task): a
        // strong hold here would make a cycle that outlives the model.
        return [weak = std::weak_ptr<Call>(call)] {
            if (const auto call = weak.lock())
                call->cancelled = true;
        };
    }

    // Answers call `index` (the last by default); false when it was
    // cancelled or has answered already.
    bool answer(std::optional<QString> text, int index = -1) {
        const auto& call = calls.at(size_t(index < 0 ? int(calls.size()) + index : index));
        if (call->cancelled || !call->done)
            return false;
        Done done = std::move(call->done);
        call->done = nullptr;
        done(std::move(text));
        return true;
    }
};

} // namespace test
