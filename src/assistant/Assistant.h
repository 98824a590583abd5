#pragma once

#include "assistant/AssistantNeeds.h"
#include "assistant/AssistantState.h"
#include "platform/Services.h"

#include <QString>

// The assistant's requests: a typed text becomes an answer, a plan of panel
// actions carried out after its checks, or a writing task shown in the
// result window. Main thread; every model call answers later and is dropped
// when its task was cancelled or the owner is gone.
class Assistant {
public:
    Assistant(AssistantNeeds& needs, AssistantState& state, const platform::Services& services)
        : m_needs(needs), m_state(state), m_services(services) {}

    // Sends the typed text to the model.
    void askAI(const QString& text);
    // Opens the writer window with a text (empty for none).
    void openWriter(const QString& text);
    // The settings menu's writer item: opens it once the menu has closed.
    void writerChosen();
    // Turns the assistant on or off.
    static void toggleAI(platform::SettingsStore& store);

    // The setting that turns the assistant off; on when it holds no Bool.
    static inline const QString aiKey = QStringLiteral("quillomarAI");
    // How long a completion note stays.
    static constexpr double doneNoteSeconds = 5.0;

    // The message for a model that cannot be used; empty when it can.
    QString unavailableMessage() const;

    // Checks a plan from the model and acts on it (public for tests).
    void handleAIPlan(AIPlan plan, const QString& original);

private:
    void actOn(const AIPlan& plan);
    void showDoneNote(const QString& note);
    void answerQuestion(const QString& question);
    void write(const AIPlan& plan, const QString& original);
    // A new task in `aiTask`, whose call `start` begins.
    AssistantState::AITask startTask();

    AssistantNeeds& m_needs;
    AssistantState& m_state;
    const platform::Services& m_services;
};
