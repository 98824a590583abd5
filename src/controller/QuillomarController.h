#pragma once

#include "app/LaunchTarget.h"
#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "assistant/AssistantPart.h"
#include "commands/CommandsPart.h"
#include "controller/AppNeedsMet.h"
#include "controller/AssistantNeedsMet.h"
#include "controller/CommandsNeedsMet.h"
#include "controller/InstallNeedsMet.h"
#include "controller/PanelPart.h"
#include "controller/RowsNeedsMet.h"
#include "controller/SearchNeedsMet.h"
#include "controller/SettingsNeedsMet.h"
#include "controller/SummonNeedsMet.h"
#include "controller/TilesNeedsMet.h"
#include "controller/ViewNeedsMet.h"
#include "install/InstallPart.h"
#include "platform/Process.h"
#include "recent/RecentPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "view/EditResponder.h"
#include "view/SwitcherHost.h"
#include "view/ViewPart.h"
#include "widgets/PanelDelegate.h"
#include "workspaces/PillBarHost.h"
#include "workspaces/WorkspacesPart.h"

#include <QObject>
#include <QPointer>
#include <memory>

// The one controller of the running program. Each subsystem keeps its state
// and operations in its own part, in its own folder; this class assembles them
// so that outside code sees one controller. It lives on the main thread.
class QuillomarController : public QObject,
                            public LaunchTarget,
                            public StartupPart,
                            public DialogsPart,
                            public PanelPart,
                            public ViewPart,
                            public TilesPart,
                            public SummonPart,
                            public RowEditingPart,
                            public CommandsPart,
                            public SearchPart,
                            public RecentPart,
                            public WorkspacesPart,
                            public SettingsPart,
                            public AssistantPart,
                            public InstallPart,
                            public SwitcherHost,
                            public PanelDelegate,
                            public RecentNeeds,
                            public WorkspacesNeeds,
                            public PillBarHost {
    Q_OBJECT
public:
    // Only initialises the object; nothing happens until start().
    QuillomarController();
    ~QuillomarController() override;

    // The running controller while it exists; empty until start() stores it.
    static QuillomarController* shared();

    // Brings the program up; see the steps in the implementation (Start.cpp).
    void start() override;
    // Makes the program's own icon the application's icon and, for the
    // installed copy, keeps the build stamp below.
    void useCurrentAppIcon();
    static inline const QString iconRefreshKey = QStringLiteral("iconRefreshedForBuild");
    // The program's display name; with a path, that application's.
    static QString appName();
    using RecentPart::appName;
    // What the recent-files part needs.
    SwitcherItem tileForPath(const QString& path) override { return makeItem(path); }
    const std::vector<CustomTab>& storedRows() const override { return customTabs; }
    std::vector<CustomTab>& rowsToChange() override { return customTabs; }
    void rememberRowEdit(const QString& what) override { rememberForUndo(what); }
    void storeRows() override { saveTabs(); }
    void rebuildRows() override { reload(); }
    bool panelShowing() const override { return isPanelVisible(); }
    bool searchTyped() const override { return PanelPart::isSearching(); }
    void stepPanelAside() override { stepAside(); }
    bool launchWith(const QString& app, const QString& document) override;
    bool isOnNetworkMount(const QString& path) override { return networkEntries.isRemote(path); }
    bool voiceInUse() const override { return usesVoice(); }
    void askVoicePermission(bool tellIfMissing) override { askForVoicePermission(tellIfMissing); }
    // What the workspaces part needs (PartNeeds.cpp).
    int runningRowPosition() const override { return runningPosition; }
    void showRows(std::vector<CustomTab> tabs, qint64 position) override {
        setRows(std::move(tabs), position);
    }
    void forgetRowUndo() override;
    void tellIfUnsaved(bool written) override { noteSaved(written); }
    bool keepUnreadableAside(const QString& keptKey, const QVariant& value) override {
        return keepUnreadable(keptKey, value);
    }
    void alertLater(const QString& title, const QString& text) override { queueAlert(title, text); }
    bool sidebarStored() const override;
    bool panelIsSidebar() const override;
    void putPanelAway() override { dismiss(); }
    void showPanel() override { show(); }
    void bringPanelForward() override { bringToFront(); }
    void raiseShowingPanel() override;
    LinkButton* footerWorkspaceButton() override { return workspaceButton; }
    WorkspacePillBar* pillBar() override { return workspacePillBar; }
    double footerHintAlpha() const override { return hintAlpha; }
    void relayoutFooter() override { layoutFooter(); }
    void endRowColorLink() override { colorPanelLink.reset(); }
    std::optional<QString> askName(const QString& title, const QString& initial) override {
        return askForName(title, initial);
    }
    // The program runs as the installed copy (see platform::Places).
    static bool isInstalledCopy();
    // Delays of start's later steps, in seconds.
    static constexpr double agreementDelay = 0.6;
    static constexpr double voiceAskDelay = 1.5;
    static constexpr double fileIndexDelay = 3.0;

    // The editing commands (Undo, Redo, Cut, Copy, Paste, Select All) as the
    // panel's actions with their keys; made once by start, before the panel.
    void setUpEditMenu();
    std::unique_ptr<class QMenu> editMenu;
    // Gives the panel the edit actions' keys; by buildPanel.
    void attachEditMenu();
    // One editing command, to the focused view or its parents; undo and redo
    // reach the rows when no view takes them.
    void sendEditCommand(EditCommand command);

    // Handed over from the application delegate.
    void openSharedRows(const QList<QUrl>& files) override;
    void openPresetFiles(const QList<QUrl>& files) override;
    void imageCopyStarted(const QString& imageTree) override { installerStarted(imageTree); }

    // Runs a short command-line tool (such as one that writes another
    // program's preferences) and waits for it, giving up after a time-out.
    // The caller learns whether it started and how it ended.
    static constexpr double toolTimeout = 10.0;
    static platform::ToolResult runTool(const QString& path, const QStringList& arguments,
                                        double timeoutSeconds = toolTimeout);

    // What the rows view calls.
    const std::vector<SwitcherRow>& currentRows() const override {
        return PanelPart::currentRows();
    }
    ViewMetrics viewMetrics() const override { return metrics().forView(); }
    TileRef selection() const override { return PanelPart::selection(); }
    bool isSearching() const override { return PanelPart::isSearching(); }
    void move(int dx, int dy) override { PanelPart::move(dx, dy); }
    bool canCombineRows(int from, int into) const override {
        return RowEditingPart::canCombineRows(from, into);
    }
    bool canPlaceRowBeside(int from, int target) const override {
        return RowEditingPart::canPlaceRowBeside(from, target);
    }
    bool matches(const SwitcherItem& item) const override { return CommandsPart::matches(item); }
    bool drawsRunningDots() const override;
    bool showsBadges() const override { return TilesPart::showsBadges(); }
    std::optional<int> colorPanelRow() const override { return ViewPart::colorPanelRow(); }
    void perform(const ViewCommand& command) override { performViewCommand(command); }
    bool canPerform(ViewCommand::Op op) const override { return canPerformViewCommand(op); }
    void chooseAction(const QString& action, const QVariant& value,
                      const std::optional<RowIdentity>& row) override {
        ViewPart::chooseAction(action, value, row);
    }
    bool canChoose(const QString& action) const override { return ViewPart::canChoose(action); }
    void setShowingMenu(bool showing) override { isShowingMenu = showing; }
    QString activeWorkspace() const override { return activeWorkspaceID; }
    std::optional<QString> sidebarSide() const override { return side(); }
    bool sidebarStaysOpen() const override { return metrics().sidebarStaysOpen(); }
    bool lineHasRunningApps(int row) const override {
        return RowEditingPart::lineHasRunningApps(row);
    }
    void buildContextMenu(QMenu& menu, QPointF p) override { ViewPart::buildContextMenu(menu, p); }
    void addDriveSizeMenu(QMenu& menu, int row) override { ViewPart::addDriveSizeMenu(menu, row); }
    void typeSearch(const QString& typed) override { CommandsPart::typeSearch(typed); }
    void deleteSearchCharacter() override { CommandsPart::deleteSearchCharacter(); }
    void deleteSearchCharacterForward() override { CommandsPart::deleteSearchCharacterForward(); }
    void moveSearchCaret(int direction, bool word, bool toEdge, bool extend) override {
        CommandsPart::moveSearchCaret(direction, word, toEdge, extend);
    }
    bool recallSearch(bool older) override { return CommandsPart::recallSearch(older); }
    void returnPressed() override { CommandsPart::returnPressed(); }
    void searchWebForTyped() override { CommandsPart::searchWebForTyped(); }
    void revealSelectedInFinder() override { ViewPart::revealSelectedInFinder(); }
    void toggleQuickLook() override { SearchPart::toggleQuickLook(); }
    void copySelectedPath() override { ViewPart::copySelectedPath(); }
    void undo() override { StartupPart::undo(); }
    void redo() override { StartupPart::redo(); }
    void findCommand() override { CommandsPart::findCommand(); }
    void selectAllSearch() override { CommandsPart::selectAllSearch(); }
    void clearSearch(bool keepOpen = false) override { PanelPart::clearSearch(keepOpen); }
    void switchToWorkspace(int number) override { WorkspacesPart::switchToWorkspace(number); }
    // What the pill bar asks.
    void switchWorkspace(const QString& id) override { WorkspacesPart::switchWorkspace(id); }
    void moveWorkspace(int from, int to) override { WorkspacesPart::moveWorkspace(from, to); }
    void renameWorkspace(const QString& id) override { WorkspacesPart::renameWorkspace(id); }
    void removeWorkspace(const QString& id) override { WorkspacesPart::removeWorkspace(id); }
    void newWorkspace() override { WorkspacesPart::newWorkspace(); }
    void setShowsWorkspacePills(bool shown) override {
        WorkspacesPart::setShowsWorkspacePills(shown);
    }
    QMenu* makePillColorMenu(const QString& id, QWidget* parent) override {
        return WorkspacesPart::makePillColorMenu(id, parent);
    }
    QMenu* makePillPositionMenu(QWidget* parent) override {
        return WorkspacesPart::makePillPositionMenu(parent);
    }
    void escapePressed() override { TilesPart::escapePressed(); }
    void commandReturnPressed() override { CommandsPart::commandReturnPressed(); }
    void copySearch() override { CommandsPart::copySearch(); }
    void cutSearch() override { CommandsPart::cutSearch(); }
    void pasteIntoSearch() override { CommandsPart::pasteIntoSearch(); }
    QString markedSearchText() const override { return searchMarked; }
    void commitTyped(const QString& typed) override { CommandsPart::commitTyped(typed); }
    void setMarkedSearchText(const QString& marked) override {
        CommandsPart::setMarkedSearchText(marked);
    }
    QRect searchCaretScreenRect() const override { return CommandsPart::searchCaretScreenRect(); }
    QStringList droppedEntries(const QMimeData& data) const override {
        return RowEditingPart::droppedEntries(data);
    }
    DropSuits dropSuits(const QStringList& entries) const override;
    int addDropped(const QStringList& entries, int row, int col) override {
        return RowEditingPart::addDropped(entries, row, col);
    }

private:
    // Handed to the parts when they are built, used only later.
    StartupNeedsMet m_startupNeeds{*this};
    DialogsNeedsMet m_dialogsNeeds{*this};
    AssistantNeedsMet m_assistantNeeds{*this};
    SummonNeedsMet m_summonNeeds{*this};
    SearchNeedsMet m_searchNeeds{*this};
    SettingsNeedsMet m_settingsNeeds{*this};
    InstallNeedsMet m_installNeeds{*this};
    ViewNeedsMet m_viewNeeds{*this};
    CommandsNeedsMet m_commandsNeeds{*this};
    RowsNeedsMet m_rowsNeeds{*this};
    TilesNeedsMet m_tilesNeeds{*this};
    // Start's step for the installed copy: the agreement, then the setup.
    void agreementStep();
    static QPointer<QuillomarController> s_shared;
};
