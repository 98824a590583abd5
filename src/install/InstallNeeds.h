#pragma once

#include <QString>
#include <functional>

class QObject;

// What the installation, update and help part needs of the rest of the program.
class InstallNeeds {
public:
    // What the part's timers and queued calls hold: once it is gone, they do
    // nothing.
    virtual QObject* owner() = 0;
    // The program's name and version as the user sees them.
    virtual QString appName() const = 0;
    virtual QString versionText() const = 0;

    // A window of the program waits for an answer: nothing else is offered.
    virtual bool modalWindowOpen() const = 0;
    // Saves a backup of the rows and settings as they are now, before the
    // program is replaced, off the main thread; `then` follows on the main
    // thread once it is on disk (or could not be made).
    virtual void saveBackupNow(std::function<void()> then) = 0;
    // Voice commands are switched on: the setup asks for the microphone.
    virtual bool voiceInUse() const = 0;
    // Asks the speech service for recognition and the microphone, as turning
    // Voice Commands on does, without an alert.
    virtual void askForVoice() = 0;

protected:
    ~InstallNeeds() = default;
};
