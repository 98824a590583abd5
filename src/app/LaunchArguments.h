#pragma once

#include "platform/SingleInstance.h"

#include <QString>
#include <QStringList>

// What the program was started with, once Qt has taken its own options:
// files to open (handed to the running copy when one runs), or one of
// --toggle, --show and --hide for the running copy's panel, or --help.
struct LaunchArguments {
    using Kind = platform::SingleInstance::Kind;
    // What this launch asks of a running copy: its files, or the panel. A
    // start with neither files nor option toggles the panel, as a double
    // tap would.
    Kind request = Kind::Toggle;
    // The request was named by an option (so a first copy acts on it too).
    bool named = false;
    QStringList paths; // absolute, in their order
    bool help = false;
    QString error; // an argument the program does not take; empty when none

    // Reads `arguments` (without the program's name); relative file names
    // are taken from `workingFolder`.
    static LaunchArguments read(const QStringList& arguments, const QString& workingFolder);
    // Whether the raw command line asks for help (read before anything else
    // is set up; "--" ends the options).
    static bool asksForHelp(int argc, const char* const* argv);
    // The text --help prints.
    static QString usage();
};
