// Bringing the program up: the start steps in their order, the panel's edit
// keys and the program's icon.
#include "app/dialogs/AppIcon.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "foldercolors/FolderColorizer.h"
#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "install/SetupAssistant.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/Accessibility.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/Badges.h"
#include "platform/LanguageSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "search/FileNameIndex.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "view/EditResponder.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>

namespace {
// Silent unless asked for (QT_LOGGING_RULES="quillomar.start.debug=true"):
// what each start step costs, to see what stands before the hotkeys work.
Q_LOGGING_CATEGORY(startLog, "quillomar.start", QtInfoMsg)

class StepTimes {
public:
    StepTimes() { m_clock.start(); }
    void operator()(const char* step) {
        qCDebug(startLog, "%s: %.1f ms", step, double(m_clock.nsecsElapsed()) / 1e6);
        m_clock.restart();
    }

private:
    QElapsedTimer m_clock;
};
} // namespace

void QuillomarController::start() {
    StepTimes took;
    // 1. The shared reference comes first: services started below may ask for it.
    s_shared = this;
    panel().startBegun = true;
    // 3. to 6.
    useCurrentAppIcon();
    took("icon");
    // 7. A copy running from a disk image may hand over to the moved copy;
    // the panel stands behind the offer.
    if (install().runningFromDiskImage()) {
        readyPanel();
        if (install().offerMoveFromDiskImage())
            return;
    }
    // The hotkeys come first: everything below waits for its turn, and a
    // summons that comes sooner readies the panel itself.
    summon().startEventTap();
    took("hotkeys");
    // The installed applications are read on the workers from now on; the
    // rows wait for nothing of them.
    platform::ApplicationCatalogue::of(m_services).startReading();
    platform::mainQueue(m_services, this, [this] { readyPanel(); });
    // Right after start, the rows are made once while the panel waits hidden,
    // so that even the first summons only maps it.
    platform::mainQueue(m_services, this, [this] {
        StepTimes rebuilt;
        panel().preparePanel();
        rebuilt("rows made");
        // What start read and let go (entries, the stored rows' text) is
        // given back.
        if (!panel().isPanelVisible())
            panel().returnMemoryWhileHidden();
    });
    // The steps that can wait until the hotkeys work.
    platform::mainQueue(m_services, this, [this] {
        StepTimes took;
        // 2. A key the system's text fields read; kept for settings files that
        // carry it. Storing writes the whole settings file, rows and all: it
        // waits for the hotkeys, and is skipped when the file holds it already.
        const QString autoFillKey = QStringLiteral("NSAutoFillHeuristicControllerEnabled");
        auto& store = platform::SettingsStore::of(m_services);
        if (store.boolIfBool(autoFillKey) != false)
            store.set(autoFillKey, false);
        // 8. to 19.
        install().quitInstalledCopyIfTesting();
        install().removeStrayInstallersFromApplications();
        install().watchForInstallers();
        tiles().watchRunningApps();
        // A new catalogue of installed applications reads a running search again.
        commands().watchInstalledApps();
        // Drives coming and going keep drives rows current.
        tiles().watchDrives();
        // Other applications' counts, heard from now on.
        platform::BadgeSource::of(m_services).listen();
        took("watchers");
        settings().backUpIfDue();
        settings().listPresetsAgain();
        settings().startSync();
        folderColorizer().startWatching();
        install().startUpdateChecks();
        took("backup, sync, folder colours, updates");
        summon().watchMenuBarDoubleClicks();
        recent().watchFrontDocuments();
        recent().refreshRecentFiles(true);
        workspacesPart().updateWorkspaceUI();
        took("recent files and workspaces");
        // 20. Other parts ask for a workspace to come forward by notification.
        QPointer<QuillomarController> self(this);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, WorkspaceStore::focusNotification, [self](const platform::Notification& note) {
                if (self)
                    self->workspacesPart().focusChangedWorkspace(note.object);
            });
        // 21.
        summon().updateMenuBarIcon();
        // Without a tray the tray item is no way in: the user is told which is.
        summon().tellWhenNoTray();
        settings().setUpLoginItemIfNeeded();
        summon().followSettingsReplacement();
        auto& scheduler = platform::Scheduler::of(m_services);
        // 22. The own file-name index starts once the program has settled.
        if (SearchPart::searchesWithoutSpotlight(m_services))
            scheduler.after(fileIndexDelay, this, [this] { search().fileIndex().start(); });
        else
            search().lookAtLocator(); // a locator without its database leaves it to the index
        // 23. The installed copy asks for the agreement first; the setup
        // assistant then guides through the permissions.
        if (isInstalledCopy()) {
            scheduler.after(agreementDelay, this, [self] {
                if (self)
                    self->agreementStep();
            });
        } else {
            if (CommandsPart::usesVoice(services()) && commands().voicePermissionUnasked())
                scheduler.after(voiceAskDelay, this, [self] {
                    if (self)
                        self->commands().askForVoicePermission(false);
                });
            platform::isProcessTrusted(true);
        }
        took("menu bar icon, login item, settings file");
    });
}

