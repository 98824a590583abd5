/*
 * Turns a row's stored colour, either a palette name or "#" with six hex digits, into a QColor,
 * and works out how strong and how saturated it is shown. The style comes from the settings: solid
 * cards come first, then liquid glass, then frosted. fadeAmount and displayColor each have a form
 * that reads style and intensity from the store and passes them to a second form, which depends
 * only on its arguments. A stored value that is no known colour gives nullopt, which swatch draws
 * as an empty circle.
 */
#include "model/RowColor.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

struct SystemColor {
    const char* name;
    QRgb light;
    QRgb dark;
};

// The platform has no named system colours; these follow the familiar
// system palette, with brighter variants for the dark appearance.
constexpr SystemColor systemColors[] = {
    {"Blue", qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {"Red", qRgb(255, 59, 48), qRgb(255, 69, 58)},
    {"Green", qRgb(40, 205, 65), qRgb(50, 215, 75)},
    {"Yellow", qRgb(255, 204, 0), qRgb(255, 214, 10)},
    {"Orange", qRgb(255, 149, 0), qRgb(255, 159, 10)},
    {"Purple", qRgb(175, 82, 222), qRgb(191, 90, 242)},
    {"Grey", qRgb(142, 142, 147), qRgb(152, 152, 157)},
    {"Black", qRgb(0, 0, 0), qRgb(0, 0, 0)},
};

// Dark means that the window background is darker than its text: lightness 30 against 240 is dark,
// equal values are light. Without a QGuiApplication there is no palette to ask, and the answer is
// light.
bool appearanceIsDark() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The clamp keeps each component within two hex digits, which the fixed "#RRGGBB" form relies on.
// For example, 0.5 gives 127.5, rounded to 128, or 80 in hex.
int component(double f) {
    return std::clamp(static_cast<int>(std::round(f * 255.0)), 0, 255);
}

} // namespace

const QStringList& RowColor::names() {
    static const QStringList list = [] {
        QStringList l;
        for (const SystemColor& c : systemColors)
            l.append(QString::fromLatin1(c.name));
        return l;
    }();
    return list;
}

// The first entry doubles as the fallback in strength, so its place matters and the table must not
// be empty. displayColor also compares with the word "Soft", so renaming it here alone would
// change which colours are boosted.
const std::vector<RowColor::Intensity>& RowColor::frostedIntensities() {
    static const std::vector<Intensity> table = {{QStringLiteral("Soft"), 0.18},
                                                 {QStringLiteral("Rich"), 0.3},
                                                 {QStringLiteral("Vivid"), 0.45}};
    return table;
}

const std::vector<RowColor::Intensity>& RowColor::liquidIntensities() {
    static const std::vector<Intensity> table = {{QStringLiteral("Soft"), 0.26},
                                                 {QStringLiteral("Rich"), 0.4},
                                                 {QStringLiteral("Vivid"), 0.55}};
    return table;
}

// Looks at the first character only: "#zz" counts as custom, though color gives nothing for it.
bool RowColor::isCustom(const std::optional<QString>& value) {
    return value && value->startsWith(u'#');
}

std::optional<QColor> RowColor::color(const std::optional<QString>& value) {
    return color(value, appearanceIsDark());
}

std::optional<QColor> RowColor::color(const std::optional<QString>& value, bool dark) {
    if (!value)
        return std::nullopt;
    // A custom colour is the same in light and dark appearance; `dark` matters only for the named
    // ones.
    if (isCustom(value)) {
        // Exactly six hex digits; signs, blanks and "0x" prefixes are no colour.
        if (value->size() != 7 || !std::all_of(value->begin() + 1, value->end(), isHexDigit))
            return std::nullopt;
        // "#FF9500" gives 0xFF9500, which splits into 255, 149 and 0. The digits were checked
        // above, so the conversion cannot fail.
        const uint v = QStringView(*value).mid(1).toUInt(nullptr, 16);
        return QColor::fromRgbF(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
                                (v & 255) / 255.0f, 1.0f);
    }
    // The match is exact, including case: "blue" finds nothing.
    for (const SystemColor& c : systemColors) {
        if (*value == QLatin1String(c.name))
            return QColor::fromRgb(dark ? c.dark : c.light);
    }
    return std::nullopt;
}

