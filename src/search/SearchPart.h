#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"
#include "commands/TypedCommand.h"
#include "search/PlaceWords.h"
#include "search/SearchFilter.h"

#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

// The controller's part for file search: its stored properties and operations.
class SearchPart : public ControllerPart<SearchPart> {
public:
    // The last file-search answer of a typed find command.
    struct SpotlightResults {
        QString target;
        FindKind kind = FindKind::any;
        QStringList paths;
        bool failed = false;
    };
    std::optional<SpotlightResults> spotlightResults;
    // How many found tiles the found row shows; set by fitting the row.
    int foundShown = 30;

    // What a typed file search asks for beyond its name words.
    using SearchFilter = ::SearchFilter;

    // ---- Reading a file search (the typed words) ---------------------------

    // Reads the search text as a file search: a trailing place clause, a date
    // clause, a leading kind word, and the name words left. Any thread.
    static SearchFilter searchFilter(const QString& text);
    // The same with the given moment, time zone and locale.
    static SearchFilter searchFilter(const QString& text, const FilterClock& clock);
    // The kinds of file the words name, in the order they are tried.
    static const std::vector<KindRow>& kindWords();
    // The trailing place clause of a text, resolved; nothing when none resolves.
    static std::optional<PlaceClause> placeClause(const QString& text);
    // The start-up disk, a drive, a well-known folder or a folder found by
    // name in the usual places, for a place phrase.
    static std::optional<QString> placePath(const QString& phrase);
    // The mounted drives, "/" first, in the order the system lists them.
    // Reads only the mount table and the drives' labels, never a drive.
    static std::vector<Drive> mountedDrives();

    // ---- Which found items are worth showing, and in which order -----------

    // The coarse test for every raw hit: no hidden items, no insides of
    // packages, no folders of the system. On the path text alone.
    static bool isUsefulSpotlightResult(const QString& path);
    // The finer test applied when system files are hidden. On the path text alone.
    static bool isSystemItem(const QString& path);
    // The candidates a user sees, at most 300, best first. `words` are the
    // lower-cased search words; `hideSystem` is `hidesSystemFiles()` read on
    // the main thread. Any thread.
    static QStringList rankFound(const QStringList& candidates, const QStringList& words,
                                 FindKind kind, bool hideSystem);
    static constexpr qsizetype foundLimit = 300;
    // The setting "hideSystemFilesInSearch"; true unless a false flag is
    // stored. Main thread.
    static inline const QString hideSystemKey = QStringLiteral("hideSystemFilesInSearch");
    static bool hidesSystemFiles();

    // What the kept look-up answer reads as, made once per answer: the filter
    // parsed from its target and its paths whose name is exactly the name
    // asked for. The found row, its fitting and tile matching read it at every
    // rebuild and paint. Main thread.
    struct FoundReading {
        QString target{};
        QStringList paths{};
        quint64 rootsGeneration = 0;
        SearchFilter filter{};
        QStringList exact{};
        // The first `shownCount` exact paths, as a set, made when first asked.
        int shownCount = -1;
        QSet<QString> shown{};
    };
    const FoundReading& foundReading(const SpotlightResults& result) const;
    // The first `count` exact paths of the answer, as a set.
    const QSet<QString>& foundShownSet(const SpotlightResults& result, int count) const;

    // ---- Filled by a later issue (file search) -----------------------------

    // Whether the item's name matches the query exactly.
    static bool isExactName(const QString&, const QString&) { return false; }
    static QIcon showAllIcon() { return {}; }
    // Makes tile (row, col) the selection and opens it (TileClicks.cpp).
    void activate(int row, int col);
    // A click on a tile: the hover preview goes, then the tile opens. The
    // click count is taken and not used.
    void clickTile(int row, int col, int clickCount);
    // Closes the hover preview.
    void closePreview() { placeholders::reached("closePreview"); }
    void stopSpotlight() { placeholders::reached("stopSpotlight"); }
    // Starts, or keeps, the delayed look-up of a typed name among the files.
    void lookUpWithSpotlight(const QString& name, FindKind kind) {
        (void)name;
        (void)kind;
        placeholders::reached("lookUpWithSpotlight");
    }
    void closeQuickLook() { placeholders::reached("closeQuickLook"); }
    // Space without search text and Ctrl+Y: the preview of the selected tile.
    void toggleQuickLook() { placeholders::reached("toggleQuickLook"); }
    // The hover preview while one is open.
    QPointer<QWidget> previewWindow;
    // Lists found paths in a window of their own, in their order.
    void showFoundList(const QString& title, const QStringList& paths) {
        (void)title, (void)paths;
        placeholders::reached("showFoundList");
    }

    // The setting "searchWithoutSpotlight": the program's own file-name index
    // serves file searches.
    static inline const QString catalogSearchKey = QStringLiteral("searchWithoutSpotlight");
    static bool searchesWithoutSpotlight();

private:
    mutable std::optional<FoundReading> m_foundReading;
};

// The program's own index of file names; filled by the file-search issue.
class FileNameIndex {
public:
    static FileNameIndex& shared() {
        static FileNameIndex index;
        return index;
    }
    // Builds the index in the background and keeps it current.
    void start() { placeholders::reached("FileNameIndex.start"); }
};
