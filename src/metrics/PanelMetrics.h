#pragma once

#include "model/RunningAppsKeys.h"
#include "platform/Preferences.h"

#include <QString>
#include <array>
#include <optional>

// The panel's sizes as one value: the size settings read together from the
// preferences, with the tables of named choices, the fixed layout constants
// and every metric derived from them, for the wide panel and the sidebar.
// The panel computes one per rebuild (and again when a setting it reads
// changes) and hands it to the layout, the view and the tiles, so one pass
// never mixes two settings. `read(store)` reads a fresh one.
//
// A stored number that is not finite reads as absent, so every size is finite.
class PanelMetrics {
public:
    // ---- Tables of named choices (names are also the stored values) --------

    struct SpacingChoice {
        QString name;
        double width;
    };
    struct IconSizeChoice {
        QString name;
        double scale;
    };
    struct PillSizeChoice {
        QString name;
        double points;
    };
    struct RowHeightChoice {
        QString name;
        double label;
        double below;
    };
    struct Range {
        double lower;
        double upper;
    };

    static inline const std::array<SpacingChoice, 5> spacingChoices{{
        {QStringLiteral("Extra Compact"), 70},
        {QStringLiteral("Compact"), 91},
        {QStringLiteral("Standard"), 100},
        {QStringLiteral("Roomy"), 112},
        {QStringLiteral("Extra Roomy"), 128},
    }};
    static inline const std::array<IconSizeChoice, 3> iconSizeChoices{{
        {QStringLiteral("Large"), 1.0},
        {QStringLiteral("Medium"), 0.8},
        {QStringLiteral("Small"), 0.625},
    }};
    static inline const std::array<QString, 3> rowSizeChoices{
        QStringLiteral("Standard"), QStringLiteral("Slim"), QStringLiteral("Extra Slim")};
    static inline const std::array<PillSizeChoice, 3> pillSizeChoices{{
        {QStringLiteral("Small"), 10.5},
        {QStringLiteral("Medium"), 12},
        {QStringLiteral("Large"), 14.5},
    }};
    static inline const std::array<RowHeightChoice, 4> rowHeightChoices{{
        {QStringLiteral("Taller"), 28, 24},
        {QStringLiteral("Standard"), 24, 16},
        {QStringLiteral("Smaller"), 20, 8},
        {QStringLiteral("Compact"), 17, 4},
    }};

    static constexpr Range widePillRange{8, 16};
    static constexpr Range sidebarPillRange{6, 14};

    // ---- Fixed layout constants (points) ------------------------------------

    static constexpr double defaultSpacing = 112;
    static constexpr double searchBarHeight = 54;
    static constexpr double topPadding = 14;
    static constexpr double sidePadding = 20;
    static constexpr double footerHeight = 44;
    static constexpr double splitGap = 21.75;
    static constexpr int maxSplitParts = 4;

    // ---- The settings (key, type and default) ---------------------------

    static bool positive(const double& value) { return value > 0; }
    static bool namesIconSize(const QString& name);
    static bool namesRowSize(const QString& name);
    static bool namesRowHeight(const QString& name);
    static bool namesPillSize(const QString& name);
    static bool namesSide(const QString& side) { return side == u"Left" || side == u"Right"; }
    static bool isAcross(const qint64& across) {
        return across >= sidebarAcrossMin && across <= sidebarAcrossMax;
    }
    static bool isNotEmpty(const QString& text) { return !text.isEmpty(); }

    template <typename T> using Preference = platform::Preference<T>;
    static constexpr auto lenient = platform::Reading::lenient;
    static constexpr int sidebarAcrossMin = 3;
    static constexpr int sidebarAcrossMax = 10;

