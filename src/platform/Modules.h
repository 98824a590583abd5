#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The fillings that need large libraries seldom used (speech, PDF pages,
// media playback) are shared modules of ours, loaded on their first use, so
// that starting the program does not load those libraries. Each module gives
// one C entry point that makes its filling.
//
// They sit beside the executable in a build folder, and under lib/quillomar
// of an installed or packaged copy (~/.local/bin/quillomar and
// ~/.local/lib/quillomar/modules); installing carries them along.
namespace platform::modules {

inline constexpr char besideFolder[] = "quillomar-modules";
inline constexpr char installedFolder[] = "../lib/quillomar/modules";
// Where an install puts them, inside the installed lib/quillomar.
inline constexpr char installedName[] = "modules";

// The folders searched for the modules of the program at `executable`, in order.
inline QStringList foldersOf(const QString& executable) {
    const QString dir = QFileInfo(executable).absolutePath();
    return {QDir::cleanPath(dir + u'/' + QLatin1String(besideFolder)),
            QDir::cleanPath(dir + u'/' + QLatin1String(installedFolder))};
}

// The first of those folders that holds a module; empty when none does.
inline QString foundFolder(const QString& executable) {
    for (const QString& folder : foldersOf(executable))
        if (!QDir(folder).entryList({QStringLiteral("quillomar-*.so")}, QDir::Files).isEmpty())
            return folder;
    return {};
}

// The folders searched, in order: those of the running executable.
QStringList folders();
// Searches `folders` instead (empty: the default again). For tests.
void setFolders(const QStringList& folders);

// The entry point `symbol` of the module `name` (file "quillomar-<name>.so"),
// loaded once and kept for the program's life. Null when it cannot be loaded
// or lacks the entry, which is logged once. Any thread.
QFunctionPointer entry(const QString& name, const char* symbol);

} // namespace platform::modules
