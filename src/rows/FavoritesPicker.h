#pragma once

#include "platform/Services.h"
#include "rows/Favorites.h"

#include <QDialog>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

// The folder list of the favourites picker: an item view (itself a scroll
// area) that scrolls by the fast scroll view's rule, so a touchpad moves it
// three times as far as the gesture.
class FavoritesFolderList final : public QListView {
public:
    using QListView::QListView;
    double speed = 3.0;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The modal window in which the user ticks browsers, sees the folders of
// their favourites bars and ticks folders. One picker serves one use.
class FavoritesPicker {
public:
    using Folder = FavoritesReading::FavoritesFolder;
    using Browser = FavoritesReading::BrowserSource;

    static inline const QString browsersKey = QStringLiteral("favoritesBrowsers");
    static inline const QString frameName = QStringLiteral("QuillomarFavoritesPicker2");

    // Remembers its browsers and frame in the caller's record's store.
    FavoritesPicker(const platform::Services& services, std::vector<Browser> browsers,
                    const QString& rowName);
    ~FavoritesPicker();
    FavoritesPicker(const FavoritesPicker&) = delete;
    FavoritesPicker& operator=(const FavoritesPicker&) = delete;

    // Shows the picker modally; the ticked folders in the order shown, or
    // nothing when cancelled.
    std::optional<std::vector<Folder>> run();

    // Tests answer in place of the user: 1 is Add, 0 Cancel.
    using Script = std::function<int(FavoritesPicker&)>;
    static void setScript(Script script);

    // ---- The window's actions and state (also for tests) -------------------
    void browserToggled();
    void folderToggled(int row, bool ticked);
    void selectAllClicked();
    QDialog* window() const { return m_window; }
    const std::vector<QCheckBox*>& browserBoxes() const { return m_browserBoxes; }
    const std::vector<std::pair<QString, Folder>>& shown() const { return m_shown; }
    const QSet<QString>& picked() const { return m_picked; }
    QString folderTitle(int row) const;
    QLabel* placeholder() const { return m_placeholder; }
    QWidget* safariNote() const { return m_safariNote; }
    QPushButton* selectAll() const { return m_selectAll; }
    QPushButton* addButton() const { return m_addButton; }
    // How many times each browser's favourites were read.
    int readsOf(const QString& bundleID) const { return m_reads.value(bundleID); }
    // Browsers' favourites are read off the main thread, each shown when
    // its reading ends. Whether any is still being read, and a wait (the
    // main loop turning meanwhile) until none is.
    bool reading() const { return !m_reading.isEmpty(); }
    void waitForReads();

private:
    void build(const QString& rowName);
    void refreshFolders();
    void updateButtons();
    void reloadTable();
    void startReading(const Browser& browser);

    const platform::Services& m_services;
    QDialog* m_window = nullptr;
    std::vector<Browser> m_browsers;
    std::vector<QCheckBox*> m_browserBoxes;
    QHash<QString, std::optional<std::vector<Folder>>> m_cache;
    QHash<QString, int> m_reads;
    QSet<QString> m_reading;
    // Held while the picker lives: a reading that ends later finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<std::pair<QString, Folder>> m_shown;
    QSet<QString> m_picked;
    FavoritesFolderList* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_safariNote = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_addButton = nullptr;
    bool m_filling = false;
};
