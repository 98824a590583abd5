#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line of a desktop entry's Exec key, split into the program and
// its arguments the way freedesktop.org's desktop-entry format lays it out, with no
// shell involved. The value is taken after the key file's own escapes (\s, \n,
// \t, \r, \\) have been undone.
struct ExecContext {
    QString icon;      // %i gives "--icon" and this, when it is not empty
    QString name;      // %c: the entry's name in the user's language
    QString entryPath; // %k: where the entry lies
    QString document;  // one local file to open; empty for a plain launch
};

// The program first, then its arguments. %f %F give the document's path and
// %u %U its file address; without a document they give nothing, and a
// document the line has no code for comes last. Nothing when the line does not split
// cleanly: a quote left open, a field code inside quotes, an unknown or lone
// "%", %F %U or %i inside a word, or no program left at all.
std::optional<QStringList> splitExec(const QString& exec, const ExecContext& context);
