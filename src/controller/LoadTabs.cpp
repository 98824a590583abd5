/*
 * Reads the stored rows, falls back to a single Favorites row if there are none to decode, hands
 * them to the startup part and then loads the workspaces.
 */
#include "app/StartupPart.h"
#include "controller/PanelPart.h"
#include "controller/QuillomarController.h"
#include "model/RunningAppsKeys.h"
#include "platform/SettingsStore.h"
#include "workspaces/WorkspacesPart.h"

#include <algorithm>

void PanelPart::loadTabs() {
    auto& c = ctl();
    auto& store = platform::SettingsStore::of(m_services);
    const auto stored = store.object(StartupPart::tabsKey);
    std::optional<std::vector<CustomTab>> decoded;
    // A stored value of any other type leaves decoded empty and is treated like a list that fails
    // to decode.
    if (stored && stored->typeId() == QMetaType::QByteArray)
        decoded = CustomTab::decodeList(stored->toByteArray());

    if (decoded) {
        for (CustomTab& tab : *decoded)
            tab.migrateFolderPath();
    } else {
        // Also reached when nothing is stored, but then there is nothing to keep and no alert.
        decoded = std::vector<CustomTab>{CustomTab{QStringLiteral("Favorites"), {}}};
        // The next save writes the fallback row over the stored value, so the
        // value is kept aside first, exactly as it was.
        if (stored && ctl().startup().keepUnreadable(StartupPart::unreadableTabsKey, *stored)) {
            c.startup().queueAlert(
                QStringLiteral("Your rows could not be read."),
                QStringLiteral("Quillomar keeps them unchanged in its settings under "
                               "“customTabsUnreadable” and starts with the rows it "
                               "could load."));
        }
    }

    // Either branch has filled decoded by now, so it can be moved from without a test.
    c.startup().setRows(std::move(*decoded), store.integer(runningapps::positionKey));

    c.workspacesPart().loadWorkspaces();
}
