#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "search/FileNameIndex.h"
#include "search/PlaceWords.h"
#include "search/SearchFilter.h"
#include "search/SearchNeeds.h"
#include "search/SearchToken.h"
#include "search/SpotlightResults.h"
#include "searchtext/TypedCommand.h"

#include <QDeadlineTimer>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PreviewerWindow;
namespace platform {
class Catalogue;
}

// The settings and the world a candidate search reads, taken on the main
// thread: the worker threads ask no service of their own.
struct CandidateSources {
    bool withoutSpotlight = false;
    bool hideSystem = true;
    // The own file-name index, once made; a search still running keeps it.
    std::shared_ptr<FileNameIndex> index;
    // The mounted drives, which any thread may ask; never empty for a search.
    platform::Drives* drives = nullptr;
    // A copy of the part's places: the folders, drive roots and path rules
    // the search reads.
    platform::Places places{};
    // The moment and calendar the typed dates are read with.
    FilterClock clock{};
    // The installed applications as the catalogue had them; none: none.
    std::shared_ptr<const platform::Catalogue> apps;
};

// The controller's part for file search: its stored properties and operations.
// It reaches the rest only through its needs. Main thread.
class SearchPart {
public:
    SearchPart(SearchNeeds& needs, PanelShowing& panel, RowStore& rows,
               const platform::Services& services)
        : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services) {}
    ~SearchPart();
    SearchPart(const SearchPart&) = delete;
    SearchPart& operator=(const SearchPart&) = delete;
    using SpotlightResults = ::SpotlightResults;
    std::optional<SpotlightResults> spotlightResults;
    // How many found tiles the found row shows; set by fitting the row.
    int foundShown = 30;

    // What a typed file search asks for beyond its name words.
    using SearchFilter = ::SearchFilter;

    // ---- Reading a file search (the typed words) ---------------------------

    // Reads the search text as a file search: a trailing place clause, a date
    // clause, a leading kind word, and the name words left, with the user's
    // clock and the part's places and drives. Main thread.
    SearchFilter searchFilter(const QString& text) const;
    // The same with the given moment, time zone and locale, and the places
    // and drives a place clause may name. Any thread.
    static SearchFilter searchFilter(const QString& text, const FilterClock& clock,
                                     const platform::Places& places, platform::Drives& drives);

    // ---- Which found items are worth showing, and in which order -----------

    // The candidates a user sees, at most 300, best first. `words` are the
    // lower-cased search words; `hideSystem` is `hidesSystemFiles()` read on
    // the main thread, the system's items being those `places` name;
    // `drives` are ranked with them. Any thread.
    static QStringList rankFound(const platform::Places& places, platform::Drives& drives,
                                 const QStringList& candidates, const QStringList& words,
                                 FindKind kind, bool hideSystem);
    static constexpr qsizetype foundLimit = 300;
    // The setting "hideSystemFilesInSearch"; true unless a false flag is
    // stored. Main thread.
    static inline const QString hideSystemKey = QStringLiteral("hideSystemFilesInSearch");
    static bool hidesSystemFiles(const platform::Services& services);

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

    // ---- The look-up while typing (LookUp.cpp) -------------------------------

    // A target being looked up, waiting or searching.
    struct Looking {
        QString target;
        FindKind kind = FindKind::any;
        bool operator==(const Looking&) const = default;
    };
    // The pending delay before a search starts.
    platform::TimerHandle spotlightTimer;
    // Set when the delay starts, cleared by the final list or a stop.
    std::optional<Looking> spotlightLooking;
    // Raised by every start and stop; a list applies only while its
    // search's generation is still this one.
    qint64 spotlightGeneration = 0;
    // Return came before the results: the first path opens when they arrive.
    bool openWhenFound = false;
    std::shared_ptr<SearchToken> spotlightToken;
    // Interim results are on show; the final list has not arrived.
    bool spotlightStillSearching = false;
    // What the look-up last wrote into the status line while the text asks
    // for it; cleared by a stop. The search pass shows it over the count.
    std::optional<QString> lookUpStatus;

    // The search behind a look-up: nothing when it could not run. Any
    // thread. Tests put a fake in.
    using SpotlightSearch = std::function<std::optional<QStringList>(
        const QString& target, FindKind kind, std::shared_ptr<SearchToken> token,
        std::function<void(const QStringList&)> partial)>;
    SpotlightSearch spotlightSearch;
    // Where a search runs: the program's workers. Tests run it in place.
    std::function<void(std::function<void()>)> runSearchWork;

    // Starts, or keeps, the delayed look-up of a typed name among the files.
    void lookUpWithSpotlight(const QString& name, FindKind kind);
    // Starts the search now; the delay calls it.
    void runSpotlight(const QString& target, FindKind kind);
    // An interim list; applied at most once per `partialInterval`, the latest wins.
    void showPartialFound(const QString& target, FindKind kind, const QStringList& paths);
    // The final list; nothing when the search failed.
    void finishSpotlight(const QString& target, FindKind kind,
                         const std::optional<QStringList>& paths);
    // Writes the status line from `spotlightResults`.
    void showSpotlightResults();
    // Stops any look-up; keeps `spotlightResults`.
    void stopSpotlight();
    static constexpr double typingDelay = 0.3;
    static constexpr double returnDelay = 0.01;
    static constexpr double partialInterval = 0.1;
    // Whether the path's file name (or stem, or a drive's name) is exactly
    // the typed name.
    static bool isExactName(const platform::Services& services, const QString& path,
                            const QString& name);

    // ---- Show All and the found-list window (FoundList.cpp) -----------------

    // The Show All tile's picture, drawn anew for each call.
    static QIcon showAllIcon();
    // Lists found paths in a window of their own, in their order, in place
    // of any list open.
    void showFoundList(const QString& title, const QStringList& paths);

    // ---- Tile clicks, the hover preview and the previewer ------------------

    // Makes tile (row, col) the selection and opens it (TileClicks.cpp).
    void activate(int row, int col);
    // A click on a tile: the hover preview goes, then the tile opens. The
    // click count is taken and not used.
    void clickTile(int row, int col, int clickCount);

    // The kinds of file a hover preview shows.
    enum class PreviewKind : quint8 { image, video, audio };
    // The pending delay before a hover preview opens.
    platform::TimerHandle hoverTimer;
    static constexpr double hoverDelay = 0.35;
    // The path of the file whose preview is open (or being read).
    std::optional<QString> previewPath;
    // The hover preview while one is open.
    QPointer<QWidget> previewWindow;
    // The setting "previewMediaOnHover"; false while nothing is stored.
    static inline const QString mediaPreviewKey = QStringLiteral("previewMediaOnHover");
    static bool previewsMedia(const platform::Services& services);
    // The menu's switch of video and sound previews.
    void toggleMediaPreview();
    // Arms the preview of tile (row, col), or closes what is open.
    void scheduleHoverPreview(int row, int col);
    // The kind of preview the file's name asks for; the file is not read.
    static std::optional<PreviewKind> previewKind(const platform::Services& services,
                                                  const QString& path);
    // Reads the picture off the main thread and shows it above the tile
    // while the tile stays selected.
    void showPreview(const QString& path, int row, int col);
    // Closes the hover preview and cancels a pending one.
    void closePreview();
    // `size` scaled to fit a `side` square, enlarged only when `allowGrow`;
    // halves rounded away from zero. A size without area gives the square.
    static QSize fitted(QSizeF size, double side, bool allowGrow);
    // Where a preview window of `size` stands: 8 above the tile's icon and
    // centred on it, kept 8 inside the left, right and top edges of
    // `visible` (all in screen coordinates, y downwards).
    static QRect previewFrame(const QRect& tile, QSize size, const QRect& visible);
    // The largest picture a preview decodes.
    static constexpr qint64 previewMaxPixels = 100'000'000;

    // ---- The previewer (Previewer.cpp) --------------------------------------

    // The previewer was opened here and has not ended.
    bool quickLookOpen = false;
    // Checks every 0.2 s whether the previewer is still on screen.
    platform::TimerHandle quickLookWatch;
    // The previewer's window while it exists.
    QPointer<PreviewerWindow> quickLookWindow;
    // The file the previewer shows: the selected tile's; nothing for none.
    std::optional<QString> quickLookPath() const;
    // Space without search text and Ctrl+Y: the previewer of the selected tile.
    void toggleQuickLook();
    void closeQuickLook();
    // Tidies up after the previewer closed, whoever closed it, and gives the
    // keyboard back to the panel.
    void quickLookEnded();
    // The previewer shows the selected tile again.
    void reloadQuickLook();
    // A key pressed in the previewer; true when it was handled here.
    bool quickLookKey(int key);

    // The setting "searchWithoutSpotlight": the program's own file-name index
    // serves file searches. Without a locator on this machine it always does,
    // whatever is stored. Main thread.
    static inline const QString catalogSearchKey = QStringLiteral("searchWithoutSpotlight");
    static bool searchesWithoutSpotlight(const platform::Services& services);

    // ---- Where a file search looks (CandidateSearch.cpp) --------------------

    using CandidateSources = ::CandidateSources;
    CandidateSources candidateSources() const;
    // The own file-name index, made on first use with the part's drives.
    FileNameIndex& fileIndex();
    // Looks at the locator in the background; where it knows no files (no
    // database yet), the own index serves, started at once. Main thread.
    void lookAtLocator();
    // Starts the own index where the locator knows no files and it is not
    // running. Main thread.
    void keepOwnIndexServing();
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
                                      const CandidateSources& sources, bool* failed = nullptr);
    // The same without the filter; nothing when the search could not run.
    static std::optional<QStringList> spotlightCandidates(
        const QString& text, FindKind kind, const std::shared_ptr<SearchToken>& token,
        const std::function<void(const QStringList&)>& partial, const CandidateSources& sources);
    // The paths each of several typed names asks for, filtered and best
    // first, in one look: every source is asked for all the names within one
    // budget, and a walk (the catalog's, the drives') is made once for all
    // of them. A cancelled token ends it early. Blocks: a worker thread only.
    static std::vector<QStringList> spotlightPathsForEach(const QStringList& targets, FindKind kind,
                                                          const std::shared_ptr<SearchToken>& token,
                                                          const CandidateSources& sources);
    // One name looked for: its search words and kind.
    struct Wanted {
        QStringList words;
        FindKind kind = FindKind::any;
    };
    // The catalogue's offered applications whose file name, shown name,
    // generic name or keywords hold every word. Any thread.
    static QStringList systemApps(const platform::Catalogue& apps, const QStringList& words,
                                  FindKind kind);
    // The catalog search of one volume for names holding `word`, by the
    // path rules of `places`; nothing when it failed before finding anything.
    // May pass `limit` by a batch.
    static std::optional<QStringList> catalogSearch(const platform::Places& places,
                                                    const QString& volume, const QString& word,
                                                    const std::shared_ptr<SearchToken>& token,
                                                    qsizetype limit);
    // The same for names holding any of `words`, within `until`.
    static std::optional<QStringList> catalogSearch(const platform::Places& places,
                                                    const QString& volume, const QStringList& words,
                                                    const std::shared_ptr<SearchToken>& token,
                                                    qsizetype limit, const QDeadlineTimer& until);
    // The catalog search of every volume at once for each wanted name, its
    // list begun with its `starts` (its applications); one walk for all the
    // names. Interim lists go to `progress` when one name is wanted.
    static std::vector<QStringList> catalogCandidates(
        const platform::Places& places, platform::Drives& drives, const std::vector<Wanted>& wanted,
        const std::vector<QStringList>& starts, const std::shared_ptr<SearchToken>& token,
        const std::function<void(const QStringList&)>& progress, const QDeadlineTimer& until);
    // A breadth-first walk of the local external drives (those under the
    // volume roots of `places`) by name, within 6 s and about 500 paths; what
    // is found is not entered.
    static QStringList searchExternalDrives(const platform::Places& places,
                                            platform::Drives& drives, const QStringList& words,
                                            FindKind kind,
                                            const std::shared_ptr<SearchToken>& token);
    // The same walk for several names at once, each with its own list.
    static std::vector<QStringList> searchExternalDrives(const platform::Places& places,
                                                         platform::Drives& drives,
                                                         const std::vector<Wanted>& wanted,
                                                         const std::shared_ptr<SearchToken>& token);

private:
    SearchNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    void applyPartialFound();
    void openPreviewWindow(const QImage& image, const QString& title, int row, int col);
    mutable std::optional<FoundReading> m_foundReading;
    // The interim list waiting for its turn, and when one was last applied.
    std::optional<SpotlightResults> m_pendingPartial;
    platform::TimerHandle m_partialTimer;
    // Raised by every close of the hover preview: a picture read for an
    // older one is dropped.
    quint64 m_previewGeneration = 0;
    double m_lastPartialAt = -1e9;
    // Shared with the searches running on other threads.
    std::shared_ptr<FileNameIndex> m_fileIndex;
};