    static inline const Preference<double> spacingPreference{QStringLiteral("iconSpacing"),
                                                             defaultSpacing, lenient, positive};
    static inline const Preference<double> sidebarSpacingPreference{
        QStringLiteral("sidebarIconSpacing"), defaultSpacing, lenient, positive};
    static inline const Preference<QString> iconSizePreference{
        QStringLiteral("iconSize"), QStringLiteral("Large"), {}, namesIconSize};
    // Absent or unknown: the wide panel's icon size.
    static inline const Preference<QString> sidebarIconSizePreference{
        QStringLiteral("sidebarIconSize"), QString(), {}, namesIconSize};
    static inline const Preference<QString> rowSizePreference{
        QStringLiteral("rowSize"), QStringLiteral("Standard"), {}, namesRowSize};
    static inline const Preference<QString> rowHeightPreference{
        QStringLiteral("rowHeightStyle"), QStringLiteral("Standard"), {}, namesRowHeight};
    static inline const Preference<QString> pillSizePreference{
        QStringLiteral("pillTextSize"), QStringLiteral("Medium"), {}, namesPillSize};
    // Absent: the named pill size's points.
    static inline const Preference<double> widePillPointsPreference{
        QStringLiteral("pillTextPoints"), 0, lenient, positive};
    static inline const Preference<double> sidebarPillPointsPreference{
        QStringLiteral("sidebarPillPoints"), 6, lenient, positive};
    static inline const Preference<bool> rowCardsPreference{QStringLiteral("individualRowCards"),
                                                            false, lenient};
    static inline const Preference<bool> showRunningPreference{runningapps::shownKey, true};
    static inline const Preference<bool> runningShrunkPreference{runningapps::shrunkKey, false,
                                                                 lenient};
    // Absent or empty: the running-apps row stands alone.
    static inline const Preference<QString> runningPairPreference{
        runningapps::pairIDKey, QString(), {}, isNotEmpty};
    static inline const Preference<bool> showDotsPreference{QStringLiteral("showRunningDots"),
                                                            true};
    static inline const Preference<bool> jugglerPreference{QStringLiteral("jugglerAnimation"),
                                                           true};
    // Absent or another word: the wide panel.
    static inline const Preference<QString> sidebarSidePreference{
        QStringLiteral("sidebarSide"), QString(), {}, namesSide};
    static inline const Preference<qint64> sidebarAcrossPreference{
        QStringLiteral("sidebarIconsAcross"), 4, lenient, isAcross};
    // The side the next switch to the sidebar takes.
    static inline const Preference<QString> sidebarLastSidePreference{
        QStringLiteral("sidebarLastSide"), QStringLiteral("Right")};
    static inline const Preference<bool> sidebarStaysOpenPreference{
        QStringLiteral("sidebarStaysOpen"), false, lenient};

    static inline const QString& spacingKey = spacingPreference.key();
    static inline const QString& sidebarSpacingKey = sidebarSpacingPreference.key();
    static inline const QString& iconSizeKey = iconSizePreference.key();
    static inline const QString& sidebarIconSizeKey = sidebarIconSizePreference.key();
    static inline const QString& rowSizeKey = rowSizePreference.key();
    static inline const QString& rowHeightKey = rowHeightPreference.key();
    static inline const QString& pillSizeKey = pillSizePreference.key();
    static inline const QString& widePillPointsKey = widePillPointsPreference.key();
    static inline const QString& sidebarPillPointsKey = sidebarPillPointsPreference.key();
    static inline const QString& rowCardsKey = rowCardsPreference.key();
    static inline const QString& showRunningKey = showRunningPreference.key();
    static inline const QString& runningShrunkKey = runningShrunkPreference.key();
    static inline const QString& runningPairKey = runningPairPreference.key();
    static inline const QString& showDotsKey = showDotsPreference.key();
    static inline const QString& jugglerKey = jugglerPreference.key();
    static inline const QString& sidebarSideKey = sidebarSidePreference.key();
    static inline const QString& sidebarAcrossKey = sidebarAcrossPreference.key();
    static inline const QString& sidebarLastSideKey = sidebarLastSidePreference.key();
    static inline const QString& sidebarStaysOpenKey = sidebarStaysOpenPreference.key();

    // Whether a change of `key` changes this value.
    static bool readsKey(const QString& key);

    // ---- The value --------------------------------------------------------

