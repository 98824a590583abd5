/*
 * Turns a short typed text such as "5 km to mi", "120 bpm" or "440 hz" into an answer, as a line
 * to show, a plain number to copy and the raw value. The lower-cased, trimmed text must first pass
 * a hand-written state machine for the general shape, then it is split into number, unit and
 * target. The branches for tempo, duration and frequency come before the general unit table,
 * because they relate different kinds of quantity through reciprocals. Both public entry points go
 * through the same internal reading, so the shown answer and the copied value come from one
 * calculation. Text that fails at some step yields nothing, not an error.
 */
#include "commands/Conversion.h"

#include "commands/Calculator.h"
#include "commands/PatternSpace.h"
#include "language/Languages.h"
#include "searchtext/SearchText.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using Kind = Conversion::Unit::Kind;

// Accepts decimal digits of every script, so the shape test can pass a number that readNumber then
// refuses for not being ASCII.
bool isPatternDigit(char32_t c) {
    return QChar::category(c) == QChar::Number_DecimalDigit;
}
bool isNumberLetter(char32_t c) {
    return isPatternDigit(c) || c == U'.' || c == U',';
}
// Only lower-case letters count, so text must be lower-cased before the shape test. As the space
// is a unit letter too, "km to mi" can pass as one long unit; the shape therefore proves nothing
// about where the separator is, and conversionOf looks for it itself.
bool isUnitLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || c == U'°' || c == U'µ' || c == U' ' || c == U'/';
}
// What "$" lets stand at the very end: one line terminator or CR LF.
bool isLineEnd(char32_t c) {
    return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// The states of the shape, as positions in the pattern
// ^(-?[\d.,]+)\s*([a-z°µ /]+?)(?:\s+(?:in|to|as|into|=)\s+([a-z°µ /]+))?$
enum State : unsigned {
    // Each state is one bit, so an unsigned holds the set of all states the text may be in at
    // once. That replaces backtracking: every character is looked at once, whatever the text.
    start = 1u << 0,     // before the number
    minus = 1u << 1,     // after its minus
    number = 1u << 2,    // in the number
    gap = 1u << 3,       // in the blanks after it
    unitFirst = 1u << 4, // before the unit's first letter
    unitMore = 1u << 5,  // in the unit (may end here)
    sepGap = 1u << 6,    // before the blanks ahead of the separator word
    sepGapMore = 1u << 7,
    wordI = 1u << 8,
    wordIn = 1u << 9,
    wordInt = 1u << 10,
    wordT = 1u << 11,
    wordA = 1u << 12,
    afterWord = 1u << 13, // before the blanks behind the separator word
    targetGap = 1u << 14,
    targetMore = 1u << 15, // in the target unit (may end here)
};
constexpr unsigned accepting = unitMore | targetMore;

// Adds the states reachable without reading a character. The tests run in pattern order because
// one feeds the next: number adds gap, and gap adds unitFirst in the same pass, which is what lets
// "5km" do without a blank.
unsigned closure(unsigned states) {
    if (states & number)
        states |= gap;
    if (states & gap)
        states |= unitFirst;
    if (states & unitMore)
        states |= sepGap;
    // "in" is a whole separator and also the start of "into", so wordIn stays in the set beside
    // afterWord.
    if (states & wordIn)
        states |= afterWord;
    return states;
}

// Moves every current state over one character and returns the new set; an empty set means that no
// reading is left, and it stays empty from then on.
unsigned step(unsigned states, char32_t c) {
    unsigned next = 0;
    const bool space = isPatternSpace(c);
    const bool unitLetter = isUnitLetter(c);
    if ((states & start) && c == U'-')
        next |= minus;
    if ((states & (start | minus | number)) && isNumberLetter(c))
        next |= number;
    if ((states & gap) && space)
        next |= gap;
    if ((states & (unitFirst | unitMore)) && unitLetter)
        next |= unitMore;
    if ((states & (sepGap | sepGapMore)) && space)
        next |= sepGapMore;
    // Tests the old set, not next, so at least one blank must have been read before the separator
    // word begins.
    if (states & sepGapMore) {
        if (c == U'i')
            next |= wordI;
        if (c == U't')
            next |= wordT;
        if (c == U'a')
            next |= wordA;
        if (c == U'=')
            next |= afterWord;
    }
    if ((states & wordI) && c == U'n')
        next |= wordIn;
    if ((states & wordIn) && c == U't')
        next |= wordInt;
    if ((states & (wordInt | wordT)) && c == U'o')
        next |= afterWord;
    if ((states & wordA) && c == U's')
        next |= afterWord;
    if ((states & (afterWord | targetGap)) && space)
        next |= targetGap;
    if ((states & (targetGap | targetMore)) && unitLetter)
        next |= targetMore;
    return closure(next);
}

// Commas are dropped wherever they stand, as grouping marks: "1,234.5" reads as 1234.5, and "1,5"
// as 15. The whole text must be used up, so "1.2.3" fails at its second point, and a text of
// commas alone fails as empty.
std::optional<double> readNumber(const QString& text) {
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == u',')
            continue;
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    double value = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    // from_chars ignores the locale, so the point is the decimal mark on every system; the fixed
    // format leaves exponents out.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ascii.empty() || error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Read {
    Conversion::Answer answer;
    double copied = 0;
};

