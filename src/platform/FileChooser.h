#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct Services;

// What an open panel asks for. Texts are English; the chooser translates them.
struct FileChoice {
    QString title;       // the window's title; empty: the message
    QString prompt;      // the confirming button
    QString message;     // shown above the list
    QString startFolder; // where it opens
    bool files = true;
    bool folders = true;
    bool multiple = true;
    bool showHidden = false; // list hidden files and folders too
};

// What a save panel asks for. Texts are English; the chooser translates them.
struct SaveChoice {
    QString title;
    QString message;
    QString proposedName; // shown as it is (a name, not a text to translate)
    QString startFolder;
};

// The modal open and save panels. Tests install a scripted one.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen absolute paths in the panel's order, or nothing when cancelled.
    virtual std::optional<QStringList> choose(const FileChoice& choice) = 0;
    // The absolute path to save to, or nothing when cancelled. A chooser
    // without a save panel cancels.
    virtual std::optional<QString> chooseSaveFile(const SaveChoice& choice) {
        (void)choice;
        return std::nullopt;
    }

    // The installed services' chooser (see Services.h): the Qt open panel,
    // or a scripted one in tests.
    static FileChooser& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static FileChooser& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(FileChooser* chooser);
};

} // namespace platform
