/*
 * Turns stored settings into the sizes the panel is drawn with. The readers of names and numbers
 * replace a missing or unusable value with a default, and the derived metrics build on them and on
 * one another, from scale() up to rowHeight(). wrapsRows() decides whether the sidebar's settings
 * or the wide panel's count. The side and the icons across live in two function-local slots, which
 * storeSidebarSide(), setStoredSidebarAcross() and reloadSidebarSettings() change. The count
 * helpers at the end stand apart from the settings and clamp doubles before making them whole
 * numbers.
 */
#include "controller/PanelMetrics.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

platform::SettingsStore& store() {
    return platform::SettingsStore::standard();
}

// A stored number, read as the system's defaults read numbers (absent or not
// a number: 0), where a value that is not finite counts as absent.
double number(const QString& key) {
    const double value = store().doubleValue(key);
    return std::isfinite(value) ? value : 0;
}

// The stored text when it names a choice; else the fallback.
template <typename Table, typename NameOf>
QString choiceSetting(const QString& key, const QString& fallback, const Table& table,
                      NameOf nameOf) {
    const auto stored = store().string(key);
    if (!stored)
        return fallback;
    for (const auto& row : table) {
        // The match is exact and case-sensitive: a stored "large" is not "Large" and gives the
        // fallback.
        if (nameOf(row) == *stored)
            return *stored;
    }
    return fallback;
}

double scaleOf(const QString& name) {
    for (const auto& row : PanelMetrics::iconSizeChoices) {
        if (row.name == name)
            return row.scale;
    }
    return 1.0;
}

std::optional<QString> validSide(const std::optional<QString>& side) {
    // An empty optional equals neither text, so an absent side needs no test of its own.
    if (side == QLatin1String("Left") || side == QLatin1String("Right"))
        return side;
    return std::nullopt;
}

std::optional<QString> readSide() {
    return validSide(store().string(PanelMetrics::sidebarSideKey));
}

int readAcross() {
    const qint64 stored = store().integer(PanelMetrics::sidebarAcrossKey);
    // The range is checked on the 64-bit value, so a huge number cannot wrap into 3…10 when
    // narrowed. A value outside it is dropped, not moved to the nearest bound: 12 gives 4.
    if (stored >= PanelMetrics::sidebarAcrossMin && stored <= PanelMetrics::sidebarAcrossMax)
        return int(stored);
    return 4;
}

// Both are read the first time anything needs them; a function-local static
// makes that first read safe from any thread. Afterwards they change only on
// the main thread.
std::optional<QString>& sideSlot() {
    static std::optional<QString> side = readSide();
    return side;
}

int& acrossSlot() {
    static int across = readAcross();
    return across;
}

// Extra Slim / Slim / Standard.
double bySize(double extraSlim, double slim, double standard) {
    // Extra Slim has to be asked first, because isSlimRow() is true for it as well.
    if (PanelMetrics::isExtraSlimRow())
        return extraSlim;
    if (PanelMetrics::isSlimRow())
        return slim;
    return standard;
}

} // namespace

// ---- Setting readers ----------------------------------------------------------

double PanelMetrics::spacingSetting() {
    const double stored = number(spacingKey);
    return stored > 0 ? stored : defaultSpacing;
}

double PanelMetrics::sidebarSpacingSetting() {
    const double stored = number(sidebarSpacingKey);
    return stored > 0 ? stored : defaultSpacing;
}

QString PanelMetrics::iconSizeSetting() {
    return choiceSetting(iconSizeKey, QStringLiteral("Large"), iconSizeChoices,
                         [](const IconSizeChoice& c) { return c.name; });
}

QString PanelMetrics::sidebarIconSizeSetting() {
    // Without a valid choice of its own the sidebar follows the wide panel's icon size, so
    // changing that one changes both.
    return choiceSetting(sidebarIconSizeKey, iconSizeSetting(), iconSizeChoices,
                         [](const IconSizeChoice& c) { return c.name; });
}

