#pragma once

#include "metrics/PanelLayout.h"
#include "metrics/PanelMetrics.h"
#include "model/SwitcherRow.h"
#include "model/TileRef.h"
#include "panel/PanelNeeds.h"
#include "platform/FileFacts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "search/SpotlightResults.h"
#include "view/ViewMetrics.h"

#include <QHash>
#include <QMap>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;
class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QWidget;
class CardView;
class FlippedView;
class KeyablePanel;
class LinkButton;
class SidebarEdgeHandle;
class WorkspacePillBar;
// The panel part: the displayed rows, their rebuild, the panel's metrics (the
// PanelMetrics value it is, computed per rebuild), the layout of its parts and
// its window. It reaches the rest of the program through its needs.
class PanelPart : public PanelMetrics {
public:
    // What the disk said of each entry of a row (nothing where it was not asked).
    using RowLooks = PanelNeeds::Looks;

    PanelPart(PanelNeeds& needs, const platform::Services& services)
        : PanelMetrics(PanelMetrics::read(platform::SettingsStore::of(services))), m_needs(needs),
          m_services(services) {}
    PanelPart(const PanelPart&) = delete;
    PanelPart& operator=(const PanelPart&) = delete;

    // The services the controller was built with, which every part was given.
    const platform::Services& services() const { return m_services; }

    // The metrics of the last rebuild, or of the last change of a setting
    // they read.
    const PanelMetrics& metrics() const { return *this; }
    // The rows view's share of the metrics.
    static ViewMetrics viewMetricsOf(const PanelMetrics& metrics);
    // From now on the panel follows the preferences: a change of a setting
    // the metrics or the rows' look read refreshes the metrics at once and
    // rebuilds the panel once its writer is done (unless it rebuilt already).
    void followPreferences();

    std::vector<SwitcherRow> rows; // the displayed rows, rebuilt by every reload
    int lineCount = 0;
    int selRow = -1;
    int selCol = -1;

    // The displayed rows, read in place.
    const std::vector<SwitcherRow>& currentRows() const { return rows; }
    // The one rebuild point of the panel: the displayed rows from the row list
    // and the automatic rows, then the layout of the panel's parts, kept in
    // panelLayout for the panel window to apply. It waits on no disk: the
    // rows' entries as they were last looked at, then one look at all of
    // them on a worker, taken here only while no later look was asked for or
    // taken; entries found changed rebuild the rows once more while the panel
    // shows, keeping the selected tile (hidden, the next showing takes them).
    // An entry never looked at is looked at here.
    void reload();
    // The rebuild after an edit of the row list: a stored row whose entries
    // are unchanged keeps the tiles made for it by an earlier rebuild; only
    // changed rows are made again, from the entries as last looked at. A
    // worker then looks at those rows' entries as after reload.
    void reloadEdited();
    // Work off the main thread: the program's workers unless a test runs it
    // elsewhere. The work hands its result back itself.
    using Background = std::function<void(std::function<void()>)>;
    void setLookBackground(Background run) { m_lookBackground = std::move(run); }
    // The panel's parts placed again around the rows as built, for a change
    // of the frame alone (the search bar coming): nothing is rebuilt. When
    // the panel keeps its frame, only the search band, the rows' scroll view
    // and their document are placed: the cards, the footer and the window's
    // outline stay, so the key asks the X server nothing and makes no card.
    void relayout();
    // Works out each shown tile's name as the search compares it, a slice
    // per turn of the event loop, so that the first key after a showing does
    // not fold every name while the user waits; rows rebuilt meanwhile are
    // folded from their start.
    void foldNamesAhead();
    // Names folded per turn: a key waits for at most one slice.
    static constexpr size_t foldSlice = 2000;
    // Fills the row list and the running-apps position from the settings at
    // start, then hands over to the workspaces.
    void loadTabs();

    // ---- The selection (Selection.cpp) ----
    // The selected tile, (-1, -1) for none.
    TileRef selection() const { return {selRow, selCol}; }
    // One arrow-key step: (-1, 0) Left, (1, 0) Right, (0, -1) Up, (0, 1) Down.
    void move(int dx, int dy);
    // The pointer is over tile (row, col), or over none (-1, -1): that tile
    // becomes the selection, drawn and named by the pill.
    void setHovered(int row, int col);
    // The tile the pointer was last reported over, (-1, -1) for none.
    TileRef hovered{-1, -1};
    // Takes the selection and the status line from the search's published
    // reading, and brings the view after them.
    void followSearch();

