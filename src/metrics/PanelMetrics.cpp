/*
 * Reads the size settings from a store into one value and derives the panel's sizes from it. After
 * read() the metrics depend only on that value's fields, and they build on each other: scale feeds
 * the tile measures, these feed tileHeight, and that feeds rowHeight. A stored side switches
 * scale, spacing and pill size from the wide panel to the sidebar. Writing a side changes the
 * store alone, so an existing value keeps its old layout until read() makes another. The panelmath
 * functions are separate and turn doubles into bounded whole counts.
 */
#include "metrics/PanelMetrics.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

// An unknown name counts as full size, the same as "Large".
double scaleOf(const QString& name) {
    for (const auto& row : PanelMetrics::iconSizeChoices) {
        if (row.name == name)
            return row.scale;
    }
    return 1.0;
}

// The getter lets one search serve tables of structs and of plain texts. Names must match exactly,
// case included.
template <typename Table, typename NameOf>
bool names(const Table& table, const QString& name, NameOf nameOf) {
    return std::any_of(table.begin(), table.end(),
                       [&](const auto& row) { return nameOf(row) == name; });
}

} // namespace

bool PanelMetrics::namesIconSize(const QString& name) {
    return names(iconSizeChoices, name, [](const IconSizeChoice& c) { return c.name; });
}

bool PanelMetrics::namesRowSize(const QString& name) {
    return names(rowSizeChoices, name, [](const QString& c) { return c; });
}

bool PanelMetrics::namesRowHeight(const QString& name) {
    return names(rowHeightChoices, name, [](const RowHeightChoice& c) { return c.name; });
}

bool PanelMetrics::namesPillSize(const QString& name) {
    return names(pillSizeChoices, name, [](const PillSizeChoice& c) { return c.name; });
}

// Keep this list in step with read(): a key used there but missing here would change without being
// reported. The running pair and the last side are left out because read() does not use them.
bool PanelMetrics::readsKey(const QString& key) {
    for (const QString* read :
         {&spacingKey, &sidebarSpacingKey, &iconSizeKey, &sidebarIconSizeKey, &rowSizeKey,
          &rowHeightKey, &pillSizeKey, &widePillPointsKey, &sidebarPillPointsKey, &rowCardsKey,
          &showRunningKey, &runningShrunkKey, &showDotsKey, &jugglerKey, &sidebarSideKey,
          &sidebarAcrossKey, &sidebarStaysOpenKey}) {
        if (*read == key)
            return true;
    }
    return false;
}

// ---- The value ----------------------------------------------------------------

PanelMetrics PanelMetrics::read(const platform::SettingsStore& store) {
    PanelMetrics m;
    m.m_spacing = spacingPreference.value(store);
    m.m_sidebarSpacing = sidebarSpacingPreference.value(store);
    m.m_iconSize = iconSizePreference.value(store);
    // Falls back to the wide panel's size, so m_iconSize has to be read before this line.
    m.m_sidebarIconSize = sidebarIconSizePreference.stored(store).value_or(m.m_iconSize);
    m.m_rowSize = rowSizePreference.value(store);
    const QString rowHeight = rowHeightPreference.value(store);
    // Copies the whole row, so name, label and space below stay together. Without a match the
    // Standard row from the field's initial value remains.
    for (const auto& row : rowHeightChoices) {
        if (row.name == rowHeight)
            m.m_rowHeight = row;
    }
    m.m_pillSize = pillSizePreference.value(store);
    // Stored points win over the named size: 20 is clamped to 16, while no stored points with
    // "Large" gives 14.5. m_pillSize must already be set for the second case.
    if (const auto points = widePillPointsPreference.stored(store)) {
        m.m_widePillPoints = std::clamp(*points, widePillRange.lower, widePillRange.upper);
    } else {
        for (const auto& row : pillSizeChoices) {
            if (row.name == m.m_pillSize)
                m.m_widePillPoints = row.points;
        }
    }
    // The sidebar has no named size to fall back on; without stored points the initial 6 stays.
    if (const auto points = sidebarPillPointsPreference.stored(store))
        m.m_sidebarPillPoints = std::clamp(*points, sidebarPillRange.lower, sidebarPillRange.upper);
    m.m_rowCards = rowCardsPreference.value(store);
    m.m_showsRunning = showRunningPreference.value(store);
    m.m_runningShrunk = runningShrunkPreference.value(store);
    m.m_showsDots = showDotsPreference.value(store);
    m.m_showsJuggler = jugglerPreference.value(store);
    m.m_side = sidebarSidePreference.stored(store);
    // isAcross admits only 3 to 10, so the conversion to int loses nothing.
    m.m_across = int(sidebarAcrossPreference.value(store));
    m.m_staysOpen = sidebarStaysOpenPreference.value(store);
    return m;
}

// True for Extra Slim as well. Code that treats the two differently has to ask isExtraSlimRow
// first, as bySize does.
bool PanelMetrics::isSlimRow() const {
    return m_rowSize != QLatin1String("Standard");
}

bool PanelMetrics::isExtraSlimRow() const {
    return m_rowSize == QLatin1String("Extra Slim");
}

// ---- Derived metrics ----------------------------------------------------------

