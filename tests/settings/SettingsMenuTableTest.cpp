// The whole settings menu read back as a table: each line's title, check
// mark, enabled state and data, for the footer and the tray.
#include "controller/QuillomarController.h"
#include "install/InstallPart.h"
#include "language/Languages.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "search/Locator.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// "title" plus " [x]" / " [ ]" for a check mark, " (off)" when disabled and
// " = data" when the item carries some; "-" for a separator.
QStringList table(const QMenu* menu) {
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = a->text();
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!a->isEnabled())
            line += QStringLiteral(" (off)");
        if (a->data().isValid())
            line += QStringLiteral(" = ") + (a->data().typeId() == QMetaType::QStringList
                                                 ? a->data().toStringList().join(u',')
                                                 : a->data().toString());
        lines << line;
    }
    return lines;
}

QMenu* submenu(const QMenu* menu, const QString& title) {
    for (const QAction* a : menu->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

void runInstalledAs(bool installed, const QString& path) {
    platform::Places places = platform::Places::current();
    places.installedCopy = installed;
    places.executablePath = path;
    platform::Places::setCurrent(places);
}

TEST(SettingsMenuTable, theTopLevelOfTheTrayAndTheFooter) {
    runInstalledAs(false, QStringLiteral("/Users/me/build/Quillomar.app"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, true);
    const QString app = QuillomarController::appName();
    const QStringList tray{
        "About " + app,
        "-",
        "Open " + app,
        "-",
        "Workspace: Default",
        "Hotkey",
        "New Row",
        "Show Row",
        "-",
        "Appearance",
        "Options",
        "Language",
        "Smart Features",
        "-",
        "iCloud Sync",
        "Backups",
        "Presets",
        "Import && Export",
        "-",
        "Color Folders…",
        "Reset Selected Folders to Normal Color",
        "-",
        "Setup && Permissions…",
        QStringLiteral("Search Without Spotlight [%1]%2")
            .arg(SearchPart::searchesWithoutSpotlight(platform::services::current()) ? "x" : " ",
                 locator::program().isEmpty() ? " (off)" : ""),
        "Hide System Files in Search [x]",
        "Open at Login [ ]",
        "Show Settings Icon in Menu Bar [x]",
        "Install in Applications…",
        "-",
        "Quick Start",
        "License Agreement",
        app + " User Manual",
        "Check for Updates…",
        app + " " + QStringLiteral(QUILLOMAR_VERSION) + " (" +
            QString::number(InstallPart::buildNumber()) + ") (off)",
        "-",
        "Quit " + app,
    };
    EXPECT_EQ(table(&menu), tray);
    // The footer's menu starts at the workspaces.
    c.settings().fillSettingsMenu(&menu, false);
    EXPECT_EQ(table(&menu), tray.mid(4));
    // No item of the tree has a shortcut, the workspaces' Ctrl+1…9 aside.
    std::function<void(const QMenu*)> noShortcuts = [&](const QMenu* m) {
        for (const QAction* a : m->actions()) {
            if (a->text().startsWith(QStringLiteral("Workspace:")))
                continue;
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
            if (a->menu())
                noShortcuts(a->menu());
        }
    };
    noShortcuts(&menu);
}

TEST(SettingsMenuTable, theInstalledCopyShowsItsLoginItemAndNoInstall) {
    runInstalledAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::env().loginItem->current = platform::LoginItem::Status::enabled;
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    const QStringList lines = table(&menu);
    EXPECT_TRUE(lines.contains("Open at Login [x]"));
    EXPECT_FALSE(lines.contains("Install in Applications…"));
    // Choosing it unregisters; the next filling shows the real state.
    for (QAction* a : menu.actions())
        if (a->text() == QLatin1String("Open at Login"))
            a->trigger();
    c.settings().fillSettingsMenu(&menu, false);
    EXPECT_TRUE(table(&menu).contains("Open at Login [ ]"));
}

TEST(SettingsMenuTable, optionsAndTheSpacingChoicesFollowTheSettings) {
    auto& store = platform::SettingsStore::standard();
    store.set(QStringLiteral("showRunningDots"), false);
    store.set(QStringLiteral("iconSpacing"), 111.6);
    store.set(QStringLiteral("sidebarIconSpacing"), 111.4);
    store.set(QStringLiteral("showRunningAppsRow"), QStringLiteral("not a bool"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    EXPECT_EQ(
        table(submenu(&menu, "Options")),
        (QStringList{"Running Apps Row [x]", "Frequently Used Row [ ]", "Running Indicators [ ]",
                     "App Badges [x]", "Video && Music Previews [ ]", "Open on Mouse's Screen [x]",
                     "Double-Click Menu Bar to Open [x]", "Stay Open for These Apps…"}));
    QMenu* appearance = submenu(&menu, "Appearance");
    ASSERT_TRUE(appearance);
    QMenu* wideSpacing = nullptr;
    QMenu* sidebarSpacing = nullptr;
    QMenu* sidebarSize = nullptr;
    QList<QMenu*> labelSizes;
    for (const QAction* a : appearance->actions()) {
        if (a->text() == QLatin1String("Icon Spacing"))
            (wideSpacing ? sidebarSpacing : wideSpacing) = a->menu();
        if (a->text() == QLatin1String("Icon Size"))
            sidebarSize = a->menu(); // the second one is the sidebar's
        if (a->text() == QLatin1String("Name Label Size"))
            labelSizes << a->menu();
    }
    ASSERT_TRUE(wideSpacing && sidebarSpacing && sidebarSize);
    EXPECT_EQ(table(wideSpacing),
              (QStringList{"Fit to Screen", "-", "Extra Compact [ ] = 70", "Compact [ ] = 91",
                           "Standard [ ] = 100", "Roomy [x] = 112", "Extra Roomy [ ] = 128"}));
    EXPECT_EQ(table(sidebarSpacing),
              (QStringList{"Extra Compact [ ] = 70", "Compact [ ] = 91", "Standard [ ] = 100",
                           "Roomy [ ] = 112", "Extra Roomy [ ] = 128"}));
    // No valid sidebar size stored: the wide panel's is ticked.
    EXPECT_EQ(table(sidebarSize),
              (QStringList{"Large [x] = Large", "Medium [ ] = Medium", "Small [ ] = Small"}));
    EXPECT_EQ(labelSizes.size(), 2);

    // Choosing Compact stores it and rebuilds once the menu has closed.
    for (QAction* a : wideSpacing->actions())
        if (a->text() == QLatin1String("Compact"))
            a->trigger();
    test::env().scheduler->runPending();
    EXPECT_EQ(store.doubleValue(QStringLiteral("iconSpacing")), 91);
}

TEST(SettingsMenuTable, inFrenchTheNewItemsAreFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    const QStringList lines = table(&menu);
    EXPECT_TRUE(lines.contains("Ouvrir à la connexion [ ]"));
    EXPECT_TRUE(lines.contains("Masquer les fichiers système dans la recherche [x]"));
    EXPECT_TRUE(table(submenu(&menu, "Options")).contains("Rangée des apps ouvertes [x]"));
    EXPECT_TRUE(
        table(submenu(&menu, "Importer et exporter")).contains("Importer depuis SuperTab 5…"));
}

} // namespace