Read answer(double value, const QString& unit) {
    using C = Calculator;
    return {{C::niceNumber(value) + u' ' + unit, C::plainNumber(value)}, value};
}

// Declared ahead because the public methods below call it, while its definition needs the unit
// tables that follow.
std::optional<Read> conversionOf(const QString& text);

} // namespace

// hasConversionShape never reads this string; the states and steps above spell it out by hand. A
// change to one has to be made in the other as well.
const char* const Conversion::conversionPattern =
    "^(-?[\\d.,]+)\\s*([a-z°µ /]+?)(?:\\s+(?:in|to|as|into|=)\\s+([a-z°µ /]+))?$";

bool Conversion::hasConversionShape(const QString& text) {
    unsigned states = start;
    // The states before the last one and two characters, for a final line end.
    unsigned beforeLast = 0;
    unsigned beforeLastTwo = 0;
    char32_t last = 0;
    char32_t lastButOne = 0;
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        beforeLastTwo = beforeLast;
        beforeLast = states;
        lastButOne = last;
        last = c;
        // No early end: a final line end may still follow an accepted text.
        states = step(states, c);
    }
    if (states & accepting)
        return true;
    // Mirrors "$": the text is also accepted if it was complete just before one final line end.
    // For CR LF the set from two characters back counts, since the CR has already moved the states
    // on.
    if (isLineEnd(last) && (beforeLast & accepting))
        return true;
    return last == U'\n' && lastButOne == U'\r' && (beforeLastTwo & accepting);
}

// Milliseconds in one unit of the word, which must be lower-case and match exactly; nothing for
// other words. Callers also use the result to tell whether a word is a time unit at all.
std::optional<double> Conversion::timeFactor(const QString& word) {
    static const QHash<QString, double> factors = [] {
        QHash<QString, double> f;
        for (const char* w : {"ms", "msec", "millisecond", "milliseconds"})
            f.insert(QLatin1String(w), 1);
        for (const char* w : {"s", "sec", "secs", "second", "seconds"})
            f.insert(QLatin1String(w), 1000);
        for (const char* w : {"min", "mins", "minute", "minutes"})
            f.insert(QLatin1String(w), 60000);
        for (const char* w : {"h", "hr", "hrs", "hour", "hours"})
            f.insert(QLatin1String(w), 3600000);
        return f;
    }();
    if (auto found = factors.constFind(word); found != factors.constEnd())
        return *found;
    return std::nullopt;
}

// Hertz in one unit of the word, or nothing when it is no frequency.
std::optional<double> Conversion::frequencyFactor(const QString& word) {
    if (word == u"hz" || word == u"hertz")
        return 1;
    if (word == u"khz" || word == u"kilohertz")
        return 1000;
    return std::nullopt;
}

