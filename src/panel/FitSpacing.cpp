/*
 * Picks a spacing and icon size for the stored rows on the target screen, stores both and returns
 * a sentence naming them. Rows become lines of widest part and part count, from which
 * `panel::fitSpacing` chooses, starting at the current icon size. `fitSpacingToScreen` does not
 * redraw; `fitToScreenNow` reloads after it.
 */
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"

#include <algorithm>

QString PanelPart::fitSpacingToScreen() {
    const double available = targetScreenWidth() - 40 - 40;

    // Every stored row counts, hidden and shrunk ones too.
    std::vector<panel::SpacingLine> lines;
    const auto& tabs = m_needs.storedRows();
    for (size_t i = 0; i < tabs.size();) {
        size_t k = 1;
        // Neighbours sharing a pair ID form one line of at most `maxSplitParts`; a longer run
        // starts another line. Without this test, rows with no pair ID would compare equal and be
        // joined.
        if (tabs[i].pairID) {
            while (i + k < tabs.size() && k < size_t(maxSplitParts) &&
                   tabs[i + k].pairID == tabs[i].pairID)
                ++k;
        }
        // The widest part stands for the line, plus 1 for the add tile: parts with 5 and 8 paths
        // give {9, 2}.
        double widest = 0;
        for (size_t p = 0; p < k; ++p)
            widest = std::max(widest, double(tabs[i + p].paths.size()) + 1);
        lines.push_back({widest, double(k)});
        i += k;
    }
    if (showsRunningRow()) {
        const auto apps = platform::RunningApplications::of(m_services).list();
        const auto regular = std::count_if(apps.cbegin(), apps.cend(),
                                           [](const auto& app) { return app.isRegular; });
        lines.push_back({double(regular), 1});
    }

    // A stored size name that matches no choice leaves the first one as the start.
    size_t start = 0;
    const QString stored = iconSizeSetting();
    for (size_t s = 0; s < iconSizeChoices.size(); ++s) {
        if (iconSizeChoices[s].name == stored) {
            start = s;
            break;
        }
    }
    const panel::SpacingFit fit = panel::fitSpacing(lines, available, start);
    const SpacingChoice& spacing = spacingChoices[fit.spacing];
    const IconSizeChoice& size = iconSizeChoices[fit.size];
    {
        auto& store = platform::SettingsStore::of(m_services);
        platform::SettingsStore::Batch batch(store);
        store.set(spacingKey, spacing.width);
        store.set(iconSizeKey, size.name);
    }
    // Both settings are already written here, even when nothing fits.
    if (!fit.fits)
        return L(spacing.name + QStringLiteral(" spacing with ") + size.name +
                 QStringLiteral(" icons (your longest row is still wider than the screen)"));
    // Translated like the other sentences, so a French report names the
    // spacing in French too.
    if (fit.size == start)
        return L(spacing.name + QStringLiteral(" spacing"));
    return L(spacing.name + QStringLiteral(" spacing with ") + size.name +
             QStringLiteral(" icons"));
}

void PanelPart::fitToScreenNow() {
    fitSpacingToScreen();
    reload();
}

void PanelPart::fitSpacingChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { fitToScreenNow(); });
}

// Stores the width as given, without matching it against `spacingChoices`.
void PanelPart::setSpacing(double spacing) {
    platform::SettingsStore::of(m_services).set(spacingKey, spacing);
    reload();
}
