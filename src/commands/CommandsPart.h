#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Speech.h"
#include "searchtext/AIPlan.h"
#include "searchtext/TypedCommand.h"

#include <QPointF>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace text {
struct CharacterKey;
class FoldedKey;
} // namespace text
namespace platform {
class Catalogue;
class SerialQueue;
struct Places;
struct RunningApplication;
} // namespace platform

class CommandsNeeds;
struct CustomTab;
struct SwitcherItem;
struct Workspace;
class ReadingList;
class SearchAnswer;
class SearchToken;

// The controller's part for the search field and commands: its stored
// properties and operations. It reaches the rest only through its needs.
// Main thread.
class CommandsPart {
public:
    CommandsPart(CommandsNeeds& needs, PanelShowing& panel, RowStore& rows,
                 const platform::Services& services);
    // The services it was built with, its needs and what it shares with the
    // other parts, for the readings it owns.
    const platform::Services& services() const { return m_services; }
    CommandsNeeds& needs() const { return m_needs; }
    PanelShowing& panelShowing() const { return m_panel; }
    RowStore& rowStore() const { return m_rows; }
    ~CommandsPart();
    CommandsPart(const CommandsPart&) = delete;
    CommandsPart& operator=(const CommandsPart&) = delete;

    using FindKind = ::FindKind;
    using TypedCommand = ::TypedCommand;

    // ---- The search text and its caret (SearchEditing.cpp) -------------------
    // Positions and lengths count characters as the user sees them (grapheme
    // clusters). The caret and the anchor are positions; nothing means the end
    // of the text, respectively no partial selection.

    // The committed search text.
    const QString& searchText() const { return m_searchText; }
    // The one assignment of the search text: cleaned as any text entering the
    // field, held to its limits, then the change hook runs.
    void setSearchText(const QString& text);

    std::optional<int> searchCaret;
    std::optional<int> searchAnchor;
    // The whole search text is selected.
    bool searchAllSelected = false;
    // The input method's composing text; never part of the search text.
    QString searchMarked;
    // Keeps the search bar shown while the search text is empty.
    bool searchBarKept = false;
    // The text is typed (not empty); the bar shows, also kept while empty.
    bool searching() const { return !m_searchText.isEmpty(); }
    bool searchBarShown() const { return searching() || searchBarKept; }

    // The most characters the search text keeps; more is dropped with a beep.
    static constexpr int searchTextLimit = 1000;
    // And the most UTF-16 units, so that one character piled with marks
    // cannot hold a megabyte.
    static constexpr int searchTextUnitLimit = 16 * searchTextLimit;

    // The stored caret held to the text, the end without one.
    int caretPosition() const;
    // The partially selected characters, as a half-open range of positions.
    std::optional<std::pair<int, int>> partialSelection() const;

    // Inserts typed, committed or pasted text at the caret.
    void typeSearch(const QString& typed);
    // Replaces a partial selection; false when there is none.
    bool replacePartialSelection(const QString& with);
    // Deletes the selected text, if any, as both delete keys do first; true
    // when there was a selection.
    bool deleteSearchSelection();
    // Backspace and Forward Delete.
    void deleteSearchCharacter();
    void deleteSearchCharacterForward();
    // Left (-1) or Right (+1): by a word with Alt, to the edge with Ctrl,
    // extending the selection with Shift.
    void moveSearchCaret(int direction, bool word, bool toEdge, bool extend);
    // The input method's committed text, and its composing text.
    void commitTyped(const QString& typed);
    void setMarkedSearchText(const QString& marked);

    // ---- Edit commands, clicks and match navigation (SearchEditing.cpp) -------
    void copySearch();
    void cutSearch();
    void pasteIntoSearch();
    void selectAllSearch();
    // Ctrl+F: selects all in a shown bar, else opens the empty bar.
    void findCommand();
    // Selects the next (+1) or previous (-1) search match, wrapping.
    void moveBetweenMatches(int step);

    // ---- Drawing and pointing (SearchDrawing.cpp) -----------------------------
    // x positions are in the search bar's coordinates, as the label's frame.

