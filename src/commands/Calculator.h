#pragma once

#include <QString>
#include <optional>
#include <string>

// Arithmetic typed into the search field: a small grammar read by recursive
// descent, never an evaluator of any language. Pure functions; any thread.
class Calculator {
public:
    Calculator() = delete;

    // The number a sum gives; nothing when the text is no sum.
    static std::optional<double> calculate(const QString& text);

    // The number as shown (grouping separators) and as copied (none), in the
    // user's numeric locale: at most 4 fraction digits, 6 below 1, halves to
    // even on the shortest decimal form.
    static QString niceNumber(double x);
    static QString plainNumber(double x);

    // The locale numbers are written in: the numeric locale of the
    // environment (LC_ALL, LC_NUMERIC, LANG, as QLocale::system() reads
    // it), unless an override is in force.
    static QString numberLocale();

    // One evaluation of a prepared sum, made afresh for each.
    struct SumParser {
        // Only characters of the allowed set remain, one byte each.
        const std::string letters;
        int at = 0;
        // Open parentheses, signs and powers together.
        int depth = 0;
        static constexpr int depthLimit = 64;

        explicit SumParser(std::string prepared) : letters(std::move(prepared)) {}
        std::optional<char> peek() const;
        bool atEnd() const { return at >= int(letters.size()); }
        std::optional<double> expression();
        std::optional<double> term();
        std::optional<double> power();
        std::optional<double> unary();
        std::optional<double> atom();

    private:
        bool enter();
    };

private:
    static std::optional<double> evaluate(const QString& text, bool needOperator);
};

// Fixes the locale numbers are written in while it lives (tests and
// benchmarks). Overrides nest; create and destroy them on one thread while no
// other thread formats.
class NumberLocaleOverride {
public:
    explicit NumberLocaleOverride(const QString& locale);
    ~NumberLocaleOverride();
    NumberLocaleOverride(const NumberLocaleOverride&) = delete;
    NumberLocaleOverride& operator=(const NumberLocaleOverride&) = delete;

private:
    std::optional<QString> m_previous;
};
