#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// Reading SuperTab 5's stored rows and settings into rows of this program.
// Only reads; the controller asks the user and applies.
namespace supertab {

inline const QString stateName = QStringLiteral("com.spritec.supertab.state");
inline const QString settingsName = QStringLiteral("com.spritec.supertab.settings");

// Files larger than this are not SuperTab's.
constexpr qint64 maxFileBytes = 32 * 1024 * 1024;
// A file over any of these is refused whole.
constexpr int maxRows = 1000;
constexpr int maxItemsPerRow = 5000;
constexpr int maxTextLength = 4096;

// What one import found.
struct Import {
    std::vector<CustomTab> rows;
    int importedItems = 0;
    int skippedItems = 0;
    std::optional<int> runningPosition;
    std::optional<QString> runningColor;
    QStringList unmatchedRows;
    // The new main hotkey's identifier, when SuperTab's activation has one here.
    std::optional<QString> hotkey;
    // SuperTab used Command-Tab, which has no counterpart.
    bool commandTab = false;
};

// A number setting: the value when it is a number, else 0.
double number(const QVariant& value);
// A row's colour, "#RRGGBB" or "Black", from its own channels or the settings'.
QString importedColor(const QVariantMap& row, const QVariantMap& settings);

// Reads the state file's and settings file's parsed contents. Nothing when the
// state is not SuperTab's (no list of dictionaries under its rows key) or is
// over the limits. `dockEntries` gives the Dock's current entries, asked only
// when a Dock row is met; `isSeparator` tells its separators.
std::optional<Import> read(const QVariant& state, const QVariant& settings,
                           const std::function<QStringList()>& dockEntries,
                           const std::function<bool(const QString&)>& isSeparator,
                           const std::function<QString()>& newPairID);

// Both files as read from disk (any thread), each through the capped
// property-list reader: nothing when the state file cannot be read; a
// missing or unreadable settings file counts as empty.
struct Files {
    QVariant state;
    QVariant settings;
};
std::optional<Files> readRawFiles(const QString& statePath);

// Both files from disk, read as `read` reads them.
std::optional<Import> readFiles(const QString& statePath,
                                const std::function<QStringList()>& dockEntries,
                                const std::function<bool(const QString&)>& isSeparator,
                                const std::function<QString()>& newPairID);

} // namespace supertab
