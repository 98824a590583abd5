#pragma once

class QuillomarController;

// The controller's part for the assistant: its stored properties and operations.
class AssistantPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
