/*
 * Reads the stored row list, falls back to a single Favorites row when it cannot be decoded, and
 * hands the rows on before the workspaces are loaded. A stored value that fails to decode is put
 * aside before the fallback replaces it.
 */
#include "model/RunningAppsKeys.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"

#include <algorithm>

void PanelPart::loadTabs() {
    auto& store = platform::SettingsStore::of(m_services);
    const auto stored = store.object(CustomTab::listKey);
    std::optional<std::vector<CustomTab>> decoded;
    // A value of another type is not decoded and takes the fallback path, like a missing one.
    if (stored && stored->typeId() == QMetaType::QByteArray)
        decoded = CustomTab::decodeList(stored->toByteArray());

    if (decoded) {
        for (CustomTab& tab : *decoded)
            tab.migrateFolderPath();
    } else {
        decoded = std::vector<CustomTab>{CustomTab{QStringLiteral("Favorites"), {}}};
        // The next save writes the fallback row over the stored value, so the
        // value is kept aside first, exactly as it was.
        if (stored && m_needs.keepUnreadableRows(*stored)) {
            // A first start with nothing stored, or a value kept aside earlier, gets no alert.
            m_needs.queueAlert(
                QStringLiteral("Your rows could not be read."),
                QStringLiteral("Quillomar keeps them unchanged in its settings under "
                               "“customTabsUnreadable” and starts with the rows it "
                               "could load."));
        }
    }

    m_needs.setStoredRows(std::move(*decoded), store.integer(runningapps::positionKey));

    m_needs.loadWorkspaces();
}