namespace {
// Extra Slim / Slim / Standard.
double bySize(const PanelMetrics& m, double extraSlim, double slim, double standard) {
    if (m.isExtraSlimRow())
        return extraSlim;
    if (m.isSlimRow())
        return slim;
    return standard;
}
} // namespace

double PanelMetrics::scale() const {
    if (wrapsRows())
        return scaleOf(m_sidebarIconSize) * 0.7;
    return scaleOf(m_iconSize);
}

double PanelMetrics::iconSize() const {
    return 64 * scale();
}

double PanelMetrics::tileWidth() const {
    return (wrapsRows() ? m_sidebarSpacing : m_spacing) * scale();
}

double PanelMetrics::tilesTopGap() const {
    return wrapsRows() ? 6 : 0;
}

double PanelMetrics::tileIconTop() const {
    return bySize(*this, 0, 4, 10) * scale();
}

double PanelMetrics::tilePlateCenter() const {
    // Each value is tileIconTop's plus 32, half of the unscaled 64-point icon, which keeps the
    // plate centred on the icon. Change the two together.
    return bySize(*this, 32, 36, 42) * scale();
}

double PanelMetrics::tilePlateSize() const {
    // The plate reaches 2, 4 or 7 points beyond the icon on every side, before scaling.
    return bySize(*this, 68, 72, 78) * scale();
}

double PanelMetrics::tilePillTop() const {
    // Leaves 8, 8 or 14 unscaled points between the icon's bottom and the pill.
    return bySize(*this, 72, 76, 88) * scale();
}

double PanelMetrics::pillFontSize() const {
    return wrapsRows() ? m_sidebarPillPoints : m_widePillPoints;
}

double PanelMetrics::pillHeight() const {
    // std::round takes halves away from zero: 22.5 is 23, 26.5 is 27.
    return std::round(pillFontSize() + (wrapsRows() ? 6 : 12));
}

double PanelMetrics::tileHeight() const {
    // Standard rows with Large icons and Medium pills in the wide panel give 88 + 24 - 2 = 110.
    // The pill's share does not shrink with the icon scale.
    return tilePillTop() + pillHeight() - 2;
}

double PanelMetrics::rowTopPad() const {
    return isExtraSlimRow() ? 3 : 6;
}

double PanelMetrics::rowLabelHeight() const {
    const double label = m_rowHeight.label;
    // The lowest label in the table is 17, so Extra Slim rows get 16 for each choice and differ
    // only in the space below.
    return isExtraSlimRow() ? std::min(label, 16.0) : label;
}

double PanelMetrics::rowBelowSpace() const {
    return m_rowHeight.below;
}

double PanelMetrics::rowHeight() const {
    // Covers one line of tiles; placeHeights adds further lines for the sidebar. The defaults give
    // 24 + 110 + 16 = 150.
    return rowLabelHeight() + tileHeight() + rowBelowSpace() + (m_rowCards ? 10 : 0);
}

double PanelMetrics::shrunkRowHeight() const {
    // Exactly rowHeight without the tiles, 40 with the defaults; a change to the card's 10 points
    // belongs in both.
    return rowLabelHeight() + rowBelowSpace() + (m_rowCards ? 10 : 0);
}

// ---- The layout ---------------------------------------------------------------

std::optional<QString> PanelMetrics::storedSidebarSide(const platform::SettingsStore& store) {
    return sidebarSidePreference.stored(store);
}

void PanelMetrics::storeSidebarSide(platform::SettingsStore& store,
                                    const std::optional<QString>& side) {
    // The key is written, not removed: an empty text is the wide panel.
    const bool named = side && namesSide(*side);
    sidebarSidePreference.set(store, named ? *side : QString());
}

// ---- Sidebar sizing -----------------------------------------------------------

double PanelMetrics::sidebarWidth() const {
    // With the defaults a tile is 112 × 0.7 = 78.4 wide, so four across give 40 + 313.6 + 1 =
    // 354.6.
    return 40 + tileWidth() * sidebarTilesPerLine() + 1;
}

// Must round up as placeHeights does, or a row's height and its tile lines would disagree. At 4
// across, 8 tiles need 2 lines and 9 need 3; zero or negative counts end as 1.
int PanelMetrics::sidebarLines(qint64 tiles) const {
    const qint64 across = std::max(1, sidebarTilesPerLine());
    const qint64 lines = tiles <= 0 ? 0 : (tiles + across - 1) / across;
    return int(std::clamp<qint64>(lines, 1, std::numeric_limits<int>::max()));
}

// ---- Whole counts -------------------------------------------------------------

namespace panelmath {

namespace {
qint64 clampedCount(double value, qint64 min, qint64 max) {
    // NaN fails both comparisons below and would reach the conversion, so it is caught first.
    if (std::isnan(value))
        return min;
    if (value <= double(min))
        return min;
    // Equality has to return here too: the largest qint64 rounds up as a double to a value that no
    // longer fits the type.
    if (value >= double(max))
        return max;
    return qint64(value);
}
} // namespace

qint64 floorCount(double value, qint64 min, qint64 max) {
    // Rounding down comes before the conversion, which cuts towards zero: -0.5 becomes -1 here,
    // not 0, if min allows it.
    return clampedCount(std::floor(value), min, max);
}

qint64 roundCount(double value, qint64 min, qint64 max) {
    return clampedCount(std::round(value), min, max);
}

} // namespace panelmath
