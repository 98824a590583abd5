#pragma once

#include "base/Placeholders.h"
#include "model/CustomTab.h"
#include "model/SwitcherRow.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the recent-files part needs of the rest of the program.
class RecentNeeds {
public:
    // The tile a row shows for a path.
    virtual SwitcherItem tileForPath(const QString& path) = 0;
    // The stored rows, in their order.
    virtual const std::vector<CustomTab>& storedRows() const = 0;

protected:
    ~RecentNeeds() = default;
};

// The controller's part for recent files and the frequently used row: its stored properties and
// operations. It reaches the rest only through its needs.
class RecentPart {
public:
    explicit RecentPart(RecentNeeds& needs) : m_needs(needs) {}

    static inline const QString frequentColorKey = QStringLiteral("frequentRowColor");

    // The tile of a path, marked running when it is an application whose
    // cleaned path is in `running`.
    SwitcherItem pathItem(const QString& path, const QSet<QString>& running);

    // ---- A recent-files row's options, read from its stored row (RecentRowOptions.cpp) ----
    // Each takes a stored row index; an index outside the row list reads as unset.

    // The application whose files the row is limited to; none for every one.
    std::optional<QString> recentOnlyApp(int row) const;
    // Whether the row shows only files of applications in the user's rows.
    bool isRecentRowAppsOnly(int row) const;
    // The row's file icon size word, "Medium" when unset.
    QString recentIconSize(int row) const;
    // Whether the row groups its files by application (the default).
    bool isRecentGrouped(int row) const;
    // An application's display name, without its extension.
    static QString appName(const QString& path);

    // ---- Filled by a later issue (recent files, frequently used) -----------

    // The application's recent files (at most 10), in the gathered order;
    // none while nothing gathers them, so that no menu claims there are none.
    std::optional<QStringList> recentFiles(const QString& app) const {
        (void)app;
        return std::nullopt;
    }
    std::vector<SwitcherItem> recentItems(const CustomTab&) { return {}; }
    static bool showsFrequentRow() { return false; }
    QStringList frequentPaths() { return {}; }
    // Follows the documents the front application has open.
    void watchFrontDocuments() { placeholders::reached("watchFrontDocuments"); }
    void refreshRecentFiles(bool force) {
        (void)force;
        placeholders::reached("refreshRecentFiles");
    }

private:
    RecentNeeds& m_needs;
};
