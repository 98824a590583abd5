// The quick answers beside qalc and GNU units: each row holds our text and
// the same quantity in each program's syntax; the values agree to 12
// significant digits with qalc and 9 with units (near zero, absolutely).
// Both programs answer the whole table in one process each. Skipped, saying
// so, when either is not installed.
#include "commands/Calculator.h"
#include "commands/Conversion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// One quantity written three ways. The rows of table() and the generated sums are gathered into
// one list, each program gets its column as a single batch, and the answers are matched to the
// rows again by order alone. A row may leave out either program, so the code that builds the
// batches and the code that reads the answers must skip the same rows.
struct Row {
    QString ours;
    QString qalc;      // empty: not asked
    QString unitsHave; // empty: not asked
    // May be empty while unitsHave is not, as for "2+3*4", which has no unit. The empty line is
    // still sent, since units reads its input in pairs of lines.
    QString unitsWant;
};

// A number out of a program's answer line: its minus sign may be U+2212 and
// a unit may follow.
std::optional<double> numberIn(QString line) {
    line.replace(QChar(0x2212), u'-');
    // Colour codes go first: the pattern is anchored at the start of the line, so a code in front
    // of the number would hide it.
    line.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    // The number must open the line and be followed by a blank or the end: "1.5 h" gives 1.5,
    // while "3/4" and "12abc" give nothing rather than a part of the text.
    static const QRegularExpression number(
        QStringLiteral("^\\s*(-?[0-9]+(?:\\.[0-9]+)?(?:[eE][-+]?[0-9]+)?)(?:\\s|$)"));
    const auto m = number.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // A number beyond the range of a double matches the pattern but fails here, so it counts as no
    // answer.
    return ok ? std::optional(v) : std::nullopt;
}

// The tolerance grows with the larger of the two values. For 1000000 and 1000000.0005 nine digits
// allow a difference of 0.001 and agree, while twelve allow 0.000001 and do not. A NaN on either
// side never agrees, because each comparison with it is false.
bool agree(double a, double b, int digits) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    const double tolerance = std::pow(10.0, -digits);
    // For 3e-7, the value of "10^-7*3", twelve digits allow a difference of 1e-12 here; the
    // relative rule would ask for about 3e-19.
    if (scale < 1e-6)
        return std::fabs(a - b) <= tolerance; // near zero, absolutely
    return std::fabs(a - b) <= tolerance * scale;
}

// One qalc process answers every expression, in order.
std::vector<std::optional<double>> askQalc(const QString& qalc, const QStringList& expressions) {
    QProcess p;
    // Twenty digits are more than the twelve compared, so the rounding of the printed answer does
    // not decide a row.
    p.start(qalc, {QStringLiteral("-t"), QStringLiteral("-nocurrencies"), QStringLiteral("-set"),
                   QStringLiteral("precision 20")});
    p.waitForStarted();
    p.write(expressions.join(u'\n').toUtf8() + "\n");
    // The end of input tells the program that no more expressions come; without it, it would go on
    // waiting until the timeout below.
    p.closeWriteChannel();
    // Two minutes for the whole batch. Output cut short by the timeout shows up as a wrong number
    // of answers in the tests.
    p.waitForFinished(120000);
    // Each answer follows its echoed expression after "> ".
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QStringList blocks = out.split(QStringLiteral("> "));
    // The piece before the first prompt belongs to no expression. split returns at least one piece
    // even for empty output, so there is something to remove.
    blocks.removeFirst();
    std::vector<std::optional<double>> answers;
    for (const QString& block : blocks) {
        QStringList lines = block.split(u'\n', Qt::SkipEmptyParts);
        // The first line is the echo and the second the answer. A block without a second line,
        // such as the one after a last prompt, holds no answer and must not take a place in the
        // list.
        if (lines.size() < 2)
            continue;
        // An answer that is no number is still added, as an empty value, so the later ones keep
        // their positions.
        answers.push_back(numberIn(lines[1]));
    }
    return answers;
}

