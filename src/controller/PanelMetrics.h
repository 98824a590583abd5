#pragma once

#include <QString>
#include <array>
#include <optional>

// The panel's sizes: the size settings with their tables of named choices,
// the fixed layout constants and every metric derived from them, for the wide
// panel and the sidebar. All members are static so views read them without a
// controller; QuillomarController inherits them (QuillomarController::tileWidth()).
//
// Nothing here is cached but the layout side and the sidebar's icons across:
// every read goes to the settings store again, so a setting written by a menu,
// a preset, a settings file or sync takes effect at the next rebuild or redraw.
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

    // ---- Setting keys -------------------------------------------------------

    static inline const QString spacingKey = QStringLiteral("iconSpacing");
    static inline const QString sidebarSpacingKey = QStringLiteral("sidebarIconSpacing");
    static inline const QString iconSizeKey = QStringLiteral("iconSize");
    static inline const QString sidebarIconSizeKey = QStringLiteral("sidebarIconSize");
    static inline const QString rowSizeKey = QStringLiteral("rowSize");
    static inline const QString rowHeightKey = QStringLiteral("rowHeightStyle");
    static inline const QString pillSizeKey = QStringLiteral("pillTextSize");
    static inline const QString widePillPointsKey = QStringLiteral("pillTextPoints");
    static inline const QString sidebarPillPointsKey = QStringLiteral("sidebarPillPoints");
    static inline const QString rowCardsKey = QStringLiteral("individualRowCards");
    static inline const QString showRunningKey = QStringLiteral("showRunningAppsRow");
    static inline const QString runningShrunkKey = QStringLiteral("runningAppsShrunk");
    static inline const QString runningPairKey = QStringLiteral("runningAppsPairID");
    static inline const QString showDotsKey = QStringLiteral("showRunningDots");
    static inline const QString jugglerKey = QStringLiteral("jugglerAnimation");
    static inline const QString sidebarSideKey = QStringLiteral("sidebarSide");
    static inline const QString sidebarAcrossKey = QStringLiteral("sidebarIconsAcross");
    static inline const QString sidebarLastSideKey = QStringLiteral("sidebarLastSide");
    static inline const QString sidebarStaysOpenKey = QStringLiteral("sidebarStaysOpen");

    // ---- Setting readers ----------------------------------------------------

    static double spacingSetting();
    static double sidebarSpacingSetting();
    static QString iconSizeSetting();
    static QString sidebarIconSizeSetting();
    static QString rowSizeSetting();
    static QString rowHeightSetting();
    static RowHeightChoice rowHeightChoice();
    static QString pillSizeSetting();
    static double widePillPoints();
    static double sidebarPillPoints();
    static bool usesRowCards();
    static bool showsRunningRow();
    static bool runningRowShrunk();
    static bool showsRunningDots();
    static bool showsJuggler();
    static bool isSlimRow();
    static bool isExtraSlimRow();

    // ---- Derived metrics (wide panel or sidebar, by the current layout) -----

    static double scale();
    static double iconSize();
    static double tileWidth();
    static double tilesTopGap();
    static double tileIconTop();
    static double tilePlateCenter();
    static double tilePlateSize();
    static double tilePillTop();
    static double pillFontSize();
    static double pillHeight();
    static double tileHeight();
    static double rowTopPad();
    static double rowLabelHeight();
    static double rowBelowSpace();
    static double rowHeight();
    static double shrunkRowHeight();

    // ---- The current layout -------------------------------------------------

    // "Left" or "Right" while the panel is a sidebar on that edge; nothing for
    // the wide panel. Read from the settings once per process (thread-safe),
    // then kept in memory.
    static std::optional<QString> storedSidebarSide();
    // Keeps "Left" or "Right" (anything else is the wide panel) and writes
    // "sidebarSide" (an empty text for the wide panel). Reloads nothing.
    static void storeSidebarSide(const std::optional<QString>& side);
    // Rows wrap onto several lines of tiles: the sidebar.
    static bool wrapsRows();

    // ---- Sidebar sizing -----------------------------------------------------

    static constexpr int sidebarAcrossMin = 3;
    static constexpr int sidebarAcrossMax = 10;
    // Icons across the sidebar: read once per process (3…10, else 4).
    static int sidebarTilesPerLine();
    // 40 + tileWidth × icons across + 1.
    static double sidebarWidth();
    // Lines a sidebar row of `tiles` tiles needs; at least 1.
    static int sidebarLines(qint64 tiles);
    static bool sidebarStaysOpen();

    // Reads the layout side and icons across again, after the settings were
    // replaced wholesale (settings files, presets, sync; tests).
    static void reloadSidebarSettings();

protected:
    // Sets the memory copy of icons across (the caller writes the setting).
    static void setStoredSidebarAcross(int across);
};

// Numbers of the panel's maths as whole counts: a non-finite or out-of-range
// value is clamped before the conversion, which would be undefined otherwise.
namespace panelmath {
// Rounded down, within [min, max].
qint64 floorCount(double value, qint64 min, qint64 max);
// Rounded half away from zero, within [min, max].
qint64 roundCount(double value, qint64 min, qint64 max);
} // namespace panelmath