std::optional<Conversion::Unit> Conversion::unit(const QString& word) {
    // Exact international definitions: the inch is 2.54 cm, the pound
    // 0.45359237 kg, the US gallon 231 cubic inches, the cup 240 mL; data
    // sizes are decimal.
    static const QHash<QString, Unit> units = [] {
        // Sizes are whole numbers of a small base unit for each kind: micrometres, nanograms,
        // nanolitres and bytes. That keeps the inch (25400) and the pound (453592370000) exact in
        // a double. A new entry must use the base of its kind, or its ratios to the others come
        // out wrong.
        QHash<QString, Unit> u;
        const auto add = [&u](std::initializer_list<const char*> words, Unit unit) {
            for (const char* w : words)
                u.insert(QString::fromUtf8(w), unit);
        };
        add({"in", "inch", "inches", "\""}, {Kind::length, 25400});
        add({"cm", "centimeter", "centimeters", "centimetre", "centimetres"},
            {Kind::length, 10000});
        add({"mm", "millimeter", "millimeters"}, {Kind::length, 1000});
        add({"m", "meter", "meters", "metre", "metres"}, {Kind::length, 1e6});
        add({"km", "kilometer", "kilometers"}, {Kind::length, 1e9});
        add({"ft", "foot", "feet"}, {Kind::length, 304800});
        add({"yd", "yard", "yards"}, {Kind::length, 914400});
        add({"mi", "mile", "miles"}, {Kind::length, 1609344000});
        add({"kg", "kilo", "kilos", "kilogram", "kilograms"}, {Kind::mass, 1e12});
        add({"g", "gram", "grams"}, {Kind::mass, 1e9});
        add({"lb", "lbs", "pound", "pounds"}, {Kind::mass, 453592370000});
        add({"oz", "ounce", "ounces"}, {Kind::mass, 28349523125});
        // The size plays no part for temperatures, whose scales differ by an offset; the last
        // value, the Fahrenheit flag, picks the formula.
        add({"c", "°c", "celsius"}, {Kind::temperature, 1, false});
        add({"f", "°f", "fahrenheit"}, {Kind::temperature, 1, true});
        add({"l", "liter", "liters", "litre", "litres"}, {Kind::volume, 1e9});
        add({"ml", "milliliter", "milliliters"}, {Kind::volume, 1e6});
        add({"gal", "gallon", "gallons"}, {Kind::volume, 3785411784});
        add({"cup", "cups"}, {Kind::volume, 240e6});
        add({"mb", "megabyte", "megabytes"}, {Kind::data, 1e6});
        add({"gb", "gigabyte", "gigabytes"}, {Kind::data, 1e9});
        add({"tb", "terabyte", "terabytes"}, {Kind::data, 1e12});
        return u;
    }();
    if (auto found = units.constFind(word); found != units.constEnd())
        return *found;
    return std::nullopt;
}

// Goes through the base unit: 12 in to cm is 12 * 25400 / 10000 = 30.48. Units of different kinds
// give nothing. For temperatures, 212 °F becomes (212 - 32) * 5 / 9 = 100 °C.
std::optional<double> Conversion::converted(double n, const Unit& from, const Unit& to) {
    if (from.kind != to.kind)
        return std::nullopt;
    if (from.kind == Kind::temperature) {
        if (from.fahrenheit == to.fahrenheit)
            return n;
        return from.fahrenheit ? (n - 32) * 5 / 9 : n * 9 / 5 + 32;
    }
    return n * from.size / to.size;
}

std::optional<Conversion::Answer> Conversion::convert(const QString& text) {
    if (const auto read = conversionOf(text))
        return read->answer;
    return std::nullopt;
}

std::optional<double> Conversion::copiedValue(const QString& text) {
    if (const auto read = conversionOf(text))
        return read->copied;
    return std::nullopt;
}