    // ---- The panel window (PanelWindow.cpp, Cards.cpp, ShowPanel.cpp) --------
    struct PanelDeleter {
        void operator()(KeyablePanel* p) const;
    };
    // Built once by buildPanel; its views are never replaced, only laid out.
    std::unique_ptr<KeyablePanel, PanelDeleter> panel;
    QWidget* contentView = nullptr;
    CardView* backgroundGlass = nullptr;
    FlippedView* rowCardsView = nullptr; // the row cards, behind the rows view
    CardView* footerCard = nullptr;
    QScrollArea* scrollView = nullptr;
    SidebarEdgeHandle* sidebarEdge = nullptr;
    FlippedView* documentView = nullptr;
    CardView* searchBar = nullptr;
    QLabel* hintLabel = nullptr;
    QPushButton* footerNewRow = nullptr;
    QPushButton* footerCog = nullptr;
    LinkButton* footerName = nullptr;
    QLabel* searchLabel = nullptr;
    QLabel* searchCountLabel = nullptr;
    QWidget* searchCaretView = nullptr;
    LinkButton* workspaceButton = nullptr;
    WorkspacePillBar* workspacePillBar = nullptr;
    // Lowered to the normal level behind a stay-open application's windows.
    bool panelLowered = false;
    // Set as start begins: from then on a summons readies the panel itself if
    // start has not yet; a panel built by hand (tests) is left alone.
    bool startBegun = false;
    // Marks the fill inside a card, whatever its look.
    static inline const QString solidFillID = QStringLiteral("solidFill");
    static constexpr bool liquidGlassAvailable = false;
    // How long the window manager gets to move the keyboard before it is checked.
    static constexpr double keyboardCheckDelay = 0.1;
    static constexpr double memoryReturnDelay = 0.5;
    // A showing rebuilds every row and lets the old tiles go; what they held
    // lies in the middle of the heap and stays resident while the panel shows
    // unless it is given back, a second after the showing, once it settled.
    static constexpr double shownMemoryReturnDelay = 1.0;
    // A launcher spends most of its life waiting hidden: what it read and let
    // go is given back, and the stored rows are kept packed until they next
    // change. While the panel is hidden: after start and after each showing.
    void returnMemoryWhileHidden();

    // Builds the panel and its views, hidden; once, at start.
    void buildPanel();
    // A rounded card, not yet in any view, styled by the card settings.
    CardView* makeCard(const QRect& frame, double radius);
    // Makes the rows and lays the hidden panel out, so that what a first
    // showing would read (the rows' files, the desktop's file types) is read
    // now; after start.
    void preparePanel();
    // The screens changed (one was unplugged): a shown panel is laid out
    // again on a screen there is.
    void screensChanged();
    // Sets panelLayout on the window and its views, converted to Qt's coordinates.
    void applyPanelLayout();
    // Cuts the corners where no compositor blends them.
    void updatePanelShape();
    void applyCardStyle(CardView* card);
    // No liquid glass here: always nothing, and the frosted look stands in.
    static QWidget* makeLiquidGlass(const QRect& frame, double radius);
    // Styles the fixed cards and makes the row cards afresh.
    void layoutCards();
    // Menu actions; the item carries its choice as data.
    void glassStyleChosen(const QAction* item);
    void colorIntensityChosen(const QAction* item);
    void toggleSolidCards();

    // The panel is the window with the keyboard focus.
    bool isPanelKey() const;
    // The panel's native window id; 0 while there is none.
    quintptr panelWindowId() const;
    void show();
    void dismiss();
    // After an action: dismisses unless the sidebar is pinned open, where it
    // ends a search instead.
    void stepAside();
    void clearSearch(bool keepOpen = false);
    // Activates the program's topmost window.
    void bringToFront();
    // A panel lowered behind another program's windows comes back to the
    // floating level in front; nothing otherwise.
    void raisePanelToFront();
    // Gives the keyboard back to the application that was in front before
    // the panel: its remembered window, else its topmost one; false when the
    // application is gone.
    bool activatePreviousApp();
    // Asks again, as a pager, for the keyboard a window manager refused;
    // true when there is nothing to ask (the panel has it, or is hidden).
    bool insistOnKeyboard();
    // After dismiss: when nobody took the keyboard, back to the window that
    // was the previous one when the panel went.
    void returnKeyboardIfOrphaned(platform::WindowId previous);

