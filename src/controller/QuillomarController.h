#pragma once

#include "app/LaunchTarget.h"
#include "platform/Services.h"
#include "view/EditResponder.h"
#include "view/SwitcherHost.h"
#include "widgets/PanelDelegate.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AssistantPart;
class FolderColorizer;
class CommandsPart;
class DialogsPart;
class InstallPart;
class PanelPart;
class RecentPart;
class RowEditingPart;
class SearchPart;
class SettingsPart;
class StartupPart;
class SummonPart;
class TilesPart;
class ViewPart;
class WorkspacesPart;

// The one controller of the running program. Each subsystem keeps its state
// and operations in its own part, in its own folder; this class holds one of
// each and hands them out, so that a change to one part's header rebuilds only
// the code that uses that part. It lives on the main thread.
class QuillomarController : public QObject,
                            public LaunchTarget,
                            public SwitcherHost,
                            public PanelDelegate {
    Q_OBJECT
public:
    // Only initialises the object; nothing happens until start().
    // Its parts are given `services`: by default the installed record, so
    // that a test's swapped fakes are what they see.
    explicit QuillomarController(
        const platform::Services& services = platform::services::current());
    ~QuillomarController() override;

    // The running controller while it exists; empty until start() stores it.
    static QuillomarController* shared();

    // The services the controller was built with, which every part was given.
    const platform::Services& services() const { return m_services; }

    // The parts, built with the controller and gone with it.
    PanelPart& panel() { return *m_panel; }
    const PanelPart& panel() const { return *m_panel; }
    StartupPart& startup() { return *m_startup; }
    const StartupPart& startup() const { return *m_startup; }
    DialogsPart& dialogs() { return *m_dialogs; }
    const DialogsPart& dialogs() const { return *m_dialogs; }
    ViewPart& view() { return *m_view; }
    const ViewPart& view() const { return *m_view; }
    TilesPart& tiles() { return *m_tiles; }
    const TilesPart& tiles() const { return *m_tiles; }
    SummonPart& summon() { return *m_summon; }
    const SummonPart& summon() const { return *m_summon; }
    RowEditingPart& rowEditing() { return *m_rowEditing; }
    const RowEditingPart& rowEditing() const { return *m_rowEditing; }
    CommandsPart& commands() { return *m_commands; }
    const CommandsPart& commands() const { return *m_commands; }
    SearchPart& search() { return *m_search; }
    const SearchPart& search() const { return *m_search; }
    RecentPart& recent() { return *m_recent; }
    const RecentPart& recent() const { return *m_recent; }
    // The workspaces and assistant parts have members named after their
    // subsystem already (the workspace list, the request logic).
    WorkspacesPart& workspacesPart() { return *m_workspaces; }
    const WorkspacesPart& workspacesPart() const { return *m_workspaces; }
    SettingsPart& settings() { return *m_settings; }
    const SettingsPart& settings() const { return *m_settings; }
    AssistantPart& assistantPart() { return *m_assistant; }
    const AssistantPart& assistantPart() const { return *m_assistant; }
    InstallPart& install() { return *m_install; }
    const InstallPart& install() const { return *m_install; }
    // The folder colours: the palette and the coloured folders followed.
    FolderColorizer& folderColorizer() { return *m_folderColorizer; }

    // Brings the program up; see the steps in the implementation (Start.cpp).
    void start() override;
    // Makes the program's own icon the application's icon and, for the
    // installed copy, keeps the build stamp below.
    void useCurrentAppIcon();
    static inline const QString iconRefreshKey = QStringLiteral("iconRefreshedForBuild");
    // The program's display name; with a path, that application's.
    static QString appName();
    // The edit keys made, the rows read and the panel built, hidden: once,
    // on the turn after the hotkeys start to work, or sooner by a summons
    // that comes first.
    void readyPanel();
    // Forgets the row edits that could be undone or redone.
    void forgetRowUndo();
    // Raises and activates a showing panel.
    void raiseShowingPanel();
    // The program runs as the installed copy (see platform::Places).
    bool isInstalledCopy() const;
    // Delays of start's later steps, in seconds.
    static constexpr double agreementDelay = 0.6;
    static constexpr double voiceAskDelay = 1.5;
    static constexpr double fileIndexDelay = 3.0;

    // The editing commands (Undo, Redo, Cut, Copy, Paste, Select All) as the
    // panel's actions with their keys; made once by start, before the panel.
    void setUpEditMenu();
    std::unique_ptr<class QMenu> editMenu;
    // Gives the panel the edit actions' keys; as the panel is built.
    void attachEditMenu();
    // One editing command, to the focused view or its parents; undo and redo
    // reach the rows when no view takes them.
    void sendEditCommand(EditCommand command);

    // Handed over from the application delegate.
    void openSharedRows(const QList<QUrl>& files) override;
    void openPresetFiles(const QList<QUrl>& files) override;
    void imageCopyStarted(const QString& imageTree) override;
    void panelRequested(PanelRequest request) override;

    // What the rows view calls.
    const std::vector<SwitcherRow>& currentRows() const override;
    ViewMetrics viewMetrics() const override;
    TileRef selection() const override;
    bool isSearching() const override;
    void move(int dx, int dy) override;
    bool canCombineRows(int from, int into) const override;
    bool canPlaceRowBeside(int from, int target) const override;
    bool matches(const SwitcherItem& item) const override;
    bool drawsRunningDots() const override;
    bool showsBadges() const override;
    std::optional<int> colorPanelRow() const override;
    void perform(const ViewCommand& command) override;
    bool canPerform(ViewCommand::Op op) const override;
    void chooseAction(const QString& action, const QVariant& value,
                      const std::optional<RowIdentity>& row) override;
    bool canChoose(const QString& action) const override;
    void setShowingMenu(bool showing) override;
    QString activeWorkspace() const override;
    std::optional<QString> sidebarSide() const override;
    bool sidebarStaysOpen() const override;
    bool lineHasRunningApps(int row) const override;
    void buildContextMenu(QMenu& menu, QPointF p) override;
    void addDriveSizeMenu(QMenu& menu, int row) override;
    void typeSearch(const QString& typed) override;
    void deleteSearchCharacter() override;
    void deleteSearchCharacterForward() override;
    void moveSearchCaret(int direction, bool word, bool toEdge, bool extend) override;
    bool recallSearch(bool older) override;
    void returnPressed() override;
    void searchWebForTyped() override;
    void revealSelectedInFinder() override;
    void toggleQuickLook() override;
    void copySelectedPath() override;
    void undo() override;
    void redo() override;
    void findCommand() override;
    void selectAllSearch() override;
    void clearSearch(bool keepOpen = false) override;
    void switchToWorkspace(int number) override;
    void escapePressed() override;
    void commandReturnPressed() override;
    void copySearch() override;
    void cutSearch() override;
    void pasteIntoSearch() override;
    QString markedSearchText() const override;
    void commitTyped(const QString& typed) override;
    void setMarkedSearchText(const QString& marked) override;
    QRect searchCaretScreenRect() const override;
    QStringList droppedEntries(const QMimeData& data) const override;
    DropSuits dropSuits(const QStringList& entries) const override;
    int addDropped(const QStringList& entries, int row, int col) override;

private:
    const platform::Services& m_services;
    // What meets each part's needs, handed to the parts when they are built
    // and used only later. Kept behind the implementation, so that a change
    // to a part's needs rebuilds only the code that meets or uses them.
    struct Adapters;
    std::unique_ptr<Adapters> m_needs;
    // Built in this order by the constructor and destroyed in the reverse
    // one, after their needs exist and before they go; the panel, whose
    // window holds the other parts' views, goes last.
    std::unique_ptr<PanelPart> m_panel;
    std::unique_ptr<StartupPart> m_startup;
    std::unique_ptr<DialogsPart> m_dialogs;
    std::unique_ptr<ViewPart> m_view;
    std::unique_ptr<TilesPart> m_tiles;
    std::unique_ptr<SummonPart> m_summon;
    std::unique_ptr<RowEditingPart> m_rowEditing;
    std::unique_ptr<CommandsPart> m_commands;
    std::unique_ptr<SearchPart> m_search;
    std::unique_ptr<RecentPart> m_recent;
    std::unique_ptr<WorkspacesPart> m_workspaces;
    std::unique_ptr<SettingsPart> m_settings;
    std::unique_ptr<AssistantPart> m_assistant;
    std::unique_ptr<InstallPart> m_install;
    std::unique_ptr<FolderColorizer> m_folderColorizer;
    // Start's step for the installed copy: the agreement, then the setup.
    void agreementStep();
    static QPointer<QuillomarController> s_shared;
};
