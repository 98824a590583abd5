#pragma once

#include "commands/TypedCommand.h"
#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"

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
    // Makes a tile the selection and opens it; a click on a tile. Filled by
    // the opening issue.
    void activate(int row, int col) {
        (void)row, (void)col;
        placeholders::reached("activate");
    }
    void clickTile(int row, int col, int clickCount) {
        (void)row, (void)col, (void)clickCount;
        placeholders::reached("clickTile");
    }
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
    // The hover preview while one is open.
    QPointer<QWidget> previewWindow;
    // Lists found paths in a window of their own, in their order.
    void showFoundList(const QString& title, const QStringList& paths) {
        (void)title, (void)paths;
        placeholders::reached("showFoundList");
    }
};