    // Redraws the text with its selection, composing text or placeholder, and
    // places or hides the caret bar.
    void drawSearchText();
    // drawSearchText without the report on the logging category quillomar.search.
    void layOutSearchText();
    // The caret position nearest to x.
    int searchIndex(double x) const;
    // The word under x, as a half-open range of positions.
    std::optional<std::pair<int, int>> searchWordRange(double x) const;
    // Puts the caret bar after prefixWidth of a text textWidth wide.
    void placeSearchCaret(double prefixWidth, double textWidth);
    // The caret bar on the screen; empty while it is in no window.
    QRect searchCaretScreenRect() const;

    void searchBarClicked(QPointF at);
    void searchBarDoubleClicked(QPointF at);
    enum class PanPhase { began, changed, ended, cancelled };
    // A drag on the search bar: where the pointer is and how far it has moved
    // since the press.
    void searchBarDragged(PanPhase phase, QPointF at, QPointF translation);

    // ---- History (SearchHistory.cpp) ------------------------------------------
    static inline const QString recentSearchesKey = QStringLiteral("recentSearches");
    static constexpr int historyLength = 20;
    // The entry the field shows while walking the history, 0 the newest.
    std::optional<int> historyIndex;
    // True only while a recall assigns the text.
    bool recallingSearch = false;

    // The usable entries of the history stored in `services`' store, newest
    // first.
    static QStringList recentSearches(const platform::Services& services);
    void rememberSearch(const QString& text);
    // Up (older) and Down; false when the history does not take the key.
    bool recallSearch(bool older);

    // ---- Applying the search (ApplySearch.cpp) --------------------------------
    struct QuickAnswer {
        QString shown;
        QString copy;
        bool operator==(const QuickAnswer&) const = default;
    };
    // The one value a pass publishes: what the readings made of the text
    // (Return acts on it), the matching tiles, the selection and the status
    // line. Every field is reset at the start of a pass.
    class SearchReading {
    public:
        using Answers = std::vector<std::shared_ptr<const SearchAnswer>>;
        // The answers of the places that read the text, in the list's order.
        const Answers& answers() const { return m_answers; }
        void setAnswers(Answers answers);

        // The open or find command the text was read as, if any.
        const TypedCommand* typedCommand() const { return m_command; }
        // Whether mistyped names match the current text.
        bool fuzzyAllowed() const { return m_fuzzy; }
        // The plan read from the text, waiting for Return.
        const AIPlan* plan() const;
        // Return hands the text to the assistant.
        bool aiWanted() const;

        // The places of the reading list that read the text, in its order.
        QStringList readBy;
        // The matching tiles as (row, column) in reading order; their number
        // is the count the status line gives.
        std::vector<std::pair<int, int>> matches;
        // The tile to select; (-1, -1) for none, nothing to keep the selection.
        std::optional<std::pair<int, int>> selection;
        QString status;

    private:
        Answers m_answers;
        // What the matching of every tile asks, found once per pass.
        const TypedCommand* m_command = nullptr;
        bool m_fuzzy = false;
    };
    SearchReading searchReading;
    // Writes the status line (and tells the status log).
    void setStatus(const QString& text);
    // Called with each published reading, in the order they were added.
    void watchSearch(std::function<void(const SearchReading&)> watcher);
    // The ordered readings of the text, filled by the composition
    // (controller/Readings.h); tests put fake readers into it.
    ReadingList& searchReaders() { return *m_readers; }

    // The one pass after every change of the search text.
    void applySearch(bool layoutChanged);
    // Return and keypad Enter: the text is remembered, then the first answer
    // that takes the key acts, else the selected tile opens.
    void returnPressed();
    // Ctrl+Return: the first answer that takes it acts (with the assistant in
    // use, the typed text goes to it whatever it reads as); else Return.
    void commandReturnPressed();
    // Alt+Return: the typed text in the default browser.
    void searchWebForTyped();

    // ---- Matching tiles by name (Matching.cpp) --------------------------------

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

    // ---- Readings of the text filled by later issues ---------------------------
    // Each answers nothing until its issue lands; the reading list calls them.
    struct TypedApp {
        QString name;
        QUrl location;
    };
    // A sum or a conversion, shown after "= " and copied by Return
    // (QuickAnswers.cpp).
    static std::optional<QuickAnswer> quickAnswerFor(const QString& text);
    // A command that hides, shows, shrinks or expands one row or all rows,
    // read as a plan (RowVisibility.cpp). Reads the stored rows only.
    std::optional<AIPlan> rowVisibilityPlan(const QString& text) const;
    // Whether Return hands the text to the assistant, when it is in use
    // (Plans.cpp; the reading is the assistant's, assistant/AssistantRequestReader.h).
    static bool looksLikeAIRequest(const QString& text);
    // The status line of an assistant request or a waiting plan.
    QString aiLabel() const;

