#pragma once

#include "platform/Preferences.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Row colour values are text: one of the colour names, or a custom colour
// "#RRGGBB". This namespace turns them into colours and says how strongly a
// colour tints a row's band under the current glass style.
class RowColor {
public:
    RowColor() = delete;

    // The colour names in menu order. Names compare exactly ("blue" is none).
    static const QStringList& names();

    static constexpr double solidStrength = 0.45;
    static constexpr double solidBlackStrength = 0.6;
    static constexpr double frostedSaturationBoost = 1.15;
    static constexpr double liquidSaturationBoost = 1.25;

    using Intensity = std::pair<QString, double>;
    static const std::vector<Intensity>& frostedIntensities();
    static const std::vector<Intensity>& liquidIntensities();

    static bool namesIntensity(const QString& word) {
        return word == u"Soft" || word == u"Rich" || word == u"Vivid";
    }
    static inline const platform::Preference<QString> frostedIntensity{
        QStringLiteral("frostedColorIntensity"), QStringLiteral("Soft"), {}, namesIntensity};
    static inline const platform::Preference<QString> liquidIntensity{
        QStringLiteral("liquidColorIntensity"), QStringLiteral("Rich"), {}, namesIntensity};
    static inline const platform::Preference<QString> glassStyle{QStringLiteral("glassStyle"),
                                                                 QStringLiteral("frosted")};
    static inline const platform::Preference<bool> solidCards{QStringLiteral("solidCards"), false};
    static inline const QString& frostedIntensityKey = frostedIntensity.key();
    static inline const QString& liquidIntensityKey = liquidIntensity.key();
    static inline const QString& glassStyleKey = glassStyle.key();
    static inline const QString& solidCardsKey = solidCards.key();

    // What the rows sit on: the glass in force, or solid cards.
    enum class Style { frosted, liquid, solid };

    // True when the value begins with "#"; no further test is made.
    static bool isCustom(const std::optional<QString>& value);
    // The colour of a custom value or a colour name; nothing for anything else
    // (absent, unknown word, malformed custom value). System colours follow
    // the light or dark appearance.
    static std::optional<QColor> color(const std::optional<QString>& value);
    static std::optional<QColor> color(const std::optional<QString>& value, bool dark);
    // "#RRGGBB" in upper case from the colour's sRGB components, halves
    // rounded away from zero; "#808080" for a colour with no sRGB form.
    static QString hex(const QColor& color);
    // A 12 × 12 point circle filled with the value's colour (empty for none)
    // and outlined, for menu items.
    static QPixmap swatch(const std::optional<QString>& value, qreal devicePixelRatio = 0);

    // The stored intensity word, or the default when nothing valid is stored.
    static QString frostedIntensitySetting(const platform::SettingsStore& store);
    static QString liquidIntensitySetting(const platform::SettingsStore& store);

    // How the rows' backgrounds are drawn. This platform has no liquid glass,
    // so a stored "liquid" style reads as frosted.
    static constexpr bool liquidGlassAvailable = false;
    static bool usesLiquidGlass(const platform::SettingsStore& store);
    static bool usesSolidCards(const platform::SettingsStore& store);

    // The style the settings in `store` ask for.
    static Style currentStyle(const platform::SettingsStore& store);
    static bool onLiquidGlass(const platform::SettingsStore& store);

    // The opacity with which a row's colour fills its band.
    static double fadeAmount(const std::optional<QString>& value,
                             const platform::SettingsStore& store);
    static double fadeAmount(const std::optional<QString>& value, Style style,
                             const QString& intensity);
    // The colour as drawn on the band: its saturation raised on glass.
    static QColor displayColor(const QColor& color, const platform::SettingsStore& store);
    static QColor displayColor(const QColor& color, Style style, const QString& intensity);

private:
    static double strength(const std::vector<Intensity>& table, const QString& name);
};
