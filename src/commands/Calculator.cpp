/*
 * Turns typed arithmetic into a number, and numbers into text for the user's locale. Typed text is
 * first normalized and split at "% of ", then dates and characters outside the allowed set are
 * refused. What is left goes to a SumParser, which descends from sums through products, powers and
 * signs to single numbers, sharing one read position and one depth count. A failure at any level
 * comes back as an empty optional and ends the sum. Writing goes through ICU formatters cached per
 * thread and locale.
 */
#include "commands/Calculator.h"

#include "commands/PatternSpace.h"
#include "searchtext/SearchText.h"

#include <QHash>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <memory>
#include <unicode/numberformatter.h>

namespace {

// QChar::isDigit would also accept digits of other scripts, which the parser's one-byte letters
// cannot hold.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A comma between digits goes only where exactly three digits follow it:
// "1,2345" is no number rather than 12345.
QString withoutThousandsSeparators(const QString& s) {
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u',' && i > 0 && isAsciiDigit(s[i - 1])) {
            // In "1,234,567" both commas go. In "1,2345" the comma stays, and isAllowed then
            // refuses the text.
            const bool three = i + 3 < n && isAsciiDigit(s[i + 1]) && isAsciiDigit(s[i + 2]) &&
                               isAsciiDigit(s[i + 3]);
            if (three && (i + 4 == n || !s[i + 4].isDigit()))
                continue;
        }
        out += s[i];
    }
    return out;
}

// An x between a number or a closing parenthesis and a number or an opening
// parenthesis, blanks around it included, becomes "*".
QString withTimesForX(const QString& s) {
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        // For "3 x 4" the blank after 3 starts the match: j finds the x, k finds the 4, and "*"
        // replaces everything between the two numbers.
        if (i > 0 && (isAsciiDigit(s[i - 1]) || s[i - 1] == u')')) {
            qsizetype j = i;
            while (j < n && isPatternSpace(s[j].unicode()))
                ++j;
            if (j < n && s[j] == u'x') {
                qsizetype k = j + 1;
                while (k < n && isPatternSpace(s[k].unicode()))
                    ++k;
                if (k < n && (isAsciiDigit(s[k]) || s[k] == u'(')) {
                    out += u'*';
                    i = k;
                    continue;
                }
            }
        }
        out += s[i];
        ++i;
    }
    return out;
}

// A year and month, or a full date: never a subtraction.
bool isDate(const QString& s) {
    // "2024-05" and "2024-5-17" are dates. "2024-150" has three digits after the hyphen, so it
    // stays a subtraction and gives 1874.
    const qsizetype n = s.size();
    if (n < 6 || !isAsciiDigit(s[0]) || !isAsciiDigit(s[1]) || !isAsciiDigit(s[2]) ||
        !isAsciiDigit(s[3]) || s[4] != u'-')
        return false;
    qsizetype i = 5;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && i - from < 2 && isAsciiDigit(s[i]))
            ++i;
        return i > from && (i == n || !isAsciiDigit(s[i]));
    };
    if (!digits())
        return false;
    if (i == n)
        return true;
    if (s[i] != u'-')
        return false;
    ++i;
    return digits() && i == n;
}

// The set is pure ASCII, so evaluate can narrow each character to one byte without loss.
bool isAllowed(QChar c) {
    return isAsciiDigit(c) || QStringView(u".+-*/^()% ").contains(c);
}
// "%" counts, so "50%" alone is a sum; parentheses do not, so "(5)" is none.
bool isOperator(QChar c) {
    return QStringView(u"+-*/^%").contains(c);
}

// The locale override of tests and benchmarks.
std::optional<QString>& overriddenLocale() {
    static std::optional<QString> locale;
    return locale;
}

QString environmentNumberLocale() {
    // The POSIX order, as the system locale reads its number conventions.
    QString name;
    // The first variable that is not empty decides, even when it names the C locale.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // Encoding and modifier are cut off: "de_DE.UTF-8" becomes "de_DE".
    name = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty())
        name = QLocale::system().name();
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return QStringLiteral("en_US_POSIX");
    return name;
}

// Index 1 serves magnitudes below 1, with up to 6 fraction digits; index 0 serves the rest, with
// up to 4.
struct Formatters {
    icu::number::LocalizedNumberFormatter grouped[2];
    icu::number::LocalizedNumberFormatter plain[2];
};

