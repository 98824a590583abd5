// Typed and spoken commands that hide, show, shrink or expand rows, read as
// a plan that waits for Return.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/FrenchCommands.h"
#include "model/CustomTab.h"
#include "platform/TextRules.h"

#include <QStringView>
#include <array>

namespace {

// Reads the code point at `i` and sets `length` to the units it takes, 2 for a surrogate pair. An
// unpaired surrogate comes back as itself with length 1, so a caller that advances by `length`
// still moves on. `i` must be inside `s`.
char32_t codePointAt(QStringView s, qsizetype i, qsizetype& length) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    }
    length = 1;
    return s[i].unicode();
}

bool isPunctuation(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// Line breaks are control or separator characters in Unicode, so isPunctuation does not catch them
// and the trimming needs this test as well.
bool isVisibilityLineBreak(char32_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// Trimmed at both ends of blanks, line breaks and punctuation.
QStringView trimmedForCommand(QStringView s) {
    const auto drops = [](char32_t c) {
        return text::isBlank(c) || isVisibilityLineBreak(c) || isPunctuation(c);
    };
    while (!s.isEmpty()) {
        qsizetype n = 0;
        if (!drops(codePointAt(s, 0, n)))
            break;
        s = s.sliced(n);
    }
    while (!s.isEmpty()) {
        // Looks back over a whole surrogate pair, so that the last character is judged as one code
        // point and never cut in half.
        const qsizetype n =
            s.back().isLowSurrogate() && s.size() > 1 && s[s.size() - 2].isHighSurrogate() ? 2 : 1;
        qsizetype ignored = 0;
        if (!drops(codePointAt(s, s.size() - n, ignored)))
            break;
        s.chop(n);
    }
    return s;
}

// Whether ASCII `name`, lower-cased, begins with ASCII `lowered`.
bool asciiBeginsWithLowered(QStringView name, QStringView lowered) {
    // Besides ruling out short names, this keeps `name[i]` in range in the loop below.
    if (name.size() < lowered.size())
        return false;
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        char16_t c = name[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != lowered[i].unicode())
            return false;
    }
    return true;
}

// A command word and the action it asks for. The words are lower-case, because they are compared
// with lower-cased text.
struct Verb {
    QLatin1String word;
    AIPlan::Action action;
};

} // namespace

// Reads the text in steps: into English and lower case, trimmed, a leading verb taken off, then
// the rest matched against the set phrases for every row and finally against the row names. It
// changes no row; the result is a plan, or nothing when the text is no such command.
std::optional<AIPlan> CommandsPart::rowVisibilityPlan(const QString& text) const {
    using A = AIPlan::Action;
    // `command` and `target` are views into this string, so it has to outlive them both.
    const QString lowered = FrenchCommands::toEnglish(text).toLower();
    QStringView command = trimmedForCommand(lowered);
    if (command.startsWith(QLatin1String("please ")))
        command = command.sliced(7);

    static const std::array<Verb, 10> verbs{{
        {QLatin1String("unhide"), A::showRow},
        {QLatin1String("hide"), A::hideRow},
        {QLatin1String("show"), A::showRow},
        {QLatin1String("bring back"), A::showRow},
        {QLatin1String("unshrink"), A::expandRow},
        {QLatin1String("shrink"), A::shrinkRow},
        {QLatin1String("collapse"), A::shrinkRow},
        {QLatin1String("minimize"), A::shrinkRow},
        {QLatin1String("expand"), A::expandRow},
        {QLatin1String("open up"), A::expandRow},
    }};
    const Verb* verb = nullptr;
    for (const Verb& v : verbs) {
        // The text must be longer than the verb, so there is a character to read after it: "hide"
        // alone is no command. That character must be blank, so "showcase" is not read as "show".
        // For "hide downloads" the blank is at 4 and `command` becomes "downloads".
        if (command.size() > v.word.size() && command.startsWith(v.word)) {
            qsizetype n = 0;
            if (text::isBlank(codePointAt(command, v.word.size(), n))) {
                verb = &v;
                command = command.sliced(v.word.size() + n);
                break;
            }
        }
    }
    if (!verb)
        return std::nullopt;
    QStringView target = text::trimmedBlanks(command);
    AIPlan plan{.action = verb->action};

    static const std::array<QLatin1String, 10> everything{
        QLatin1String("all"),
        QLatin1String("all rows"),
        QLatin1String("all hidden rows"),
        QLatin1String("all the rows"),
        QLatin1String("all my rows"),
        QLatin1String("every row"),
        QLatin1String("all shrunk rows"),
        QLatin1String("all the hidden rows"),
        QLatin1String("all the shrunk rows"),
        QLatin1String("everything"),
    };
    // This comes before the trailing " row" is taken off, or "every row" would be cut to "every"
    // and looked up as a row's name.
    for (const QLatin1String& all : everything) {
        if (target == all) {
            if (plan.action == A::hideRow || plan.action == A::shrinkRow)
                return std::nullopt; // nothing hides or shrinks every row at once
            plan.targetRow = allRowsTarget;
            return plan;
        }
    }

    // Each lead is taken off at most once and in this order, so "the my notes" becomes "notes".
    for (const QLatin1String lead : {QLatin1String("the "), QLatin1String("my ")}) {
        if (target.startsWith(lead))
            target = target.sliced(lead.size());
    }
    // Remembers that the user said "row", which settles below whether a row already in the wanted
    // state still counts: "downloads row" leaves the target "downloads" with this set.
    bool namedAsRow = false;
    if (target.endsWith(QLatin1String(" row"))) {
        target = text::trimmedBlanks(target.chopped(4));
        namedAsRow = true;
    }
    // An empty target would begin every name, and so pick the first row.
    if (target.isEmpty())
        return std::nullopt;

    // The first row whose lower-cased name is the target, else the first
    // that begins with it. Plain ASCII is compared in place, without making
    // a lower-cased copy of every name.
    const std::vector<CustomTab>& rows = m_rows.storedRows();
    const bool asciiTarget = QtPrivate::isAscii(target);
    const CustomTab* row = nullptr;
    const CustomTab* beginning = nullptr;
    for (const CustomTab& tab : rows) {
        bool equal = false;
        bool begins = false;
        if (asciiTarget && QtPrivate::isAscii(QStringView(tab.name))) {
            begins = asciiBeginsWithLowered(tab.name, target);
            equal = begins && tab.name.size() == target.size();
        } else {
            const QString lowered = tab.name.toLower();
            equal = lowered == target;
            begins = lowered.startsWith(target);
        }
        if (equal) {
            row = &tab;
            break;
        }
        // An exact match ends the loop but a beginning does not: with rows "Work Files" and
        // "Work", "hide work" notes the first and still goes on to find the second.
        if (begins && !beginning)
            beginning = &tab;
    }
    if (!row)
        row = beginning;
    if (!row)
        return std::nullopt;
    // "show downloads" for a row already shown is left to the other
    // readings (an open command, say); "show downloads row" is not.
    if (!namedAsRow && ((plan.action == A::showRow && !row->hidden.value_or(false)) ||
                        (plan.action == A::expandRow && !row->shrunk.value_or(false))))
        return std::nullopt;
    // The plan carries the row's stored name, not what was typed: "hide down" can give
    // "Downloads".
    plan.targetRow = row->name;
    return plan;
}
