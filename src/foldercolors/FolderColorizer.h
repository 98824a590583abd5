#pragma once

#include "foldercolors/FolderColorPaletteView.h"
#include "foldercolors/FolderIconRendering.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class DriveState;

// The folder-colour service: the "Folder Colors" palette window, tinted
// folder icons that the file managers show, and the folders' colours kept
// and followed while their contents come and go. The folders are chosen in
// the open panel (no file manager tells its selection). Main thread; the
// controller owns one, built with its services record.
class FolderColorizer : public QObject {
    Q_OBJECT
public:
    using Swatch = FolderColorPaletteView::Swatch;
    using Section = FolderColorPaletteView::Section;

    explicit FolderColorizer(const platform::Services& services);
    ~FolderColorizer() override;

    static constexpr int pixelSize = folderIcons::pixelSize;
    static constexpr double resetPause = 0.3;
    static const QString storeKey; // "coloredFolders"

    // ---- The palette and what a pick does ----
    static const QList<Section>& sections();
    void showColorPicker();
    void picked(const Swatch& swatch);
    // The folders the user chooses: local folders, no drive's top, each once,
    // in the panel's order; nothing when the panel was cancelled.
    std::optional<QStringList> selectedFinderFolders(const QString& message);
    void apply(const QColor& color, const QString& label);
    void resetSelectedFolders();
    void showMoreColors();
    void colorChosen(const QColor& color);
    void reportNothingSelected();
    void showNothingSelected();
    // The picture file a folder gets for whether it has contents: nothing
    // removes its icon, an empty path is a picture that could not be made.
    using IconFor = std::function<std::optional<QString>(bool hasContents)>;
    // Sets or removes the folders' icons; the folders whose icon could not be
    // set or removed.
    QStringList save(const QStringList& folders, const IconFor& icon);
    void finish(const QString& label, const QStringList& folders, const QStringList& failed,
                bool resetting = false);
    static QString names(const QStringList& folders);
    void report(const QString& text);

    // ---- Rendering ----
    static QImage folderIcon(const QColor& color, bool withSheet);
    static const folderIcons::Base& base();
    static const std::optional<folderIcons::SheetArea>& sheetArea();
    static folderIcons::RGB hsbToRGB(double h, double s, double v) {
        return folderIcons::hsbToRGB(h, s, v);
    }
    // The rendered icon as a PNG in the program's data folder, written once
    // a run; an empty path when it could not be made or shows nothing.
    QString iconFile(const QColor& color, bool withSheet);

    // ---- The store and the watching ----
    void remember(const QString& folder, const QColor& color);
    void forget(const QString& folder);
    static bool hasContents(const QString& folder);
    void resetThenSet(const QString& path, const std::optional<QString>& iconFile);
    void startWatching();
    void watchFolder(const QString& path);
    void checkFolder(const QString& path);
    void stopWatching(const QString& path);
    // The timer's round: every stored folder checked once, the store
    // written once.
    void checkAll();

    // What tests look at.
    QWidget* palette() const { return m_palette; }
    FolderColorPaletteView* paletteView() const { return m_paletteView; }
    int saveCount(const QString& path) const { return m_saveCount.value(path); }
    bool isWatching(const QString& path) const { return m_watched.contains(path); }
    int renders() const { return m_renders; }

private:
    // One folder's check against a store read once; true when it changed.
    bool checkEntry(const QString& path, QVariantMap& store, DriveState& drives);

    const platform::Services& m_services;
    QHash<QString, int> m_saveCount;
    platform::TimerHandle m_watchTimer;
    QFileSystemWatcher* m_watcher = nullptr;
    QSet<QString> m_watched;
    QPointer<QWidget> m_palette;
    QPointer<FolderColorPaletteView> m_paletteView;
    std::optional<QColor> m_customColor; // the colour picker's latest, applied when it closes
    QSet<QString> m_writtenIcons;        // picture files written this run
    int m_renders = 0;

    // Whether a folder has contents, as its last look found them: a folder's
    // time changes whenever an item comes or goes, so while its time and size
    // stay, so do its contents, and the check looks at it once, not twice.
    struct SeenFolder {
        qint64 modifiedMs = 0;
        qint64 size = 0;
        bool hasContents = false;
    };
    QHash<QString, SeenFolder> m_seen;
    bool contentsNow(const QString& path, qint64 modifiedMs, qint64 size);
};