QString PanelMetrics::rowSizeSetting() {
    return choiceSetting(rowSizeKey, QStringLiteral("Standard"), rowSizeChoices,
                         [](const QString& c) { return c; });
}

QString PanelMetrics::rowHeightSetting() {
    return choiceSetting(rowHeightKey, QStringLiteral("Standard"), rowHeightChoices,
                         [](const RowHeightChoice& c) { return c.name; });
}

PanelMetrics::RowHeightChoice PanelMetrics::rowHeightChoice() {
    const QString name = rowHeightSetting();
    for (const auto& row : rowHeightChoices) {
        if (row.name == name)
            return row;
    }
    // Index 1 is "Standard", the same row rowHeightSetting() falls back to; reordering the table
    // would break that match.
    return rowHeightChoices[1];
}

QString PanelMetrics::pillSizeSetting() {
    return choiceSetting(pillSizeKey, QStringLiteral("Medium"), pillSizeChoices,
                         [](const PillSizeChoice& c) { return c.name; });
}

double PanelMetrics::widePillPoints() {
    const double stored = number(widePillPointsKey);
    // A positive number of points outranks the named pill size and is held within 8…16, so 0.5
    // gives 8 and 20 gives 16. Zero or less counts as unset and leaves the choice to the name.
    if (stored > 0)
        return std::min(std::max(stored, widePillRange.lower), widePillRange.upper);
    const QString name = pillSizeSetting();
    for (const auto& row : pillSizeChoices) {
        if (row.name == name)
            return row.points;
    }
    return 12;
}

double PanelMetrics::sidebarPillPoints() {
    const double stored = number(sidebarPillPointsKey);
    if (stored > 0)
        return std::min(std::max(stored, sidebarPillRange.lower), sidebarPillRange.upper);
    return 6;
}

bool PanelMetrics::usesRowCards() {
    return store().boolValue(rowCardsKey);
}

bool PanelMetrics::showsRunningRow() {
    return store().boolIfBool(showRunningKey).value_or(true);
}

bool PanelMetrics::runningRowShrunk() {
    return store().boolValue(runningShrunkKey);
}

bool PanelMetrics::showsRunningDots() {
    return store().boolIfBool(showDotsKey).value_or(true);
}

bool PanelMetrics::showsJuggler() {
    return store().boolIfBool(jugglerKey).value_or(true);
}

bool PanelMetrics::isSlimRow() {
    return rowSizeSetting() != QLatin1String("Standard");
}

bool PanelMetrics::isExtraSlimRow() {
    return rowSizeSetting() == QLatin1String("Extra Slim");
}

// ---- Derived metrics ----------------------------------------------------------

double PanelMetrics::scale() {
    // The sidebar shrinks its icon size by a further 0.7: "Medium" is 0.8 × 0.7 = 0.56, which
    // makes iconSize() 35.84 instead of 51.2.
    if (wrapsRows())
        return scaleOf(sidebarIconSizeSetting()) * 0.7;
    return scaleOf(iconSizeSetting());
}

double PanelMetrics::iconSize() {
    return 64 * scale();
}

double PanelMetrics::tileWidth() {
    return (wrapsRows() ? sidebarSpacingSetting() : spacingSetting()) * scale();
}

double PanelMetrics::tilesTopGap() {
    return wrapsRows() ? 6 : 0;
}

double PanelMetrics::tileIconTop() {
    return bySize(0, 4, 10) * scale();
}

double PanelMetrics::tilePlateCenter() {
    return bySize(32, 36, 42) * scale();
}

double PanelMetrics::tilePlateSize() {
    return bySize(68, 72, 78) * scale();
}

double PanelMetrics::tilePillTop() {
    return bySize(72, 76, 88) * scale();
}

double PanelMetrics::pillFontSize() {
    return wrapsRows() ? sidebarPillPoints() : widePillPoints();
}

double PanelMetrics::pillHeight() {
    // std::round takes halves away from zero: 22.5 is 23, 26.5 is 27.
    return std::round(pillFontSize() + (wrapsRows() ? 6 : 12));
}