// Formatters are immutable once made; each thread keeps its own per locale.
const Formatters& formattersFor(const QString& locale) {
    // The shared pointer keeps each Formatters at a fixed address, so a returned reference
    // survives later insertions that move the hash's entries.
    thread_local QHash<QString, std::shared_ptr<Formatters>> made;
    if (auto found = made.constFind(locale); found != made.constEnd())
        return **found;
    using namespace icu::number;
    // No locale, or one unknown, writes as the C locale does (left to ICU,
    // an unknown one would follow the process's default locale).
    const bool known = !locale.isEmpty() && QLocale(locale).language() != QLocale::C;
    const QString name = known ? locale : QStringLiteral("en_US_POSIX");
    const icu::Locale icuLocale(name.toLatin1().constData());
    auto formatters = std::make_shared<Formatters>();
    for (int small = 0; small < 2; ++small) {
        const auto base = NumberFormatter::withLocale(icuLocale)
                              .precision(Precision::maxFraction(small ? 6 : 4))
                              .roundingMode(UNUM_ROUND_HALFEVEN);
        formatters->grouped[small] = base.grouping(UNUM_GROUPING_AUTO);
        formatters->plain[small] = base.grouping(UNUM_GROUPING_OFF);
    }
    // Stored under the locale asked for, not the fallback name, so that an unknown locale is found
    // next time too.
    made.insert(locale, formatters);
    return *formatters;
}

QString formatted(double x, bool grouping) {
    const Formatters& f = formattersFor(Calculator::numberLocale());
    // The size is judged before rounding: 0.123456789 becomes 0.123457, while 2.123456789 becomes
    // 2.1235.
    const int small = std::fabs(x) < 1 ? 1 : 0;
    UErrorCode status = U_ZERO_ERROR;
    const auto& formatter = grouping ? f.grouped[small] : f.plain[small];
    const icu::UnicodeString text = formatter.formatDouble(x, status).toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return QString::number(x);
    // Both types hold UTF-16. The length is passed because the buffer need not end in a null, and
    // QString copies it before `text` goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString Calculator::numberLocale() {
    if (const auto& locale = overriddenLocale())
        return *locale;
    // The environment is read once, at the first call without an override; later changes to it
    // have no effect.
    static const QString fromEnvironment = environmentNumberLocale();
    return fromEnvironment;
}

// Keeps what was in force so the destructor can put it back, which requires nested overrides to
// end in reverse order.
NumberLocaleOverride::NumberLocaleOverride(const QString& locale) : m_previous(overriddenLocale()) {
    overriddenLocale() = locale;
}

NumberLocaleOverride::~NumberLocaleOverride() {
    overriddenLocale() = m_previous;
}

QString Calculator::niceNumber(double x) {
    return formatted(x, true);
}
QString Calculator::plainNumber(double x) {
    return formatted(x, false);
}

std::optional<double> Calculator::calculate(const QString& text) {
    return evaluate(text, true);
}

std::optional<double> Calculator::evaluate(const QString& text, bool needOperator) {
    QString s = text.toLower();
    s.replace(u'×', u'*');
    s.replace(u'÷', u'/');
    s.replace(QChar(0x2212), u'-');
    s.replace(QStringLiteral("what is"), QString());
    // "=" ends a sum ("2+2=") or starts one; inside ("12*3=36") it is no sum.
    for (;;) {
        // Trimming can uncover another "=", as in "= =2+2", so both steps repeat until no "=" was
        // removed.
        s = searchtext::trimmedSpacesAndTabs(s);
        const qsizetype before = s.size();
        while (s.startsWith(u'='))
            s.remove(0, 1);
        while (s.endsWith(u'='))
            s.chop(1);
        if (s.size() == before)
            break;
    }

    // A percentage of a number.
    if (const qsizetype of = s.indexOf(QStringLiteral("% of ")); of >= 0) {
        const auto part = evaluate(s.left(of), false);
        if (!part)
            return std::nullopt;
        const auto whole = evaluate(s.mid(of + 5), false);
        if (!whole)
            return std::nullopt;
        const double result = *part / 100 * *whole;
        return std::isfinite(result) ? std::optional(result) : std::nullopt;
    }

    s = withTimesForX(withoutThousandsSeparators(s));
    // Without the date test "2024-05" would come out as 2019.
    if (isDate(s) || s.isEmpty())
        return std::nullopt;
    bool anOperator = false;
    bool aDigit = false;
    std::string letters;
    letters.reserve(size_t(s.size()));
    for (const QChar c : std::as_const(s)) {
        if (!isAllowed(c))
            return std::nullopt;
        anOperator = anOperator || isOperator(c);
        aDigit = aDigit || isAsciiDigit(c);
        if (c != u' ')
            letters += char(c.unicode());
    }
    if ((needOperator && !anOperator) || !aDigit)
        return std::nullopt;

    SumParser parser(std::move(letters));
    const auto result = parser.expression();
    // Leftover letters mean no sum: "2(3)" stops after the 2. Overflow as in "10^999", or a root
    // of a negative number, is refused as not finite.
    if (!result || !parser.atEnd() || !std::isfinite(*result))
        return std::nullopt;
    return result;
}