// Sends two lines for each pair, what we have and what we want, and expects one line back for
// each. A line without a number keeps its place as an empty value, as in askQalc.
std::vector<std::optional<double>> askUnits(const QString& units,
                                            const std::vector<std::pair<QString, QString>>& asks) {
    QProcess p;
    p.start(units, {QStringLiteral("-t"), QStringLiteral("--digits"), QStringLiteral("15")});
    p.waitForStarted();
    QByteArray input;
    for (const auto& [have, want] : asks)
        input += have.toUtf8() + '\n' + want.toUtf8() + '\n';
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    std::vector<std::optional<double>> answers;
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        answers.push_back(numberIn(line));
    return answers;
}

// The calculator is asked first and the conversion only when it has no answer. The test is for an
// answer and not for its value, so a sum that comes to 0 is returned too.
std::optional<double> ours(const QString& text) {
    if (const auto n = Calculator::calculate(text))
        return n;
    return Conversion::copiedValue(text);
}

std::vector<Row> table() {
    // The second column spells out how our text is read. A prefix sign binds tighter than a power,
    // so "-2^2" is 4; powers group from the right, so "2^3^2" is 2^9 = 512; a percentage is a
    // plain hundredth, so "200+10%" is 200.1 and not 220. A tempo stands for the length of one
    // beat, 60000/90 = 666.67 ms for "90 bpm", and a frequency for its period, about 2.27 ms for
    // "440 hz".
    std::vector<Row> rows = {
        // precedence and grouping
        {"2+3*4", "2+3*4", "2+3*4", ""},
        {"(2+3)*4-10/4/2", "(2+3)*4-10/4/2", "", ""},
        {"2^3^2", "2^(3^2)", "", ""},
        {"-2^2", "(-2)^2", "", ""},
        {"2^-2", "2^(-2)", "", ""},
        {"8^(1/3)", "8^(1/3)", "", ""},
        {"2^0.5*3", "2^0.5*3", "", ""},
        {"10^-7*3", "10^(-7)*3", "", ""},
        {"--+-5*3", "-(5*3)", "", ""},
        {"50%+1", "0.5+1", "", ""},
        {"200+10%", "200+0.1", "", ""},
        {"20% of 150", "0.2*150", "", ""},
        {"3 x (4+1)", "3*(4+1)", "", ""},
        {"1,234,567.891*1000", "1234567.891*1000", "", ""},
        {"123456789012.345*1000", "123456789012.345*1000", "", ""},
        {"0.1234567891234*7", "0.1234567891234*7", "", ""},
        {"1/7", "1/7", "1/7", ""},
        {"999999999999999/1", "999999999999999", "", ""},
        {"0.0000001+0", "0.0000001", "", ""},
        // a few units with other words for them
        {"2.5 inches to centimetres", "(2.5 in)/(1 cm)", "2.5 inch", "cm"},
        {"3 feet into metres", "(3 ft)/(1 m)", "3 ft", "m"},
        // temperatures across zero
        {"-40 c to f", "-40 °C to °F", "tempC(-40)", "tempF"},
        {"-17.5 c to f", "-17.5 °C to °F", "tempC(-17.5)", "tempF"},
        {"0 f to c", "0 °F to °C", "tempF(0)", "tempC"},
        {"98.6 °f in celsius", "98.6 °F to °C", "tempF(98.6)", "tempC"},
        // tempo, duration, frequency
        {"90 bpm", "60000/90", "(60000/90) ms", "ms"},
        {"132 bpm in s", "60/132", "(60/132) s", "s"},
        {"150 bpm to hz", "150/60", "150/min", "Hz"},
        {"375 ms to bpm", "60000/375", "60000/375", ""},
        {"440 hz", "(1/(440 Hz))/(1 ms)", "1/440 Hz", "ms"},
        {"2.5 khz to s", "(1/(2.5 kHz))/(1 s)", "1/2.5 kHz", "s"},
        {"1.5 h to min", "(1.5 h)/(1 min)", "1.5 hour", "min"},
        {"-90 min to h", "(-90 min)/(1 h)", "-90 min", "hour"},
        {"8 ms to hz", "1/(8 ms)/(1 Hz)", "1/(8 ms)", "Hz"},
    };
    // Every unit pair of each class both ways, with negative and fractional
    // amounts: our word, one unit in qalc's syntax, and in units'.
    struct Unit {
        const char* ours;
        const char* qalc;
        const char* units;
    };
    // Units are paired within their class only, which makes 56 + 12 + 12 + 6 = 86 rows. The cup is
    // written as 240 ml for both programs, so that their own cups play no part, and the byte units
    // are powers of ten.
    const std::vector<std::vector<Unit>> classes = {
        {{"in", "1 in", "inch"},
         {"cm", "1 cm", "cm"},
         {"mm", "1 mm", "mm"},
         {"m", "1 m", "m"},
         {"km", "1 km", "km"},
         {"ft", "1 ft", "ft"},
         {"yd", "1 yd", "yard"},
         {"mi", "1 mi", "mile"}},
        {{"kg", "1 kg", "kg"}, {"g", "1 g", "g"}, {"lb", "1 lb", "lb"}, {"oz", "1 oz", "oz"}},
        {{"l", "1 L", "liter"},
         {"ml", "1 mL", "ml"},
         {"gal", "1 gal", "gal"},
         {"cup", "240 mL", "240 ml"}},
        {{"mb", "1 MB", "1e6 byte"}, {"gb", "1 GB", "1e9 byte"}, {"tb", "1 TB", "1e12 byte"}},
    };
    // Kept as text, so all three sides read the same digits.
    const char* amounts[] = {"-2.75", "0.5", "1234.5678", "-0.001", "42", "7.25"};
    int turn = 0;
    for (const auto& units : classes)
        for (const Unit& from : units)
            for (const Unit& to : units) {
                // The same element means a unit converted to itself. Both loops run over one
                // vector, so comparing addresses is enough.
                if (&from == &to)
                    continue;
                // `turn` runs on across pairs and classes: the first pair takes -2.75, the second
                // 0.5, and the seventh starts over with -2.75.
                const QString n = QLatin1String(amounts[turn++ % std::size(amounts)]);
                const auto f = [](const char* s) { return QLatin1String(s); };
                // The first pair becomes "-2.75 in to cm" for us, "(-2.75*(1 in))/(1 cm)" for qalc
                // and "-2.75*(inch)" with "cm" for units; the value is -6.985. Dividing by the
                // target leaves qalc a bare number, so it has no unit to choose for its answer.
                rows.push_back({n + u' ' + f(from.ours) + QStringLiteral(" to ") + f(to.ours),
                                u'(' + n + QStringLiteral("*(") + f(from.qalc) +
                                    QStringLiteral("))/(") + f(to.qalc) + u')',
                                n + QStringLiteral("*(") + f(from.units) + u')', f(to.units)});
            }
    return rows;
}

