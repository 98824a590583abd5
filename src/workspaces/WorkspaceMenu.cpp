// The workspace menu, the footer's workspace button and the dialogs that
// make, rename and remove workspaces.
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/DialogService.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/TextRules.h"
#include "widgets/Symbols.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace {

QIcon symbolFor(const char* name) {
    return symbolIcon(QString::fromLatin1(name));
}

} // namespace

// Builds the menu afresh from the current list, so ticks, names and enabled states hold for the
// moment it is made. Actions carry a workspace's id, not a pointer or index, because the list may
// change before a queued choice runs.
QMenu* WorkspacesPart::makeWorkspaceMenu(QWidget* parent) {
    // Each choice runs once the menu has closed.
    const auto queued = [this](std::function<void(WorkspacesPart&)> fn) {
        // `fn` is copied into the queued call, which must not depend on the menu:
        // workspaceButtonClicked destroys its menu soon after exec returns.
        platform::mainQueue(m_services, &m_context, [this, fn] { fn(*this); });
    };
    auto* menu = new QMenu(parent);
    for (size_t i = 0; i < workspaces.size(); ++i) {
        const Workspace& w = workspaces[i];
        QAction* item = menu->addAction(WorkspacePillBar::shownName(w.name));
        item->setData(w.id);
        item->setCheckable(true);
        item->setChecked(w.id == activeWorkspaceID);
        // Ctrl+1 to Ctrl+9, the keys the rows view answers.
        if (i < 9)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))));
        // `w` refers into `workspaces`, so the id is copied for the handler.
        QObject::connect(item, &QAction::triggered, menu, [queued, id = w.id] {
            queued([id](WorkspacesPart& q) { q.switchWorkspace(id); });
        });
    }
    menu->addSeparator();
    QObject::connect(menu->addAction(L(QStringLiteral("New Workspace…"))), &QAction::triggered,
                     menu, [queued] { queued([](WorkspacesPart& q) { q.newWorkspace(); }); });

    // A list of the workspaces, each item calling `chosen` with its id.
    const auto workspaceList = [&](const QString& title, const char* symbol,
                                   void (*chosen)(WorkspacesPart&, const QString&)) {
        QMenu* list = menu->addMenu(symbolFor(symbol), L(title));
        for (const Workspace& w : workspaces) {
            QAction* item = list->addAction(QIcon(RowColor::swatch(w.color)),
                                            WorkspacePillBar::shownName(w.name));
            item->setData(w.id);
            // Without a `chosen` function the item opens a colour submenu of its own instead of
            // acting on a click. Only the Pill Color list below is built that way.
            if (chosen)
                QObject::connect(item, &QAction::triggered, list, [queued, chosen, id = w.id] {
                    queued([chosen, id](WorkspacesPart& q) { chosen(q, id); });
                });
            else
                item->setMenu(makePillColorMenu(w.id, list));
        }
        return list;
    };
    workspaceList(QStringLiteral("Rename Workspace"), "pencil",
                  [](WorkspacesPart& q, const QString& id) { q.renameWorkspace(id); });
    // The last workspace can't be removed, so the entry is disabled when just one is left;
    // `removeWorkspace` tests the same limit again. The list is returned by the helper so that its
    // menu action can be reached here.
    workspaceList(QStringLiteral("Remove Workspace"), "trash",
                  [](WorkspacesPart& q, const QString& id) { q.removeWorkspace(id); })
        ->menuAction()
        ->setEnabled(workspaces.size() > 1);
    menu->addSeparator();
    QAction* pillsShown = menu->addAction(L(QStringLiteral("Show Workspace Pills")));
    pillsShown->setCheckable(true);
    pillsShown->setChecked(showsWorkspacePills(m_services));
    // This handler runs directly instead of through `queued`, so it needs its own guard: the
    // pointer turns null once m_context is destroyed, and `this` is then left alone.
    const QPointer<QObject> alive(&m_context);
    QObject::connect(pillsShown, &QAction::triggered, menu, [this, alive] {
        if (alive)
            toggleWorkspacePillsChosen();
    });
    workspaceList(QStringLiteral("Pill Color"), "paintpalette", nullptr);
    menu->addMenu(makePillPositionMenu(menu));
    // Only where the system pairs applications with its Focus modes.
    if (!platform::Places::of(m_services).focusSettingsAddress.isEmpty()) {
        menu->addSeparator();
        QObject::connect(menu->addAction(L(QStringLiteral("Use with Focus…"))), &QAction::triggered,
                         menu, [queued] { queued([](WorkspacesPart& q) { q.focusHelp(); }); });
    }
    return menu;
}