    // The metrics of the settings in `store`.
    static PanelMetrics read(const platform::SettingsStore& store);

    // ---- Setting readers ----------------------------------------------------

    double spacingSetting() const { return m_spacing; }
    double sidebarSpacingSetting() const { return m_sidebarSpacing; }
    QString iconSizeSetting() const { return m_iconSize; }
    QString sidebarIconSizeSetting() const { return m_sidebarIconSize; }
    QString rowSizeSetting() const { return m_rowSize; }
    QString rowHeightSetting() const { return m_rowHeight.name; }
    RowHeightChoice rowHeightChoice() const { return m_rowHeight; }
    QString pillSizeSetting() const { return m_pillSize; }
    double widePillPoints() const { return m_widePillPoints; }
    double sidebarPillPoints() const { return m_sidebarPillPoints; }
    bool usesRowCards() const { return m_rowCards; }
    bool showsRunningRow() const { return m_showsRunning; }
    bool runningRowShrunk() const { return m_runningShrunk; }
    bool showsRunningDots() const { return m_showsDots; }
    bool showsJuggler() const { return m_showsJuggler; }
    bool isSlimRow() const;
    bool isExtraSlimRow() const;

    // ---- Derived metrics (wide panel or sidebar, by the layout) ------------

    double scale() const;
    double iconSize() const;
    double tileWidth() const;
    double tilesTopGap() const;
    double tileIconTop() const;
    double tilePlateCenter() const;
    double tilePlateSize() const;
    double tilePillTop() const;
    double pillFontSize() const;
    double pillHeight() const;
    double tileHeight() const;
    double rowTopPad() const;
    double rowLabelHeight() const;
    double rowBelowSpace() const;
    double rowHeight() const;
    double shrunkRowHeight() const;

    // ---- The layout ---------------------------------------------------------

    // "Left" or "Right" while the panel is a sidebar on that edge; nothing for
    // the wide panel. Read from `store` each time.
    static std::optional<QString> storedSidebarSide(const platform::SettingsStore& store);
    // Keeps "Left" or "Right" (anything else is the wide panel) and writes
    // "sidebarSide" (an empty text for the wide panel). Reloads nothing.
    static void storeSidebarSide(platform::SettingsStore& store,
                                 const std::optional<QString>& side);
    // The layout of this value.
    std::optional<QString> side() const { return m_side; }
    // Rows wrap onto several lines of tiles: the sidebar.
    bool wrapsRows() const { return m_side.has_value(); }

    // ---- Sidebar sizing -----------------------------------------------------

    // Icons across the sidebar (3…10, else 4).
    int sidebarTilesPerLine() const { return m_across; }
    // 40 + tileWidth × icons across + 1.
    double sidebarWidth() const;
    // Lines a sidebar row of `tiles` tiles needs; at least 1.
    int sidebarLines(qint64 tiles) const;
    bool sidebarStaysOpen() const { return m_staysOpen; }

private:
    double m_spacing = defaultSpacing;
    double m_sidebarSpacing = defaultSpacing;
    QString m_iconSize = QStringLiteral("Large");
    QString m_sidebarIconSize = QStringLiteral("Large");
    QString m_rowSize = QStringLiteral("Standard");
    RowHeightChoice m_rowHeight = rowHeightChoices[1];
    QString m_pillSize = QStringLiteral("Medium");
    double m_widePillPoints = 12;
    double m_sidebarPillPoints = 6;
    bool m_rowCards = false;
    bool m_showsRunning = true;
    bool m_runningShrunk = false;
    bool m_showsDots = true;
    bool m_showsJuggler = true;
    std::optional<QString> m_side;
    int m_across = 4;
    bool m_staysOpen = false;
};

// Numbers of the panel's maths as whole counts: a non-finite or out-of-range
// value is clamped before the conversion, which would be undefined otherwise.
namespace panelmath {
// Rounded down, within [min, max].
qint64 floorCount(double value, qint64 min, qint64 max);
// Rounded half away from zero, within [min, max].
qint64 roundCount(double value, qint64 min, qint64 max);
} // namespace panelmath
