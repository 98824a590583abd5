#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"
#include "commands/TypedCommand.h"
#include "search/FileNameIndex.h"
#include "search/PlaceWords.h"
#include "search/SearchFilter.h"
#include "search/SearchToken.h"

#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The settings a candidate search reads, taken on the main thread.
struct CandidateSources {
    bool withoutSpotlight = false;
    bool hideSystem = true;
};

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
    // serves file searches. Without a locator on this machine it always does,
    // whatever is stored. Main thread.
    static inline const QString catalogSearchKey = QStringLiteral("searchWithoutSpotlight");
    static bool searchesWithoutSpotlight();

    // ---- Where a file search looks (CandidateSearch.cpp) --------------------

    using CandidateSources = ::CandidateSources;
    static CandidateSources candidateSources();
    // The words of a search text: lower case, split at plain spaces, without
    // backslashes, double quotes and asterisks.
    static QStringList searchWords(const QString& text);
    // The desktop search's query for the words (kept for the record of
    // what is asked; the locator takes the words themselves).
    static QString spotlightQuery(const QStringList& words, FindKind kind);
    // The paths a typed find or open asks for, filtered by the text's search
    // filter, best first. Blocks: a worker thread only. `partial` gets whole
    // interim lists on that thread (catalog route only). A cancelled token
    // answers nothing. `failed` tells that no source could be asked.
    static QStringList spotlightPaths(const QString& target, FindKind kind,
                                      std::shared_ptr<SearchToken> token,
                                      std::function<void(const QStringList&)> partial,
                                      const CandidateSources& sources = {}, bool* failed = nullptr);
    // The same without the filter; nothing when the search could not run.
    static std::optional<QStringList> spotlightCandidates(
        const QString& text, FindKind kind, const std::shared_ptr<SearchToken>& token,
        const std::function<void(const QStringList&)>& partial, const CandidateSources& sources);
    // The applications whose shown name, generic name, keywords or file name
    // hold every word. Any thread.
    static QStringList systemApps(const QStringList& words, FindKind kind);
    // The catalog search of one volume for names holding `word`; nothing
    // when it failed before finding anything. May pass `limit` by a batch.
    static std::optional<QStringList> catalogSearch(const QString& volume, const QString& word,
                                                    const std::shared_ptr<SearchToken>& token,
                                                    qsizetype limit);
    // The catalog search of every volume at once, with the applications first.
    static QStringList catalogCandidates(const QStringList& words, FindKind kind,
                                         const std::shared_ptr<SearchToken>& token,
                                         const std::function<void(const QStringList&)>& progress);
    // A breadth-first walk of the local external drives by name, within 6 s
    // and about 500 paths.
    static QStringList searchExternalDrives(const QStringList& words, FindKind kind,
                                            const std::shared_ptr<SearchToken>& token);

private:
    mutable std::optional<FoundReading> m_foundReading;
};