// The empty answer at the end equals no character, so callers can compare without checking bounds.
std::optional<char> Calculator::SumParser::peek() const {
    if (atEnd())
        return std::nullopt;
    return letters[size_t(at)];
}

// Bounds the recursion, so a long run of "(" or "-" cannot exhaust the stack. Callers lower the
// depth again after a successful entry; a refused one abandons the whole parse.
bool Calculator::SumParser::enter() {
    return ++depth <= depthLimit;
}

std::optional<double> Calculator::SumParser::expression() {
    auto value = term();
    // Looping groups from the left: "10-4-3" is 3. An operator with nothing readable after it
    // fails the sum.
    while (value && (peek() == '+' || peek() == '-')) {
        const char op = letters[size_t(at++)];
        const auto next = term();
        if (!next)
            return std::nullopt;
        *value = op == '+' ? *value + *next : *value - *next;
    }
    return value;
}

std::optional<double> Calculator::SumParser::term() {
    auto value = power();
    while (value && (peek() == '*' || peek() == '/')) {
        const char op = letters[size_t(at++)];
        const auto next = power();
        if (!next)
            return std::nullopt;
        if (op == '*') {
            *value *= *next;
        } else {
            // Division by zero gives no answer instead of an infinity that later steps could turn
            // back into a finite number.
            if (*next == 0)
                return std::nullopt;
            *value /= *next;
        }
    }
    return value;
}

std::optional<double> Calculator::SumParser::power() {
    // The base is read with its sign, so "-2^2" is 4.
    auto base = unary();
    if (!base || peek() != '^')
        return base;
    ++at;
    if (!enter())
        return std::nullopt;
    // Recursing for the exponent groups from the right: "2^3^2" is 2^9 = 512. The exponent may
    // have a sign: "2^-1" is 0.5.
    const auto exponent = power();
    --depth;
    if (!exponent)
        return std::nullopt;
    return std::pow(*base, *exponent);
}

std::optional<double> Calculator::SumParser::unary() {
    const auto next = peek();
    if (next == '-' || next == '+') {
        ++at;
        if (!enter())
            return std::nullopt;
        const auto value = unary();
        --depth;
        if (!value)
            return std::nullopt;
        return next == '-' ? -*value : *value;
    }
    auto value = atom();
    // "%" divides by 100 whatever stands before it: "200*10%" is 20 and "100+10%" is 100.1. It is
    // no remainder operator, so "10%3" leaves the 3 unread and is no sum.
    while (value && peek() == '%') {
        ++at;
        *value /= 100;
    }
    return value;
}

std::optional<double> Calculator::SumParser::atom() {
    if (peek() == '(') {
        ++at;
        if (!enter())
            return std::nullopt;
        const auto value = expression();
        --depth;
        // The closing parenthesis is required: "(2+3" is no sum.
        if (!value || peek() != ')')
            return std::nullopt;
        ++at;
        return value;
    }
    const size_t from = size_t(at);
    size_t to = from;
    while (to < letters.size() &&
           ((letters[to] >= '0' && letters[to] <= '9') || letters[to] == '.'))
        ++to;
    if (to == from)
        return std::nullopt;
    double value = 0;
    const char* first = letters.data() + from;
    const char* last = letters.data() + to;
    // Reads "." as the decimal point in any locale. In "1.2.3" it stops after "1.2", short of
    // `last`, so the text is refused, as is a number too large for a double.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last)
        return std::nullopt;
    at = int(to);
    return value;
}
