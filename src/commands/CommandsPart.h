#pragma once

#include "commands/TypedCommand.h"
#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

struct SwitcherItem;

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart : public ControllerPart<CommandsPart> {
public:
    // Selects the next (+1) or previous (-1) search match, wrapping; the
    // search fills it in.
    void moveBetweenMatches(int step) { (void)step; }

    // ---- Until the search field lands, each answers "nothing" ----------------
    void applySearch(bool layoutChanged) {
        Q_UNUSED(layoutChanged);
        placeholders::reached("applySearch");
    }

    using FindKind = ::FindKind;
    using TypedCommand = ::TypedCommand;

    // The search state the panel reads; the search field fills it.
    QString searchText;
    // Keeps the search bar shown while the search text is empty.
    bool searchBarKept = false;
    // The open or find command read from the search text, if it is one.
    std::optional<TypedCommand> typedCommand;
    // Whether mistyped names match the current text; set by applying the search.
    bool fuzzyAllowed = false;

    // ---- Matching tiles by name ---------------------------------------------

    // Whether the name contains the query ignoring case and accents, or, for a
    // query of 3 characters or more, does so once both lose their spaces.
    static bool name(const QString& name, const QString& matches);
    // The tolerant test for a mistyped name of 4 characters or more.
    static bool fuzzyName(const QString& name, const QString& matches);
    // Whether a tile matches the search text (faded otherwise while searching).
    bool matches(const SwitcherItem& item) const;
    // Every matching tile as (row, column), in reading order.
    std::vector<std::pair<int, int>> searchMatches() const;
    // The search text trimmed of blanks, and unquoted when it is quoted.
    QString searchQuery() const;
    // The paths the found row shows.
    QSet<QString> foundRowPaths() const;

    // The text inside its quotes, trimmed of blanks; nothing when it is not
    // quoted (a missing closing quote is forgiven).
    static std::optional<QString> unquoted(const QString& text);

    // ---- Filled by the search field and voice issues --------------------------
    // A spoken new-row request waiting for its items.
    struct VoiceRowRequest {
        std::optional<QString> name;
        QStringList parts;
    };
    std::optional<VoiceRowRequest> voiceRowRequest;
    // The whole search text is selected.
    bool searchAllSelected = false;
    // Spoken commands are being listened for.
    bool voiceListening = false;
    bool usesVoice() const { return placeholders::answer("usesVoice", false); }
    bool voicePermissionUnasked() const {
        return placeholders::answer("voicePermissionUnasked", false);
    }
    void askForVoicePermission(bool tellIfMissing) {
        (void)tellIfMissing;
        placeholders::reached("askForVoicePermission");
    }
    void startListening() { placeholders::reached("startListening"); }
    void stopListening() { placeholders::reached("stopListening"); }
    void searchBarClicked() { placeholders::reached("searchBarClicked"); }
    void searchBarDoubleClicked() { placeholders::reached("searchBarDoubleClicked"); }
    // A drag on the search bar, by this far from where it began.
    void searchBarDragged(QPointF moved) {
        (void)moved;
        placeholders::reached("searchBarDragged");
    }

private:
    // The query folded once per search text, not once per tile.
    struct FoldedQuery {
        QString text;
        QString key;
        QString keyWithoutSpaces;
        qsizetype charactersWithoutSpaces = 0;
        QStringList pieces;
    };
    const FoldedQuery& foldedQuery() const;
    mutable std::optional<FoldedQuery> queryCache;
};