// Falls back to the name "Default" when there is no active record. With a workspace called Studio
// and an untranslated label the result is "Workspace: Studio".
QString WorkspacesPart::workspaceItemTitle() const {
    const Workspace* active = activeWorkspaceRecord();
    return L(QStringLiteral("Workspace:")) + u' ' +
           WorkspacePillBar::shownName(active ? active->name : QStringLiteral("Default"));
}

void WorkspacesPart::workspaceButtonClicked(QWidget* button) {
    if (!button)
        return;
    // Made without a parent, so the unique_ptr is the only owner and the menu ends with this call.
    std::unique_ptr<QMenu> menu(makeWorkspaceMenu(nullptr));
    // Must run exactly once for each menu, after all its items exist: a second pass would turn
    // "R&&D" into "R&&&&D".
    WorkspacePillBar::keepAmpersands(menu.get());
    m_needs.setShowingMenu(true);
    // Opens four pixels below the button's lower left corner and blocks until the menu closes.
    menu->exec(button->mapToGlobal(QPoint(0, button->height() + 4)));
    // Cleared through the queue and not at once, so the flag still stands while the click that
    // closed the menu is being handled.
    platform::mainQueue(m_services, &m_context, [this] { m_needs.setShowingMenu(false); });
}

// Asks for a name, builds the record, saves the list and only then switches to the new workspace.
// The panel is away while the dialog is up, so both the cancelled and the finished path have to
// show it again.
void WorkspacesPart::newWorkspace() {
    m_panel.putPanelAway();
    m_needs.bringPanelForward();
    platform::AlertSpec alert{
        QStringLiteral("New Workspace"),
        QStringLiteral("A workspace is its own set of rows — for example Studio, Office or "
                       "Travel. Switch between them from ⚙ → Workspace, the name in the bottom "
                       "bar, or ⌘1–⌘9."),
        {QStringLiteral("Create"), QStringLiteral("Cancel")},
        L(QStringLiteral("Workspace name")),
        QStringLiteral("Start with a copy of the current rows")};
    QString typed;
    bool copyRows = false;
    const int answer =
        platform::DialogService::of(m_services).runWithCheckBox(alert, typed, copyRows);
    // Cancelling leaves before anything is stored or added.
    if (answer != platform::DialogService::firstButton) {
        m_panel.showPanel();
        return;
    }
    const QString name = text::trimmedBlanks(typed).toString();
    // Comes before `storedRows` is read below, so that a copy holds the rows as they are now.
    m_rows.storeRows();
    // A name of blanks only becomes a numbered one: with two workspaces present it is "Workspace
    // 3". Names may repeat, for instance when "Workspace 1" has been removed from three, since the
    // id tells workspaces apart. The look starts out present with no field set, and applying such
    // a look removes all six settings.
    Workspace made{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                   name.isEmpty() ? QStringLiteral("Workspace %1").arg(workspaces.size() + 1)
                                  : name,
                   {},
                   0,
                   std::nullopt,
                   RunningAppsLook{}};
    if (copyRows) {
        made.tabs = m_rows.storedRows();
        made.runningPosition = m_needs.runningRowPosition();
        made.runningApps = RunningAppsLook::current(platform::SettingsStore::of(m_services));
    } else {
        // A workspace made without a copy starts with one empty row, not with none.
        made.tabs.push_back(CustomTab{QStringLiteral("Favorites"), {}});
    }
    // Copied now, because `made` is moved into the list before the id is needed for the switch.
    const QString id = made.id;
    workspaces.push_back(std::move(made));
    m_needs.tellIfUnsaved(
        WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces));
    // The record has to be in the list first, as the switch is given only its id.
    switchWorkspace(id);
    m_panel.showPanel();
}