    // ---- Typed commands and installed applications (TypedCommands.cpp) -------

    // The open or find command the text reads as, French rewritten first;
    // nothing when it is none. Reads no state; a place may name one of
    // `places`' folders or of `drives`.
    static std::optional<TypedCommand>
    typedCommandIn(const platform::Places& places, platform::Drives& drives, const QString& text);
    // The installed applications (the platform's catalogue in force; never
    // read from the folders here).
    std::shared_ptr<const platform::Catalogue> installedApps() const;
    // The application the name of a typed open command means: the default
    // browser or mail program for their names, else the best installed
    // application whose name begins with it.
    std::optional<TypedApp> appForTyped(const QString& name) const;
    // The application that opens an address, by the desktop's defaults.
    std::optional<TypedApp> defaultApp(const QString& address) const;
    // Opens what a typed command found: brings a running application
    // forward, launches one that is not, opens anything else; then the panel
    // steps aside.
    void openFound(const QUrl& url);
    // The Levenshtein distance of two texts, character by character.
    static int editDistance(const QString& a, const QString& b);
    // A catalogue built while the panel searches reads the text again.
    void watchInstalledApps();

    // ---- Naming rows, workspaces and colours (Names.cpp) -----------------------
    // Look-ups over the stored rows and workspaces; they change nothing. Words
    // are trimmed of blanks (not line breaks) and compared ignoring case and
    // accents.

    // The stored row the words name: "the" as the first word and "row" as the
    // last are dropped, then the first row whose name equals the rest, else
    // begins with it, else contains it.
    std::optional<int> customIndexForRowNamed(const QString& words) const;
    static std::optional<int> customIndex(const QString& words, const std::vector<CustomTab>& rows);
    // The workspace the words name: "workspace" as the last word is dropped,
    // then the first workspace whose name equals the rest, else contains it.
    std::optional<QString> workspaceIDNamed(const QString& words) const;
    static std::optional<QString> workspaceID(const QString& words,
                                              const std::vector<Workspace>& workspaces);
    // The row colour a word names, in English or French: nothing when it names
    // no colour, an empty name when it means no colour, else one of
    // RowColor::names().
    static std::optional<std::optional<QString>> rowColorName(const QString& word);

    // ---- Opening named items (Openers.cpp) -------------------------------------

    // A name and the row entry it opens (a path, a web address or a launch group).
    struct VoiceCandidate {
        QString name;
        QString entry;
        bool operator==(const VoiceCandidate&) const = default;
    };
    // The displayed rows' named tiles (the found row aside), then the installed
    // applications; each entry once, under the first name it came with.
    std::vector<VoiceCandidate> voiceRowCandidates() const;
    // The candidate whose name matches the query (lower-cased by the caller)
    // best: equal beats begins-with beats contains; on equal scores the
    // shorter name, then the earlier candidate.
    static std::optional<VoiceCandidate>
    bestVoiceRowMatch(const QString& query, const std::vector<VoiceCandidate>& candidates);
    // The displayed tile that matches the query best; the first of equal scores.
    std::optional<SwitcherItem> bestVoiceMatch(const QString& query) const;
    // Opens a launch group, a web address, or a path: an application is
    // brought forward or launched, anything else handed to the desktop.
    void openEntry(const QString& entry);
    // Brings the running application at `path` forward, or launches or
    // opens the path, counting a use only when something happened; returns
    // the application brought forward.
    std::optional<platform::RunningApplication> openPath(const QString& path);
    // Opens each named item found among the candidates at once; the others
    // are looked for on the computer in the background, and what is found
    // opens unless the panel was dismissed or another request began.
    void openAnywhere(const QStringList& items);
    // Opens the best tile for each spoken target; steps aside when something opened.
    void openSeveral(const QStringList& targets);
    // Ends the background search of openAnywhere: what it finds opens nothing.
    void stopOpenSearch();

    // Finds names on the computer in one look, for each its paths best
    // first. Runs on a worker thread; the file search by default (with the
    // sources read when the request began).
    using OpenSearch = std::function<std::vector<QStringList>(
        const QStringList& names, const std::shared_ptr<SearchToken>& token)>;
    OpenSearch findOnComputer;
    // The most names of one request looked for on the computer; the others
    // count as not found.
    static constexpr qsizetype maxLookedFor = 12;
    // Runs the background search; the program's workers by default.
    std::function<void(std::function<void()>)> runOpenSearch;