    // What the last reload laid out; nothing before the first one.
    std::optional<PanelLayout> panelLayout;

    // Whether the panel is on screen; false until the panel window exists.
    bool isPanelVisible() const;

    // ---- Screens ------------------------------------------------------------

    // The screen under the pointer while panels open on the pointer's screen,
    // else the primary screen; nothing when there is no screen.
    QScreen* targetScreen() const;
    // Its visible frame (the work area without panels and docks) in
    // bottom-left coordinates; nothing when there is no screen.
    std::optional<QRectF> targetScreenFrame() const;
    // The height that flips Qt's screen coordinates into bottom-left ones.
    static double screenFlipReference();

    // ---- Search state read by the layout ------------------------------------

    // A search is under way: the search text is not empty.
    bool isSearching() const;
    // The search bar shows while searching or while it is kept open.
    bool showsSearchBar() const;
    // The workspace pills show when switched on and any workspace exists.
    bool showsPillBar() const;

    // ---- Sidebar sizing and state -------------------------------------------

    // The one place that changes icons across: clamps to 3…10, stores it and
    // reloads a visible sidebar.
    void setSidebarIconsAcross(qint64 n);
    // Every drag of the sidebar's inner edge, with the pointer's screen x.
    void sidebarEdgeDragged(double toScreenX);
    // "Left", "Right", or nothing for the wide panel.
    void setSidebarSide(const std::optional<QString>& side);
    // The sidebar on the side it last had ("Right" at first).
    void switchToSidebar();
    void toggleSidebarStaysOpen();
    // The sidebar is in force and stays open while the user works elsewhere.
    bool pinnedOpen() const;

    // ---- Found and recent-files rows -----------------------------------------

    // A find command's results for exactly its target and kind are in and
    // not empty, while searching.
    bool showsFoundRow() const;
    // The result's paths whose names match the typed target exactly.
    QStringList exactFoundPaths(const SpotlightResults& result) const;
    // Cut the found row and the recent-files rows to a panel `toWidth` wide;
    // the found row ends with a Show All tile while results are left out.
    void fitFoundRow(double toWidth);
    void fitRecentRows(double toWidth);

    // ---- Fitting the icon spacing to the screen -----------------------------

    // Stores the widest spacing (and, if need be, a smaller icon size) at
    // which every line fits the screen, and names the choice. No reload.
    QString fitSpacingToScreen();
    void fitToScreenNow();
    // The menu's action: fits once the menu has closed.
    void fitSpacingChosen();
    void setSpacing(double spacing);

    // ---- Size and layout menu items (SizeMenus.cpp) ----------------------------

    // Each returns the item that opens its submenu, made afresh; `parent` owns it.
    QAction* makeIconSizeItem(QWidget* parent);
    QAction* makeRowHeightItem(QWidget* parent);
    QAction* makeRowSizeItem(QWidget* parent);
    // Menu actions: the item carries the English name as data; it is stored
    // at once and the panel reloads once the menu has closed.
    void iconSizeChosen(const QAction* item);
    void rowHeightChosen(const QAction* item);
    void rowSizeChosen(const QAction* item);
    // The launch animation on or off; read at the next launch.
    void toggleJuggler();
    // "Sidebar Width": a slider of icons across, with its label.
    QAction* makeSidebarWidthItem(QWidget* parent);
    // The slider moved: the label follows and the sidebar is resized at once.
    void sidebarWidthSliderMoved(QSlider* slider);
    // The label of icons across is found by this tag among the slider's siblings.
    static constexpr int acrossLabelTag = 77;
    static constexpr const char* tagProperty = "tag";
    // "Layout": the sidebar's side; in the wide panel only remembered.
    QAction* makeLayoutItem(QWidget* parent);
    void layoutChosen(const QAction* item);
    // "Stay Open": toggles once the menu has closed.
    void sidebarStaysOpenChosen();

    // ---- The footer (Footer.cpp) ----------------------------------------------