// Each way out shows the panel again, including an unknown id and a cancelled dialog. `found` only
// supplies the old name to the dialog and must not be used after it.
void WorkspacesPart::renameWorkspace(const QString& id) {
    const Workspace* found = workspaceWithID(id);
    if (!found) {
        m_panel.showPanel();
        return;
    }
    const std::optional<QString> name =
        m_needs.askName(QStringLiteral("Rename workspace"), found->name);
    if (!name) {
        m_panel.showPanel();
        return;
    }
    // The list may have changed while the dialog was up: the id is looked up again.
    for (Workspace& w : workspaces) {
        if (w.id == id) {
            w.name = *name;
            // Saved only when the id was still there; otherwise nothing is renamed or written, and
            // the interface is just refreshed.
            m_needs.tellIfUnsaved(
                WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces));
            break;
        }
    }
    updateWorkspaceUI();
    m_panel.showPanel();
}

// Checks twice that the workspace exists and that another one would remain: before asking, to
// avoid a pointless dialog, and again after the answer. The early returns come before the panel is
// put away, so they need not show it.
void WorkspacesPart::removeWorkspace(const QString& id) {
    if (workspaces.size() < 2)
        return;
    const Workspace* found = workspaceWithID(id);
    if (!found)
        return;
    // Finds the first workspace in stored order with a different id: for A, B and C, removing A
    // gives B and removing C gives A. It walks the live list on every call, which lets the same
    // lambda serve before and after the dialog.
    const auto other = [&]() -> const Workspace* {
        for (const Workspace& w : workspaces)
            if (w.id != id)
                return &w;
        return nullptr;
    };
    if (!other())
        return;
    m_panel.putPanelAway();
    m_needs.bringPanelForward();
    // The name is copied into the alert here; `found` may dangle once the dialog has run.
    const platform::AlertSpec alert{
        QStringLiteral("Remove the workspace “") + found->name + QStringLiteral("”?"),
        QStringLiteral("Its rows are removed from Quillomar (your apps and files aren’t "
                       "touched). Your other workspaces stay as they are."),
        {QStringLiteral("Remove"), QStringLiteral("Cancel")}};
    const int answer = platform::DialogService::of(m_services).runAlert(alert);
    // The list may have been replaced while the dialog was up (a sync, a
    // preset): both workspaces are found again after the answer.
    const Workspace* next = other();
    if (answer == platform::DialogService::firstButton && workspaceWithID(id) && next) {
        // The switch comes before the erase, while both records are still in the list, so the
        // active id never names an erased workspace. `next` points into `workspaces` and is
        // invalid after the erase.
        if (id == activeWorkspaceID)
            switchWorkspace(next->id);
        std::erase_if(workspaces, [&](const Workspace& w) { return w.id == id; });
        m_needs.tellIfUnsaved(
            WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces));
        updateWorkspaceUI();
    }
    m_panel.showPanel();
}

void WorkspacesPart::focusHelp() {
    m_panel.putPanelAway();
    m_needs.bringPanelForward();
    const platform::AlertSpec alert{
        QStringLiteral("Show a workspace for each Focus"),
        QStringLiteral("Quillomar can switch workspaces automatically when a Focus turns on:\n"
                       "\n"
                       "1. In System Settings, open Focus and choose a Focus (for example "
                       "Work).\n"
                       "2. Scroll down to Focus Filters and click Add Filter.\n"
                       "3. Choose Quillomar, pick the workspace, and click Add.\n"
                       "\n"
                       "When that Focus ends, Quillomar goes back to your first workspace."),
        {QStringLiteral("Open Focus Settings"), QStringLiteral("Close")}};
    // Opening the settings leaves the panel away; closing the dialog brings it back. The address
    // is the one whose presence makes the menu offer this help.
    if (platform::DialogService::of(m_services).runAlert(alert) ==
        platform::DialogService::firstButton) {
        platform::Launcher::of(m_services)
            .open(QUrl(platform::Places::of(m_services).focusSettingsAddress));
        return;
    }
    m_panel.showPanel();
}
