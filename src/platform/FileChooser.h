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

    // The installed services' chooser (see Services.h): the Qt open panel,
    // or a scripted one in tests.
    static FileChooser& shared();
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(FileChooser* chooser);
};

} // namespace platform