    // ---- Plans and their executor (Plans.cpp) ---------------------------------
    // The target of a plan for every row.
    static inline const QString allRowsTarget = QStringLiteral("*");
    // Whether the action hides, shows, shrinks or expands rows.
    static bool isRowVisibility(AIPlan::Action action);
    // Carries a plan out through the row operations; each change is one undo
    // step. Words that name nothing leave everything as it was.
    void carryOut(const AIPlan& plan);
    // A name as it enters a row: controls and line breaks become blanks, then
    // blanks are trimmed; empty when nothing is left.
    static QString rowNameFrom(const QString& given);

    // ---- Rows made from a request (RowsFromRequest.cpp) ------------------------
    // Matches each part against the panel's candidates, asks to confirm the
    // row and its name, then adds it with undo and selects it.
    void makeRowFromVoice(const std::optional<QString>& name, const QStringList& parts);

    // ---- Spoken commands: listening (Voice.cpp) ---------------------------------
    // The stored switch; while no Bool is stored there, on exactly when
    // anything is stored under "smartFeatures".
    static bool voiceSetting(const platform::Services& services);
    // Spoken commands are in use: the smart features and the switch are on.
    static bool usesVoice(const platform::Services& services);
    // A speech or microphone permission is still undecided (never, here).
    bool voicePermissionUnasked() const;
    // Asks for what is missing, then listens; a refusal is told only when asked to.
    void askForVoicePermission(bool tellIfMissing);
    void askForVoiceFromSetup();
    // The settings menu's "Voice Commands".
    void toggleVoice();
    // Tells what keeps spoken commands from working.
    void voicePermissionMissing();
    // Listens while everything allows it; a second call changes nothing.
    void startListening();
    void stopListening();
    // What the recogniser is offered: tile names first (at most
    // `maxVoiceTileNames`), the fixed phrases, then installed applications.
    // With how many of them, from the first, are tiles' names.
    QStringList voiceContextualStrings(qsizetype* tileNames = nullptr) const;
    static constexpr int maxContextualStrings = 250;
    static constexpr int maxVoiceTileNames = 100;

    // A spoken new-row request waiting for its items.
    struct VoiceRowRequest {
        std::optional<QString> name;
        QStringList parts;
        bool operator==(const VoiceRowRequest&) const = default;
    };

    std::shared_ptr<platform::SpeechRecognizer> speechRecognizer;
    std::shared_ptr<platform::AudioEngine> audioEngine;
    // Starts and stops the engine, never on the main thread ("Quillomar.voice").
    std::unique_ptr<platform::SerialQueue> audioQueue;
    std::shared_ptr<platform::SpeechRequest> speechRequest;
    std::shared_ptr<platform::SpeechTask> speechTask;
    platform::TimerHandle voiceTimer;
    // The key of the reading last acted on.
    std::optional<QString> lastVoiceTarget;
    // The spoken open targets of the current reading.
    QStringList voiceTargets;
    std::optional<VoiceRowRequest> voiceRowRequest;
    // Spoken commands are being listened for.
    bool voiceListening = false;

    // ---- Spoken commands: reading what was said (VoiceHeard.cpp) ---------------
    // Each recognition result, on the main thread.
    void heard(const std::optional<platform::SpeechResult>& result,
               const std::optional<QString>& error);
    // Carries out the settled command.
    void voiceCommandFinished();
    // Shows a spoken new-row request in the search bar, and how many of its
    // parts are known.
    void showRowCommandInSearchBar(const QStringList& parts);

    static constexpr double visibilitySettle = 1.2;
    static constexpr double newRowSettle = 1.5;
    static constexpr double openSettle = 0.9;
    static constexpr double listenAgainDelay = 0.3;
    // After this many failed utterances in a row the wait to listen again
    // doubles each time, up to `longestListenAgainDelay`.
    static constexpr int voiceErrorsBeforeBackOff = 3;
    static constexpr double longestListenAgainDelay = 5.0;
    // Utterances that ended in an error with no transcript, in a row.
    int voiceErrorsInRow = 0;
    // Some words were heard since listening last started.
    bool voiceHeardWords = false;
    // The wait before listening again after the last utterance.
    double listenAgainAfter() const;

