#pragma once

#include "platform/Scheduler.h"
#include "searchtext/AIPlan.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The assistant's state, which the search field reads and writes too.
struct AssistantState {
    // A request to the model. Cancelling ends its call, whose result is then
    // dropped; a cancelled task stays cancelled.
    class AITask {
    public:
        void cancel() const {
            if (m_state->cancelled)
                return;
            m_state->cancelled = true;
            if (auto end = std::exchange(m_state->end, nullptr))
                end();
        }
        bool isCancelled() const { return m_state->cancelled; }
        // What ends the task's call; a task already cancelled ends it at once.
        void setEnd(std::function<void()> end) const {
            if (m_state->cancelled) {
                if (end)
                    end();
                return;
            }
            m_state->end = std::move(end);
        }

    private:
        struct State {
            bool cancelled = false;
            std::function<void()> end;
        };
        std::shared_ptr<State> m_state = std::make_shared<State>();
    };

    // The search text reads as a request for the assistant.
    bool aiWanted = false;
    // A request is being worked on; Return waits.
    bool aiThinking = false;
    // The plan waiting for Return.
    std::optional<AIPlan> aiPending;
    // The running request, kept after it is cancelled.
    std::optional<AITask> aiTask;
    // What the assistant did last, shown in the footer for a few seconds.
    std::optional<QString> doneNote;
    // The note's removal.
    platform::TimerHandle doneNoteClear;
};
