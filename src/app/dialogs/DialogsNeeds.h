#pragma once

// What the shared dialogs need of the rest of the program.
class DialogsNeeds {
public:
    // A prompt stands alone: the panel goes first, and the program comes
    // forward so that the prompt takes the keyboard.
    virtual void putPanelAway() = 0;
    virtual void bringProgramForward() = 0;

protected:
    ~DialogsNeeds() = default;
};
