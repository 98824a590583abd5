#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// What an open panel asks for. Texts are English; the chooser translates them.
struct FileChoice {
    QString prompt;      // the confirming button
    QString message;     // shown above the list
    QString startFolder; // where it opens
    bool files = true;
    bool folders = true;
    bool multiple = true;
};

// The modal open panel. Tests install a scripted one.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen absolute paths in the panel's order, or nothing when cancelled.
    virtual std::optional<QStringList> choose(const FileChoice& choice) = 0;

    // The installed chooser: main installs the Qt open panel, tests a
    // scripted one. Asking before one is installed is a fault.
    static FileChooser& shared();
    // Installs `chooser`; nullptr removes it.
    static void setShared(FileChooser* chooser);
};

} // namespace platform
