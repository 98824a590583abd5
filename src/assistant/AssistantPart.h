#pragma once

#include "assistant/AssistantNeeds.h"
#include "assistant/AssistantState.h"
#include "model/PanelShowing.h"
#include "platform/Services.h"
#include "searchtext/AIPlan.h"

#include <QObject>
#include <QString>
#include <memory>

class Assistant;
class QMenu;

// The controller's part for the assistant: its state (AssistantState, which
// the search field reads and writes too) and the operations that reach it.
// It reaches the rest only through its needs, which it may not use while it
// is being built. Main thread.
class AssistantPart : public AssistantState {
public:
    AssistantPart(AssistantNeeds& needs, PanelShowing& panel, const platform::Services& services);
    ~AssistantPart();
    AssistantPart(const AssistantPart&) = delete;
    AssistantPart& operator=(const AssistantPart&) = delete;

    // Sends the typed text to the assistant (Return).
    void askAI(const QString& text);
    // Hands a text (empty for none) to the writer window.
    void openWriter(const QString& text);
    // The settings menu's items.
    void writerChosen();
    void toggleAI();
    // Asks for the model server's address.
    void localModelServerChosen();
    // Adds "Quillomar AI", "Quillomar AI Writer…" and "Local Model Server…"
    // to the smart-features menu.
    void addAssistantItems(QMenu& menu);

    // The request logic; tests drive it on fakes.
    Assistant& assistant();

private:
    AssistantNeeds& m_needs;
    PanelShowing& m_panel;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    std::unique_ptr<Assistant> m_assistant;
    // Calls queued by the menu are dropped once the part is gone.
    QObject m_context;
};
