#pragma once

#include "model/CustomTab.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "platform/RunningApplication.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "recent/RecentFiles.h"
#include "recent/RecentNeeds.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The controller's part for recent files and the frequently used row: its stored properties and
// operations. It reaches the rest only through its needs. Main thread.
class RecentPart {
public:
    RecentPart(RecentNeeds& needs, PanelShowing& panel, RowStore& rows,
               const platform::Services& services);
    ~RecentPart();

    static inline const QString frequentColorKey = QStringLiteral("frequentRowColor");
    static inline const QString showFrequentKey = QStringLiteral("showFrequentRow");
    static constexpr int frequentLimit = 12;
    static constexpr int recentRowLimit = 120;
    static constexpr double refreshInterval = 15.0;
    static constexpr double documentWatchInterval = 10.0;
    static constexpr double activationDelay = 1.5;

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

    // ---- Changing a row's options (RecentRowOptions.cpp); an index outside does nothing ----
    void hideRecentFile(const QString& path, int row);
    void clearRecentFiles(int row);
    void setRecentIconSize(const QString& size, int row);
    void setRecentOnlyApp(const std::optional<QString>& app, int row);
    void setRecentGrouped(bool grouped, int row);
    void setRecentRowAppsOnly(bool on, int row);

    // ---- The gathered documents (RecentPart.cpp) ----
    std::vector<RecentFiles::Entry> recentEntries;
    bool recentRefreshing = false;
    std::optional<double> recentRefreshedAt; // on the scheduler's clock; none: never

    // Gathers the recent documents off the main thread, at most once every
    // 15 s unless forced, and never two at once; returns at once.
    void refreshRecentFiles(bool force = false);
    // The application's recent files (at most 10), in the gathered order.
    std::optional<QStringList> recentFiles(const QString& app) const;
    // The tiles of a recent-files row.
    std::vector<SwitcherItem> recentItems(const CustomTab& tab);
    // An application's icon, kept for the process.
    std::optional<QIcon> appIcon(const std::optional<QString>& path);
    // Opens the document with the application and notes it in the log.
    void openRecent(const QString& path, const QString& app);

    // How the gather is run: by default on the program's workers (platform::workers()), its
    // result handed back on the main thread. Tests run it as they need.
    using Background = std::function<void(std::function<void()>)>;
    void setBackground(Background run) { m_background = std::move(run); }

    // ---- Front documents (FrontDocuments.cpp) ----
    // Looks at the front application after each activation and every 10 s,
    // and follows changes of the desktop's record of recent documents.
    void watchFrontDocuments();
    // The desktop's record changed: a showing panel with a recent-files row
    // gathers again at once; a hidden one gathers at its next show.
    void recentRecordChanged();
    // Looks at the front application once.
    void noteFrontDocument();
    QHash<qint64, QString> lastTitles;
    bool titleSearchRunning = false;
    platform::TimerHandle documentWatchTimer;

    // ---- Smart observers (FrontDocuments.cpp) ----
    std::optional<QString> frontAppPath;
    std::optional<QString> previousFrontAppPath;
    void appActivatedForSmart(const platform::RunningApplication& app);
    void appLaunchedForSmart(const platform::RunningApplication& app);
    // Kept for the smart features to come; records nothing.
    void recordSmartUse(const QString& path, const std::optional<QString>& context);

    // ---- The frequently used row and the smart switch (Frequent.cpp) ----
    static bool showsFrequentRow(const platform::Services& services);
    QStringList frequentPaths();
    void toggleFrequentRow();
    void forgetFrequent(const std::optional<QString>& path);
    void clearFrequent();
    void toggleSmartFeatures();

private:
    CustomTab* rowAt(int row);
    void gathered(std::vector<RecentFiles::Entry> entries);

    RecentNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    QHash<QString, QIcon> m_appIconCache;
    Background m_background;
    // Calls queued for later check it, so none outlives the part.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_recordChangedMidGather = false;
};