// Sums made from the grammar: numbers, the four operations, powers with
// small exponents, parentheses and prefix signs.
QString generatedSum(std::mt19937& random, int depth = 0) {
    const auto number = [&] {
        return QString::number(int(random() % 1000)) +
               (random() % 2 ? u'.' + QString::number(int(random() % 100)) : QString());
    };
    const auto operand = [&]() -> QString {
        // Each level passes depth + 1, so operands open at most three nested levels and the
        // recursion ends.
        if (depth < 3 && random() % 4 == 0)
            return u'(' + generatedSum(random, depth + 1) + u')';
        return number();
    };
    QString sum = operand();
    const int terms = 1 + int(random() % 4);
    for (int i = 0; i < terms; ++i) {
        const char ops[] = {'+', '-', '*', '/', '^'};
        const char op = ops[random() % 5];
        // The sum so far is put in parentheses before the power: "3+4" becomes "(3+4)^2". This way
        // the text does not depend on how a program ranks powers against signs or other powers.
        // Exponents are 0, 1 or 2.
        if (op == '^')
            sum = u'(' + sum + QStringLiteral(")^") + QString::number(int(random() % 3));
        else
            sum += QLatin1Char(op) + operand();
    }
    return sum;
}

TEST(SideBySide, agreesWithQalcAndUnits) {
    const QString qalc = QStandardPaths::findExecutable(QStringLiteral("qalc"));
    const QString units = QStandardPaths::findExecutable(QStringLiteral("units"));
    if (qalc.isEmpty() || units.isEmpty())
        GTEST_SKIP() << "qalc or units is not installed: the comparison is skipped "
                        "(scripts/install-deps.sh installs both)";

    std::vector<Row> rows = table();
    // A fixed seed, so a sum that fails in one run comes again in the next.
    std::mt19937 random(20261215);
    for (int i = 0; i < 300; ++i) {
        // Our side gets the sum with "+0" added, which leaves the value alone, and qalc gets it
        // without. Sums we refuse and values from 1e15 up are left out, so fewer than 300 rows may
        // be added.
        const QString sum = generatedSum(random);
        // Only sums we answer: a division by zero or an overflow is no sum.
        if (const auto n = Calculator::calculate(sum + QStringLiteral("+0"));
            n && std::fabs(*n) < 1e15)
            rows.push_back({sum + QStringLiteral("+0"), sum, {}, {}});
    }

    QStringList qalcAsks;
    std::vector<std::pair<QString, QString>> unitsAsks;
    for (const Row& row : rows) {
        if (!row.qalc.isEmpty())
            qalcAsks << row.qalc;
        if (!row.unitsHave.isEmpty())
            unitsAsks.emplace_back(row.unitsHave, row.unitsWant);
    }
    const auto fromQalc = askQalc(qalc, qalcAsks);
    const auto fromUnits = askUnits(units, unitsAsks);
    // Answers are matched by position, so a single missing one would shift all that follow; the
    // test stops here instead of comparing the wrong rows.
    ASSERT_EQ(fromQalc.size(), size_t(qalcAsks.size())) << "qalc gave another number of answers";
    ASSERT_EQ(fromUnits.size(), unitsAsks.size()) << "units gave another number of answers";

    // Separate positions for the two answer lists: each moves on only for rows that asked its
    // program, under the same conditions that filled the batches above.
    size_t q = 0;
    size_t u = 0;
    for (const Row& row : rows) {
        const auto mine = ours(row.ours);
        // Ends the whole test at the first row we cannot answer, since `mine` is read through
        // below.
        ASSERT_TRUE(mine) << row.ours.toStdString() << ": no answer";
        if (!row.qalc.isEmpty()) {
            const auto theirs = fromQalc[q++];
            ASSERT_TRUE(theirs) << row.qalc.toStdString() << ": qalc gave no number";
            EXPECT_TRUE(agree(*mine, *theirs, 12))
                << row.ours.toStdString() << " = " << *mine << ", qalc " << *theirs;
        }
        if (!row.unitsHave.isEmpty()) {
            const auto theirs = fromUnits[u++];
            ASSERT_TRUE(theirs) << row.unitsHave.toStdString() << ": units gave no number";
            EXPECT_TRUE(agree(*mine, *theirs, 9))
                << row.ours.toStdString() << " = " << *mine << ", units " << *theirs;
        }
    }
}

// Nesting to the bound and past it: qalc still answers where we refuse.
TEST(SideBySide, nestingToTheBoundAgreesWithQalc) {
    const QString qalc = QStandardPaths::findExecutable(QStringLiteral("qalc"));
    if (qalc.isEmpty())
        GTEST_SKIP() << "qalc is not installed: the comparison is skipped";
    // 64 levels around 2+1, then times 3: the value is 9.
    const QString deep = QStringLiteral("(").repeated(64) + QStringLiteral("2+1") +
                         QStringLiteral(")").repeated(64) + QStringLiteral("*3");
    const auto theirs = askQalc(qalc, {deep});
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_TRUE(theirs[0]);
    // Compared exactly, as small whole numbers have no rounding to allow for. A refusal on our
    // side fails here too, because an empty result equals no number.
    EXPECT_EQ(Calculator::calculate(deep), *theirs[0]);
    EXPECT_FALSE(Calculator::calculate(u'(' + deep + u')')) << "65 levels are past the bound";
}

} // namespace