    // ---- Spoken commands: the grammars (VoiceGrammar.cpp) ----------------------
    struct VoiceRowCommand {
        std::optional<QString> name;
        QString items;
        bool operator==(const VoiceRowCommand&) const = default;
    };
    // A new-row command: the last "new row" phrase, the name after "called"
    // or "named", the item text.
    static std::optional<VoiceRowCommand> voiceRowCommand(const QString& text);
    // The item text split into lower-case parts, without duplicates.
    QStringList voiceRowParts(const QString& items) const;
    // An open command's target: the words after the latest open verb.
    static std::optional<QString> voiceTarget(const QString& text);
    // The target split into the names it holds, duplicates kept.
    QStringList voiceParts(const QString& target) const;

private:
    CommandsNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    QString m_searchText;
    // The text is typed and its label is in the panel, where a pointer can reach it.
    bool searchLabelShown() const;
    // Which recognition task is the current one: results of any other are dropped.
    quint64 m_voiceTaskSerial = 0;
    // The search refresh of a spoken reading.
    void showSpokenText(const QString& text);
    void restartVoiceTimer(double seconds);
    // The background search of the last openAnywhere, while it runs.
    std::shared_ptr<SearchToken> m_openSearch;
    // Its last step, on the main thread: opens what was found, or tells.
    void finishOpenSearch(const std::shared_ptr<SearchToken>& token, const QStringList& missing,
                          const QStringList& found, bool opened, QSet<QString> openedEntries);

    // The search text's boundaries, worked out once per text.
    const std::vector<qsizetype>& searchBoundaries() const;
    mutable std::optional<std::pair<QString, std::vector<qsizetype>>> boundaryCache;
    // Stores the caret, as nothing at the end of the text.
    void storeCaret(int position);
    std::unique_ptr<ReadingList> m_readers;
    // Acts on the first answer of the reading, or standing, that takes Return
    // with `modifiers` held; false when none does.
    bool answerReturn(Qt::KeyboardModifiers modifiers);
    std::vector<std::function<void(const SearchReading&)>> m_searchWatchers;
    // Whether some tile outside the found row matches the query by name, or
    // tolerantly.
    bool someTileMatches(bool tolerantly) const;

    // One pass over the tiles outside the found row that reads each name
    // once: the tiles matching by name and, while none does, those whose
    // names hold enough of the typed letters to pass the tolerant test.
    struct NamePass {
        std::vector<std::pair<int, int>> byName;
        // The only tiles that may match tolerantly; unknown once a tile
        // matched by name, as the letters were then no longer looked at.
        std::optional<std::vector<std::pair<int, int>>> mayComeNear;
    };
    NamePass matchNames() const;

    // The name test of the search query, on the tile's folded name.
    bool matchesByName(const SwitcherItem& item) const;
    bool fuzzyMatchesQuery(const SwitcherItem& item) const;
    // Whether a tile stands among a look-up's results (or is the found row's
    // Show All tile).
    static bool amongFound(const SwitcherItem& item, const QSet<QString>& foundPaths);
    // The query folded once per search text, not once per tile.
    struct FoldedQuery {
        QString text;
        QString key;
        qsizetype charactersWithoutSpaces = 0;
        QStringList pieces;
        std::shared_ptr<const text::CharacterKey> characters; // of `key`
    };
    const FoldedQuery& foldedQuery() const;
    mutable std::optional<FoldedQuery> queryCache;
    // The name test on keys that are already folded: the query's key within
    // the name's, or from 3 characters on, within it once spaces are skipped.
    static bool foldedNameMatches(const QString& nameKey, const QString& queryKey,
                                  qsizetype charactersWithoutSpaces);
    static bool foldedNameMatches(const text::FoldedKey& nameKey, const QString& queryKey,
                                  qsizetype charactersWithoutSpaces);
    // How many characters a folded key has without its spaces.
    static qsizetype charactersWithoutSpaces(const QString& key);
    // The installed applications' names folded once per catalogue.
    struct FoldedApp {
        QString key;
        QString lowered;
        QString loweredWithoutBlanks;
        qsizetype characters = 0;
    };
    struct FoldedApps {
        std::shared_ptr<const platform::Catalogue> of;
        std::vector<FoldedApp> apps;
    };
    mutable FoldedApps m_foldedApps;
    const FoldedApps& foldedApps() const;
};
