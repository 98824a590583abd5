/*
 * Looks up a C function in a shared library and remembers the outcome, good or bad, by module and
 * symbol. entry() tries both caches, then walks the folders until one holds the file. One lock
 * covers the caches, the chosen folders and the load itself, so threads that ask at the same time
 * wait for one another.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

namespace platform::modules {

namespace {
Q_LOGGING_CATEGORY(moduleLog, "quillomar.modules", QtInfoMsg)

QMutex lock;
QStringList chosenFolders;
// A module's entry points once looked up, and the modules that failed.
QHash<QString, QFunctionPointer> entries;
QSet<QString> failed;

QString fileName(const QString& name) {
    return QStringLiteral("quillomar-%1.so").arg(name);
}

QStringList defaultFolders() {
    // The page-drawing child asks before any application object exists.
    const QString program = QCoreApplication::instance()
                                ? QCoreApplication::applicationFilePath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return program.isEmpty() ? QStringList() : foldersOf(program);
}

// The caller holds `lock`, which is not recursive: calling folders() from entry() instead would
// deadlock.
QStringList foldersLocked() {
    return chosenFolders.isEmpty() ? defaultFolders() : chosenFolders;
}
} // namespace

QStringList folders() {
    const QMutexLocker locker(&lock);
    return foldersLocked();
}

void setFolders(const QStringList& folders) {
    const QMutexLocker locker(&lock);
    chosenFolders = folders;
    // Both outcomes came from the old folders, so a module that failed there gets a new try in
    // these.
    entries.clear();
    failed.clear();
}

QFunctionPointer entry(const QString& name, const char* symbol) {
    const QMutexLocker locker(&lock);
    const QString key = name + u':' + QLatin1String(symbol);
    if (const auto found = entries.constFind(key); found != entries.cend())
        return *found;
    if (failed.contains(key))
        return nullptr;
    QStringList tried;
    QString error;
    for (const QString& folder : foldersLocked()) {
        const QString path = folder + u'/' + fileName(name);
        tried << path;
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: what it made lives as long as the program.
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            error = library.errorString();
            // A file that is present but fails to load ends the search; only a missing file moves
            // on to the next folder.
            break;
        }
        if (QFunctionPointer function = library.resolve(symbol)) {
            entries.insert(key, function);
            return function;
        }
        error = library.errorString();
        break;
    }
    if (error.isEmpty())
        error = QStringLiteral("not found in %1").arg(tried.join(QStringLiteral(", ")));
    qCWarning(moduleLog).noquote()
        << "The module" << fileName(name)
        << "could not be loaded, so what it does is unavailable:" << error;
    // Remembered so that the next call for this key returns null without touching the disk or
    // logging again.
    failed.insert(key);
    return nullptr;
}

} // namespace platform::modules
