#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"
#include "commands/AIPlan.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// The controller's part for the assistant: its stored properties and operations.
class AssistantPart : public ControllerPart<AssistantPart> {
public:
    // What the assistant did last, shown in the footer for a few seconds.
    std::optional<QString> doneNote;

    // A running request; cancelling only raises its flag, the request stops
    // at its next look.
    struct AITask {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        void cancel() const { cancelled->store(true); }
        bool isCancelled() const { return cancelled->load(); }
    };

    // The plan waiting for Return.
    std::optional<AIPlan> aiPending;
    // A request is being worked on.
    bool aiThinking = false;
    // The search text reads as a request for the assistant.
    bool aiWanted = false;
    // The running request, kept after it is cancelled.
    std::optional<AITask> aiTask;

    // ---- Filled by the assistant issue ---------------------------------------

    // The question that asks the user to confirm a plan ("Hide the Work
    // row?"); nothing until the assistant builds it.
    QString aiQuestion(const AIPlan& plan) const {
        (void)plan;
        placeholders::reached("aiQuestion");
        return {};
    }
    // Hands a long pasted text to the writer window.
    void openWriter(const QString& text) {
        (void)text;
        placeholders::reached("openWriter");
    }
};
