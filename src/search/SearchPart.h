#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"
#include "commands/TypedCommand.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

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
    struct SearchFilter {
        QString core;
        bool active = false;
        bool isActive() const { return active; }
    };

    // ---- Filled by a later issue (file search) -----------------------------

    // Reads the search text as a file search; asks for nothing beyond it yet.
    static SearchFilter searchFilter(const QString&) { return {}; }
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