void QuillomarController::readyPanel() {
    if (panel().panel)
        return;
    StepTimes took;
    if (!editMenu)
        setUpEditMenu();
    took("edit menu");
    panel().loadTabs();
    took("rows loaded");
    panel().buildPanel();
    took("panel built");
}

void QuillomarController::agreementStep() {
    if (LicenseAgreementWindow::isAccepted(m_services) ||
        LicenseAgreementWindow::askToAgree(m_services)) {
        SetupAssistant::showIfNeeded(install());
        return;
    }
    // Declining the agreement ends the program.
    platform::LanguageSystem::of(m_services).quit();
}

bool QuillomarController::isInstalledCopy() const {
    return platform::Places::of(m_services).installedCopy;
}

void QuillomarController::setUpEditMenu() {
    // No menu bar here: the commands are the panel's own actions, acting
    // through their keys while the panel has the keyboard. The menu only holds
    // them in order; its title stays untranslated, as a menu's title would.
    editMenu = std::make_unique<QMenu>(QStringLiteral("Edit"));
    struct Item {
        const char* title;
        EditCommand command;
        QKeySequence keys;
    };
    const Item items[] = {
        {"Undo", EditCommand::undo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo", EditCommand::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {nullptr, EditCommand::undo, {}},
        {"Cut", EditCommand::cut, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy", EditCommand::copy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste", EditCommand::paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Select All", EditCommand::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    QPointer<QuillomarController> self(this);
    for (const Item& item : items) {
        if (!item.title) {
            editMenu->addSeparator();
            continue;
        }
        QAction* action = editMenu->addAction(L(QString::fromLatin1(item.title)));
        action->setShortcut(item.keys);
        // Only while the panel is the active window.
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key repeats its command, as a held arrow keeps moving.
        action->setAutoRepeat(true);
        const EditCommand command = item.command;
        QObject::connect(action, &QAction::triggered, this, [self, command] {
            if (self)
                self->sendEditCommand(command);
        });
    }
    if (panel().panel)
        attachEditMenu();
}

void QuillomarController::attachEditMenu() {
    KeyablePanel* window = panel().panel.get();
    if (!window || !editMenu)
        return;
    for (QAction* action : editMenu->actions())
        if (!action->isSeparator() && !window->actions().contains(action))
            window->addAction(action);
}

void QuillomarController::sendEditCommand(EditCommand command) {
    // To the focused view, then up its parents, as a responder chain would.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* responder = dynamic_cast<EditResponder*>(w);
            responder && responder->performEdit(command))
            return;
    // Nobody in the panel edits yet: undo and redo act on the rows.
    if (command == EditCommand::undo)
        undo();
    else if (command == EditCommand::redo)
        redo();
}

void QuillomarController::useCurrentAppIcon() {
    // The desktop takes a program's icon from its windows, whenever it is set:
    // decoding its pictures waits until the hotkeys are in place.
    platform::mainQueue(m_services, this, [] { QGuiApplication::setWindowIcon(::appIcon()); });
    if (!isInstalledCopy())
        return;
    // The build stamp: the executable's modification time in whole seconds.
    const QString executable = platform::Places::of(m_services).executablePath;
    if (executable.isEmpty())
        return;
    const QDateTime modified = QFileInfo(executable).lastModified();
    if (!modified.isValid())
        return;
    const QString stamp = QString::number(modified.toSecsSinceEpoch());
    auto& settings = platform::SettingsStore::of(m_services);
    static const platform::Preference<QString> iconRefresh{iconRefreshKey, QString()};
    if (iconRefresh.stored(settings) == stamp)
        return;
    // Registering the program with the desktop again has nothing to do here:
    // desktop entries name their icon themselves. The stamp is kept so that
    // settings files carry the same value everywhere.
    settings.set(iconRefreshKey, stamp);
}