QString RowColor::hex(const QColor& color) {
    if (!color.isValid())
        return QStringLiteral("#808080");
    const QColor rgb = color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QPixmap RowColor::swatch(const std::optional<QString>& value, qreal devicePixelRatio) {
    qreal ratio = devicePixelRatio;
    if (ratio <= 0) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        ratio = app ? app->devicePixelRatio() : 1.0;
    }
    // Sized in device pixels but drawn in 12 by 12 logical units: at ratio 2 the pixmap has 24 by
    // 24 pixels.
    QPixmap pixmap(QSize(12, 12) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so the corners outside the circle need clearing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the outline's width, so that the 1.0 pen reaches exactly from 0 to 12 and is
    // not cut at the edges.
    const QRectF circle(0.5, 0.5, 11, 11);
    if (const auto fill = color(value)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawEllipse(circle);
    }
    // Drawn from the text colour, so a dot close to the window's own colour still shows its edge.
    QColor outline = QGuiApplication::palette().color(QPalette::WindowText);
    outline.setAlphaF(0.5f);
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    return pixmap;
}

QString RowColor::frostedIntensitySetting(const platform::SettingsStore& store) {
    return frostedIntensity.value(store);
}

QString RowColor::liquidIntensitySetting(const platform::SettingsStore& store) {
    return liquidIntensity.value(store);
}

// A stored "liquid" has no effect where liquidGlassAvailable is false; currentStyle then gives
// frosted.
bool RowColor::usesLiquidGlass(const platform::SettingsStore& store) {
    return liquidGlassAvailable && glassStyle.value(store) == QLatin1String("liquid");
}

bool RowColor::usesSolidCards(const platform::SettingsStore& store) {
    return solidCards.value(store);
}

RowColor::Style RowColor::currentStyle(const platform::SettingsStore& store) {
    if (usesSolidCards(store))
        return Style::solid;
    return usesLiquidGlass(store) ? Style::liquid : Style::frosted;
}

// Unlike usesLiquidGlass, this is false while solid cards are on, even if the glass setting is
// "liquid".
bool RowColor::onLiquidGlass(const platform::SettingsStore& store) {
    return currentStyle(store) == Style::liquid;
}

// An unknown word is no error and gets the strength of the table's first entry.
double RowColor::strength(const std::vector<Intensity>& table, const QString& name) {
    for (const auto& [word, value] : table) {
        if (word == name)
            return value;
    }
    return table.front().second;
}

double RowColor::fadeAmount(const std::optional<QString>& value,
                            const platform::SettingsStore& store) {
    // For the solid style the frosted intensity is passed along, but the second form returns
    // before using it.
    const Style style = currentStyle(store);
    return fadeAmount(value, style,
                      style == Style::liquid ? liquidIntensitySetting(store)
                                             : frostedIntensitySetting(store));
}

double RowColor::fadeAmount(const std::optional<QString>& value, Style style,
                            const QString& intensity) {
    const bool black = value && *value == u"Black";
    if (style == Style::solid)
        return black ? solidBlackStrength : solidStrength;
    const double s =
        strength(style == Style::liquid ? liquidIntensities() : frostedIntensities(), intensity);
    // Black gets 0.17 more than the other colours: frosted "Rich" gives 0.3 + 0.17 = 0.47. Only
    // the name "Black" counts, not "#000000".
    return black ? std::min(0.85, s + 0.17) : s;
}

QColor RowColor::displayColor(const QColor& color, const platform::SettingsStore& store) {
    const Style style = currentStyle(store);
    return displayColor(color, style,
                        style == Style::liquid ? liquidIntensitySetting(store)
                                               : frostedIntensitySetting(store));
}

QColor RowColor::displayColor(const QColor& color, Style style, const QString& intensity) {
    if (style == Style::solid || !color.isValid())
        return color;
    double factor = liquidSaturationBoost;
    // "Soft" leaves a colour as it is on frosted glass only; on liquid glass it is boosted like
    // the other intensities.
    if (style == Style::frosted) {
        if (intensity == u"Soft")
            return color;
        factor = frostedSaturationBoost;
    }
    const QColor hsv = color.toRgb().toHsv();
    // Capped because fromHsvF takes saturation only up to 1.0: a colour boosted from 0.8 to 1.2
    // ends at 1.0. A pure grey has saturation 0 and stays grey.
    const float saturation = std::min(1.0f, static_cast<float>(hsv.hsvSaturationF() * factor));
    // Hue and value are kept, but alpha is set to 1.0, so a translucent input comes back opaque.
    return QColor::fromHsvF(hsv.hsvHueF(), saturation, hsv.valueF(), 1.0f).toRgb();
}