namespace {

std::optional<Read> conversionOf(const QString& text) {
    const auto timeFactor = Conversion::timeFactor;
    const auto frequencyFactor = Conversion::frequencyFactor;
    const QString t = searchtext::trimmedSpacesAndTabs(text.toLower());
    // The length is checked first, so an overlong text is not scanned.
    if (t.size() > Conversion::textLimit || !Conversion::hasConversionShape(t))
        return std::nullopt;

    // The number, then the unit text after the blanks behind it.
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    // Taking as many number characters as possible agrees with the pattern, since no number
    // character is also a unit letter. Surrogate pairs are joined as in the shape test, so both
    // see the same digits.
    while (i < t.size()) {
        char32_t c = t[i].unicode();
        qsizetype width = 1;
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i], t[i + 1]);
            width = 2;
        }
        if (!isNumberLetter(c))
            break;
        i += width;
    }
    const auto read = readNumber(t.left(i));
    if (!read)
        return std::nullopt;
    const double n = *read;
    while (i < t.size() && isPatternSpace(t[i].unicode()))
        ++i;
    QString u = t.mid(i);
    QString target;
    // The list's order decides, not the position in the text, and the first separator found ends
    // the search. The blanks around each word keep units apart from separators: in "5 in to cm"
    // the leading "in" has no blank before it here, so " to " splits the text into "in" and "cm".
    for (const char* separator : {" in ", " to ", " as ", " into ", " = "}) {
        const QLatin1String sep(separator);
        if (const qsizetype at = u.indexOf(sep); at >= 0) {
            target = searchtext::trimmedSpacesAndTabs(u.mid(at + sep.size()));
            u = u.left(at);
            break;
        }
    }
    u = searchtext::trimmedSpacesAndTabs(u);

    using C = Calculator;
    const auto nice = [](double x) { return C::niceNumber(x); };
    // A tempo: note lengths, or the beat in another time or frequency unit.
    if (u == u"bpm") {
        if (!(n > 0))
            return std::nullopt;
        // Length of one beat in milliseconds: 120 bpm gives 60000 / 120 = 500. The test above
        // keeps zero out of the divisor.
        const double beat = 60000 / n;
        const auto f = timeFactor(target);
        // Without a target, or with milliseconds, the whole sheet is given: for 120 bpm 500, 250,
        // 125 and 375 ms. Only the beat itself is copied.
        if (target.isEmpty() || f == 1.0) {
            const QString sheet =
                nice(n) + QStringLiteral(" BPM: ♩ ") + nice(beat) + QStringLiteral(" ms · ♪ ") +
                nice(beat / 2) + QStringLiteral(" ms · 1/16 ") + nice(beat / 4) +
                QStringLiteral(" ms · dotted ♪ ") + nice(beat * 0.75) + QStringLiteral(" ms");
            return Read{{L(sheet), C::plainNumber(beat)}, beat};
        }
        if (f) {
            const double value = beat / *f;
            return Read{
                {QStringLiteral("♩ = ") + nice(value) + u' ' + target, C::plainNumber(value)},
                value};
        }
        // Beats per minute to beats per second, then to the target unit: 120 bpm is 2 hz.
        if (const auto g = frequencyFactor(target)) {
            const double value = n / 60 / *g;
            return Read{
                {QStringLiteral("♩ = ") + nice(value) + u' ' + target, C::plainNumber(value)},
                value};
        }
        return std::nullopt;
    }
    const auto uTime = timeFactor(u);
    // A duration as a tempo.
    if (uTime && target == u"bpm") {
        // The reverse of the tempo: 0.5 s is 500 ms, which gives 60000 / 500 = 120 BPM. A zero or
        // negative duration has no tempo.
        const double beat = n * *uTime;
        if (!(beat > 0))
            return std::nullopt;
        const QString line = nice(60000 / beat) + QStringLiteral(" BPM (one beat = ") + nice(beat) +
                             QStringLiteral(" ms)");
        return Read{{L(line), C::plainNumber(60000 / beat)}, 60000 / beat};
    }
    // A frequency: the length of one cycle, or another frequency unit.
    if (const auto g = frequencyFactor(u)) {
        const double frequency = n * *g;
        if (!(frequency > 0))
            return std::nullopt;
        if (target.isEmpty() || timeFactor(target)) {
            const QString word = target.isEmpty() ? QStringLiteral("ms") : target;
            // The word is either "ms" or a target that timeFactor has just accepted, so the factor
            // is there to dereference. 500 hz gives 1000 / 500 / 1 = 2 ms.
            const double cycle = 1000 / frequency / *timeFactor(word);
            const QString line = QStringLiteral("one cycle = ") + nice(cycle) + u' ' + word;
            return Read{{L(line), C::plainNumber(cycle)}, cycle};
        }
        if (const auto h = frequencyFactor(target))
            return answer(frequency / *h, target);
        return std::nullopt;
    }
    const auto targetTime = timeFactor(target);
    // Two durations need no test for zero or sign, as only the target's factor divides: 90 min to
    // h is 90 * 60000 / 3600000 = 1.5.
    if (uTime && targetTime)
        return answer(n * *uTime / *targetTime, target);
    // A duration taken as one cycle: 2 ms to hz is 1000 / 2 = 500. With another target the code
    // goes on to the unit table, which holds no time words and so gives nothing.
    if (uTime) {
        if (const auto h = frequencyFactor(target)) {
            const double duration = n * *uTime;
            if (!(duration > 0))
                return std::nullopt;
            return answer(1000 / duration / *h, target);
        }
    }
    // A measurement in another unit of its class.
    if (target.isEmpty())
        return std::nullopt;
    const auto from = Conversion::unit(u);
    const auto to = Conversion::unit(target);
    if (!from || !to)
        return std::nullopt;
    const auto value = Conversion::converted(n, *from, *to);
    // Refuses units of different kinds, such as kg to km, and a product too large for a double,
    // which would otherwise be shown as infinity.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return answer(*value, target);
}

} // namespace