    // Lines the footer's controls up on the settings button's centre line and
    // shows the longest hint that fits between them.
    void layoutFooter();
    // The hint's ink when it only tells how to work with the panel.
    static constexpr double hintAlpha = 0.35;

private:
    PanelNeeds& m_needs;
    const platform::Services& m_services;
    // A stored row whose tiles are made from looks at its entries (and, for a
    // drives row, at the drives it adds).
    bool madeFromLooks(const CustomTab& row) const;
    // Of those, a row whose tiles are made from its entries alone, kept while
    // they are found as before.
    bool madeFromEntries(const CustomTab& row) const;
    // What a row made from looks is looked at for, in the order of its looks.
    QStringList lookedPaths(const CustomTab& row);
    QAction* makeChoiceItem(QWidget* parent, const QString& title, const char* symbol,
                            const QStringList& names, const QString& current,
                            void (PanelPart::*chosen)(const QAction*));
    void storeChoice(const QString& key, const QAction* item);
    // The side the Layout submenu ticks: the sidebar's, else the last one.
    QString layoutSideToTick() const;
    // The two halves of reload: the displayed rows, then the panel's parts.
    void rebuildRows(bool reuseTiles);
    void placeParts();
    // The looks at the entries of each stored row made from its entries
    // (all rows, or `only`), one for each entry looked at, as last looked at
    // or, for an entry never looked at, on the disk here (and remembered);
    // and which rows hold an entry of a network mount (never looked at here:
    // such a row is made again every time).
    struct LookedRows {
        std::vector<RowLooks> looks;
        std::vector<char> remote;
        bool lookedHere = false; // some entries had to be looked at on the disk
        QStringList entries;     // every entry of those rows looked at, here or before
        bool fromMemory = false; // some were taken from what was last looked at
    };
    LookedRows lookAtEntries(std::optional<size_t> only = std::nullopt);
    void lookAgainOffTheMainThread();
    void tookLooks(quint64 ticket, bool full, const QStringList& paths,
                   std::vector<platform::files::Look> looks);
    // Each entry as last looked at, and the last look asked for or taken on
    // the disk.
    QHash<QString, platform::files::Look> m_entryLooks;
    quint64 m_looksTaken = 0;
    // What the last rebuild showed as last looked at, for a worker to look at
    // again: every entry (full), or the entries of the rows an edit made again.
    struct LookAgain {
        bool full = true;
        QStringList paths;
    };
    std::optional<LookAgain> m_lookAgain;
    Background m_lookBackground;
    // The layout of the rows as built: the found and recent-files rows
    // fitted to the width, any hover preview closed.
    PanelLayout nextLayout();
    // panelLayout applied to every part, the cards made and the footer placed.
    void placeEveryPart();
    // panelLayout applied where it differs from the last one by the search
    // band alone.
    void applySearchBand();
    // The rows' document sized to panelLayout and the scroll view.
    void placeDocument();
    // What a stored row's tiles were made from: nothing else of the row
    // changes them (its name, colour or line do not).
    struct MadeFrom {
        QStringList paths;
        std::optional<QMap<QString, QString>> linkNames;
        std::optional<QString> driveIconSize;
        size_t shown = 0; // the displayed row holding them
        size_t count = 0; // how many tiles it held
        bool taken = false;
        // What the disk said of each entry when they were made (nothing where
        // it was not asked); empty when unknown. A full rebuild that finds the
        // same keeps the tiles.
        RowLooks looks{};
        // A cheap key for finding it again: hashing every entry would cost
        // more than the rest of an edit's rebuild.
        size_t key() const {
            return paths.isEmpty() ? 0 : qHashMulti(0, paths.size(), paths.front(), paths.back());
        }
        bool operator==(const MadeFrom& o) const {
            return paths == o.paths && linkNames == o.linkNames && driveIconSize == o.driveIconSize;
        }
    };
    // Takes the tiles made for `from` in the last rebuild, when there are;
    // with `looks`, only when the disk said the same of every entry then.
    // The looks they were made of come with them.
    std::optional<std::pair<std::vector<SwitcherItem>, RowLooks>>
    madeTiles(const MadeFrom& from, const RowLooks* looks = nullptr);
    // The stored rows whose tiles the last rebuild made, and the running
    // applications it marked.
    std::vector<MadeFrom> m_madeFrom;
    QMultiHash<size_t, size_t> m_madeByPaths;
    QSet<QString> m_madeRunning;
    size_t m_madeRowCount = 0;
    // The width of the target screen's visible frame, 1440 without a screen.
    double targetScreenWidth() const;
    void preferenceChanged(const QString& key);

    void foldNamesFrom(quint64 pass, size_t row, size_t col);
    // Counts rebuilds of rows, so that a slice knows its rows were replaced.
    quint64 rowsBuilt = 0;
    // Changes of the settings the panel shows, and the last one a rebuild saw.
    quint64 settingsChanges = 0;
    quint64 settingsRebuilt = 0;
};
