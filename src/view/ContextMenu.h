#pragma once

#include "model/SwitcherRow.h"
#include "model/TileRef.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <vector>

// One entry of the rows view's right-click menu, before any widget exists.
struct ContextMenuEntry {
    enum class Kind { item, separator, submenu, iconSize };
    Kind kind = Kind::item;
    QString title{};      // English, shown through L; a name when `named`
    bool named = false;   // a file, application or row name: shown as it is
    QString action{};     // the action's name in the action table; empty for none
    QVariant value{};     // what the action reads when the item is chosen
    bool enabled = true;  //
    bool checked = false; // shown with a check mark
    QString symbol{};     // a system symbol name
    QString iconPath{};   // a file or application whose icon is shown at 16 x 16
    QString toolTip{};    //
    std::vector<ContextMenuEntry> children{};

    static ContextMenuEntry separator() { return {.kind = Kind::separator}; }
    static ContextMenuEntry submenu(QString title, QString symbol,
                                    std::vector<ContextMenuEntry> children) {
        return {.kind = Kind::submenu,
                .title = std::move(title),
                .symbol = std::move(symbol),
                .children = std::move(children)};
    }
};

// What the menu asks of the controller. Every answer defaults to "nothing",
// which leaves the item out; `built` tells which actions run an operation
// that exists (the others are shown disabled).
class ContextMenuQueries {
public:
    virtual ~ContextMenuQueries() = default;

    virtual bool built(const QString& action) const = 0;
    virtual std::optional<QUrl> finderURL(const SwitcherItem&) const { return std::nullopt; }
    virtual bool isAppBundle(const QString&) const { return false; }
    // The application's recent files; none while they cannot be known.
    virtual std::optional<QStringList> recentFiles(const QString&) const { return std::nullopt; }
    struct HiddenApp {
        QString id;
        QString name;
        QString iconPath{}; // where its icon is found; empty for none
    };
    virtual std::vector<HiddenApp> hiddenRunningApps() const { return {}; }
    virtual bool hasIconSizeItem() const { return false; }
    struct Spacing {
        QString name;
        double points;
    };
    virtual std::vector<Spacing> spacingChoices() const { return {}; }
    virtual double spacingSetting() const { return 0; }
    // Recent-files rows, by stored row index.
    virtual std::optional<QString> recentOnlyApp(int) const { return std::nullopt; }
    virtual bool isRecentRowAppsOnly(int) const { return false; }
    virtual QString recentIconSize(int) const { return QStringLiteral("Medium"); }
    virtual bool isRecentGrouped(int) const { return false; }
    virtual QString appName(const QString& path) const { return path; }
    // Lines and workspaces.
    virtual bool lineHasRunningApps(int) const { return false; }
    struct Workspace {
        QString id;
        QString name;
    };
    virtual std::vector<Workspace> otherWorkspaces() const { return {}; }
    // Entries and drives.
    virtual bool isEjectable(const QString&) const { return false; }
    virtual bool isDrive(const QString&) const { return false; }
    // The row's drive icon size word.
    virtual QString driveIconSize(int) const { return QStringLiteral("Medium"); }
    virtual bool isWebLinkEntry(const QString&) const { return false; }
    virtual bool isGroupEntry(const QString&) const { return false; }
    // A launch group's member paths; none when the entry does not decode.
    virtual std::optional<QStringList> groupMembers(const QString&) const { return std::nullopt; }
    virtual QString shortName(const QString& path) const { return path; }
};

// The words of the drive and recent-file size submenus, in their order.
inline const QStringList sizeWords{QStringLiteral("Small"), QStringLiteral("Medium"),
                                   QStringLiteral("Large")};

// The right-click menu for a click on displayed rows `rows`: `hit` is the
// tile under the pointer (its column may be the add tile's), `rowAt` the row
// under it. `queries` is none when the controller is gone.
std::vector<ContextMenuEntry> buildContextMenu(const std::vector<SwitcherRow>& rows,
                                               std::optional<TileRef> hit, std::optional<int> rowAt,
                                               const ContextMenuQueries* queries);

// The "Drive Icon Size" submenu of displayed row `row`, when it qualifies.
void addDriveSizeMenu(std::vector<ContextMenuEntry>& menu, const std::vector<SwitcherRow>& rows,
                      int row, const ContextMenuQueries* queries);

// A title as a menu shows it: translated unless it is a name, line breaks as
// blanks, cut in the middle when wider than `maxWidth` in `metrics`, and "&"
// shown as itself, never as a mnemonic.
QString shownTitle(const ContextMenuEntry& entry, const QFontMetrics& metrics, int maxWidth);

// The model as text, one entry a line, submenus indented: what tests compare.
QString describeMenu(const std::vector<ContextMenuEntry>& menu, int depth = 0);
