// The rows view's right-click menu put on screen: the model for what lies
// under the pointer, answered by the controller, rendered into a QMenu whose
// items hand their carried value to the action table when chosen.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/Icons.h"
#include "platform/RunningApplications.h"
#include "view/ContextActions.h"
#include "view/ContextMenu.h"
#include "view/SwitcherView.h"
#include "widgets/Symbols.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QMimeDatabase>
#include <QScreen>

namespace {

// The controller's answers to the menu's questions.
class ControllerQueries final : public ContextMenuQueries {
public:
    explicit ControllerQueries(QuillomarController& c) : c(c) {}

    bool built(const QString& action) const override { return contextActions::built(action); }
    std::optional<QUrl> finderURL(const SwitcherItem& item) const override {
        return QuillomarController::finderURL(item);
    }
    bool isAppBundle(const QString& path) const override { return tiles::isAppBundle(path); }
    std::optional<QStringList> recentFiles(const QString& app) const override {
        return c.recentFiles(app);
    }
    std::vector<HiddenApp> hiddenRunningApps() const override {
        // An application is found by its identifier among those running; a
        // hidden one that is not running shows no icon.
        QHash<QString, QString> entries;
        for (const auto& app : platform::RunningApplications::shared().list())
            if (app.bundlePath)
                entries.insert(QuillomarController::runningAppID(app), *app.bundlePath);
        std::vector<HiddenApp> out;
        for (const auto& app : QuillomarController::hiddenRunningApps())
            out.push_back({app.id, app.name, entries.value(app.id)});
        return out;
    }
    bool hasIconSizeItem() const override { return true; }
    std::vector<Spacing> spacingChoices() const override {
        std::vector<Spacing> out;
        for (const auto& s : PanelMetrics::spacingChoices)
            out.push_back({s.name, s.width});
        return out;
    }
    double spacingSetting() const override { return c.spacingSetting(); }
    std::optional<QString> recentOnlyApp(int row) const override { return c.recentOnlyApp(row); }
    bool isRecentRowAppsOnly(int row) const override { return c.isRecentRowAppsOnly(row); }
    QString recentIconSize(int row) const override { return c.recentIconSize(row); }
    bool isRecentGrouped(int row) const override { return c.isRecentGrouped(row); }
    QString appName(const QString& path) const override {
        return QuillomarController::appName(path);
    }
    bool lineHasRunningApps(int row) const override { return c.lineHasRunningApps(row); }
    std::vector<Workspace> otherWorkspaces() const override {
        std::vector<Workspace> out;
        for (const auto& w : c.otherWorkspaces())
            out.push_back({w.id, w.name});
        return out;
    }
    bool isEjectable(const QString& path) const override {
        return QuillomarController::isEjectable(path);
    }
    bool isDrive(const QString& path) const override {
        // A path on a network file system is never looked at here: a server
        // that is gone would hold the menu (and the panel) for minutes.
        return !c.networkEntries.isRemote(path) && tiles::isDrive(path);
    }
    QString driveIconSize(int row) const override { return c.driveIconSize(row); }
    bool isWebLinkEntry(const QString& entry) const override {
        return tiles::isWebLinkEntry(entry);
    }
    bool isGroupEntry(const QString& entry) const override { return tiles::isGroupEntry(entry); }
    std::optional<QStringList> groupMembers(const QString& entry) const override {
        const auto group = QuillomarController::decodeGroup(entry);
        return group ? std::optional(group->paths) : std::nullopt;
    }
    QString shortName(const QString& path) const override {
        return QuillomarController::shortName(path);
    }

private:
    QuillomarController& c;
};

// Names wider than half the screen lose their middle.
QString menuText(const ContextMenuEntry& e, const QMenu& menu) {
    const QScreen* screen = menu.screen() ? menu.screen() : QGuiApplication::primaryScreen();
    const int limit = screen ? screen->availableGeometry().width() / 2 : 600;
    return shownTitle(e, QFontMetrics(menu.font()), limit);
}

// A file or application's icon at 16 x 16; on a network file system the icon
// of its name's type, so that the menu never waits on a server.
QIcon entryIcon(const ContextMenuEntry& e, const QuillomarController& c) {
    if (e.iconPath.isEmpty())
        return e.symbol.isEmpty() ? QIcon() : symbolIcon(e.symbol);
    if (c.networkEntries.isRemote(e.iconPath)) {
        static const QMimeDatabase types;
        const QMimeType type = types.mimeTypeForFile(e.iconPath, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    return QIcon(platform::Icons::shared().fileIcon(e.iconPath).pixmap(16, 16));
}

void render(QMenu& menu, const std::vector<ContextMenuEntry>& model, QuillomarController& c,
            const std::optional<contextActions::Target>& target) {
    for (const ContextMenuEntry& e : model) {
        switch (e.kind) {
        case ContextMenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case ContextMenuEntry::Kind::iconSize:
            menu.addAction(c.makeIconSizeItem(&menu));
            break;
        case ContextMenuEntry::Kind::submenu: {
            QMenu* sub = menu.addMenu(entryIcon(e, c), menuText(e, menu));
            sub->setSeparatorsCollapsible(false);
            render(*sub, e.children, c, target);
            break;
        }
        case ContextMenuEntry::Kind::item: {
            QAction* action = menu.addAction(entryIcon(e, c), menuText(e, menu));
            action->setEnabled(e.enabled);
            action->setCheckable(e.checked);
            action->setChecked(e.checked);
            if (!e.toolTip.isEmpty())
                action->setToolTip(e.toolTip);
            if (e.action.isEmpty())
                break;
            QPointer<QuillomarController> weak(&c);
            QObject::connect(action, &QAction::triggered, &menu,
                             [weak, name = e.action, value = e.value, target] {
                                 if (weak)
                                     contextActions::choose(weak, name, value, target);
                             });
            break;
        }
        }
    }
}

} // namespace

void ViewPart::buildContextMenu(QMenu& menu, QPointF p) {
    const SwitcherView* view = switcherView;
    buildContextMenu(menu, view ? view->tileAt(p) : std::nullopt,
                     view ? view->rowAt(p) : std::nullopt);
}

void ViewPart::buildContextMenu(QMenu& menu, std::optional<TileRef> hit, std::optional<int> rowAt) {
    QuillomarController& c = ctl();
    const std::vector<SwitcherRow>& rows = c.currentRows();
    const ControllerQueries queries(c);
    const std::vector<ContextMenuEntry> model = ::buildContextMenu(rows, hit, rowAt, &queries);

    std::optional<contextActions::Target> target;
    const int index = hit ? hit->row : rowAt.value_or(-1);
    if (const std::optional<RowIdentity> row = RowIdentity::of(rows, index, c.activeWorkspaceID)) {
        target = contextActions::Target{*row, std::nullopt};
        const std::vector<SwitcherItem>& items = rows[size_t(index)].items;
        if (hit && hit->col >= 0 && hit->col < int(items.size()))
            target->tileEntry = items[size_t(hit->col)].pinnedPath;
    }
    menu.setSeparatorsCollapsible(false);
    render(menu, model, c, target);
}

void ViewPart::addDriveSizeMenu(QMenu& menu, int row) {
    QuillomarController& c = ctl();
    const ControllerQueries queries(c);
    std::vector<ContextMenuEntry> model;
    ::addDriveSizeMenu(model, c.currentRows(), row, &queries);
    render(menu, model, c, std::nullopt);
}

void ViewPart::chooseAction(const QString& action, const QVariant& value,
                            const std::optional<RowIdentity>& row) {
    std::optional<contextActions::Target> target;
    if (row)
        target = contextActions::Target{*row, std::nullopt};
    contextActions::choose(&ctl(), action, value, target);
}

bool ViewPart::canChoose(const QString& action) {
    return contextActions::built(action);
}
