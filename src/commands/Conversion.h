#pragma once

#include <QString>
#include <optional>

// Unit, tempo and frequency conversions typed into the search field: a
// number, a unit and optionally a target unit. Pure functions; any thread.
class Conversion {
public:
    Conversion() = delete;

    struct Answer {
        QString shown;
        QString copy;
        bool operator==(const Answer&) const = default;
    };
    // The longest text read; longer texts are no conversion.
    static constexpr int textLimit = 100;

    static std::optional<Answer> convert(const QString& text);
    // The number a conversion copies, before it is written (tests compare it
    // with other programs' answers).
    static std::optional<double> copiedValue(const QString& text);

    // Milliseconds per unit of a time word, hertz per unit of a frequency word.
    static std::optional<double> timeFactor(const QString& word);
    static std::optional<double> frequencyFactor(const QString& word);

    // A unit of measurement: its class and its size in the class's base
    // (micrometres, nanograms, nanolitres, bytes: each an exact whole number),
    // or for temperatures the affine rule to Celsius.
    struct Unit {
        enum class Kind { length, mass, temperature, volume, data };
        Kind kind;
        double size = 1;         // base units per unit
        bool fahrenheit = false; // temperature only: Fahrenheit, else Celsius
    };
    static std::optional<Unit> unit(const QString& word);
    // n of one unit in the other; nothing across classes.
    static std::optional<double> converted(double n, const Unit& from, const Unit& to);

    // Whether the lower-cased, trimmed text has the shape of a conversion: a
    // number, blanks, a unit, and optionally blanks, one of "in", "to",
    // "as", "into" or "=", blanks and a target unit. Read in one pass without
    // backtracking.
    static bool hasConversionShape(const QString& text);
    // The same shape as a regular expression (tests compare the two).
    static const char* const conversionPattern;
};