double PanelMetrics::tileHeight() {
    // With Standard rows, Large icons and the 12-point pill in the wide panel: 88 + 24 - 2 = 110.
    // The pill height follows the text size alone, so it does not shrink with scale().
    return tilePillTop() + pillHeight() - 2;
}

double PanelMetrics::rowTopPad() {
    return isExtraSlimRow() ? 3 : 6;
}

double PanelMetrics::rowLabelHeight() {
    const double label = rowHeightChoice().label;
    // The smallest label in the table is 17, so in Extra Slim the cap makes every choice 16; the
    // space below still differs.
    return isExtraSlimRow() ? std::min(label, 16.0) : label;
}

double PanelMetrics::rowBelowSpace() {
    return rowHeightChoice().below;
}

double PanelMetrics::rowHeight() {
    // Continuing the tileHeight() example with the "Standard" row height: 24 + 110 + 16 = 150, or
    // 160 with row cards.
    return rowLabelHeight() + tileHeight() + rowBelowSpace() + (usesRowCards() ? 10 : 0);
}

double PanelMetrics::shrunkRowHeight() {
    return rowLabelHeight() + rowBelowSpace() + (usesRowCards() ? 10 : 0);
}

// ---- The current layout -------------------------------------------------------

std::optional<QString> PanelMetrics::storedSidebarSide() {
    return sideSlot();
}

void PanelMetrics::storeSidebarSide(const std::optional<QString>& side) {
    // The slot is set first and the setting is written from it, so memory and store both hold the
    // checked side.
    sideSlot() = validSide(side);
    // The key is written, not removed: an empty text is the wide panel.
    store().set(sidebarSideKey, sideSlot().value_or(QString()));
}

bool PanelMetrics::wrapsRows() {
    return sideSlot().has_value();
}

// ---- Sidebar sizing -----------------------------------------------------------

int PanelMetrics::sidebarTilesPerLine() {
    return acrossSlot();
}

double PanelMetrics::sidebarWidth() {
    return 40 + tileWidth() * sidebarTilesPerLine() + 1;
}

int PanelMetrics::sidebarLines(qint64 tiles) {
    // setStoredSidebarAcross() takes its number unchecked, so the lower bound of 1 keeps the
    // division below from dividing by zero.
    const qint64 across = std::max(1, sidebarTilesPerLine());
    // Division rounded up: 9 tiles at 4 across are (9 + 3) / 4 = 3 lines. No tiles give 0 here,
    // which the clamp raises to 1.
    const qint64 lines = tiles <= 0 ? 0 : (tiles + across - 1) / across;
    return int(std::clamp<qint64>(lines, 1, std::numeric_limits<int>::max()));
}

bool PanelMetrics::sidebarStaysOpen() {
    return store().boolValue(sidebarStaysOpenKey);
}

void PanelMetrics::reloadSidebarSettings() {
    sideSlot() = readSide();
    acrossSlot() = readAcross();
}

void PanelMetrics::setStoredSidebarAcross(int across) {
    acrossSlot() = across;
}

// ---- Whole counts -------------------------------------------------------------

namespace panelmath {

namespace {
qint64 clampedCount(double value, qint64 min, qint64 max) {
    // NaN fails every comparison below and would reach the conversion, so it is caught first.
    if (std::isnan(value))
        return min;
    if (value <= double(min))
        return min;
    // For the largest qint64, double(max) rounds up to 2^63, which no longer fits; >= returns max
    // before such a value is converted.
    if (value >= double(max))
        return max;
    return qint64(value);
}
} // namespace

qint64 floorCount(double value, qint64 min, qint64 max) {
    // The floor comes before the conversion, which cuts toward zero: -0.5 becomes -1, not 0.
    return clampedCount(std::floor(value), min, max);
}

qint64 roundCount(double value, qint64 min, qint64 max) {
    return clampedCount(std::round(value), min, max);
}

} // namespace panelmath
