// The spoken grammars: a new row of named items, and opening named items.
// French arrives rewritten into English first.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/FrenchCommands.h"

#include <QRegularExpression>

namespace {

// Reads row and open commands out of recognised speech. voiceRowCommand and voiceTarget turn the
// text into English, look for the last command in it and take only the words after that, so a
// transcript that keeps growing yields its newest command. Their results go on to voiceRowParts
// and voiceParts, which split them into single names, unless the whole text is already a known
// name. The word lists are in lower case and matched exactly, so text has to be lowered before
// withoutWords sees it.
bool isTrimmed(QChar c) {
    return c.isSpace() || c.isPunct();
}

// Trims whitespace, line breaks and punctuation from both ends.
QString trimmedOfPunctuation(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    // Stops at `start`, so text made of punctuation alone gives an empty string.
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Removes spaces and tabs only, so a piece such as "(draft)" keeps its brackets, which
// trimmedOfPunctuation would take off.
QString trimmedOfBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Drops each word of `leading` the text then begins with, and each of
// `trailing` it then ends with, in order, once each.
QString withoutWords(QString text, const QStringList& leading, const QStringList& trailing) {
    // Order matters: "the my notes" becomes "notes", but "my the notes" becomes "the notes",
    // because "the " was already passed when "my " was cut.
    for (const QString& word : leading)
        if (text.startsWith(word))
            text.remove(0, word.size());
    for (const QString& word : trailing)
        if (text.endsWith(word))
            text.chop(word.size());
    return text;
}

// Drops a closing " please", then trims.
QString withoutPlease(QString text) {
    static const QString please = QStringLiteral(" please");
    // Tested before the trim, so a full stop after the word would hide it; voiceRowCommand has
    // already trimmed the end of its text.
    if (text.toLower().endsWith(please))
        text.chop(please.size());
    return trimmedOfPunctuation(text);
}

// Removes the first opener the text begins with (ignoring case) and trims
// the rest; false when none.
bool dropStart(const QStringList& openers, QString& text) {
    // The lowered copy is only for comparing; the cut is made in the original, so a row name keeps
    // its capitals. Openers must be in lower case and end in a space, or "with" would match
    // "within".
    const QString lowered = text.toLower();
    for (const QString& opener : openers) {
        if (lowered.startsWith(opener)) {
            text = trimmedOfPunctuation(text.mid(opener.size()));
            return true;
        }
    }
    return false;
}

// Splits at the separators, leaving out empty pieces.
QStringList splitAt(const QString& text, const QRegularExpression& separators) {
    // Neighbouring separators leave an empty piece that is skipped: "a, and b" becomes "a||b" and
    // gives "a" and "b".
    QString marked = text;
    marked.replace(separators, QStringLiteral("|"));
    return marked.split(u'|', Qt::SkipEmptyParts);
}

// Each word carries its space, so "theatre" is not cut at "the". The form "l'" has none because it
// is joined to its noun.
const QStringList& partLeadingWords() {
    static const QStringList words{QStringLiteral("the "), QStringLiteral("my "),
                                   QStringLiteral("a "),   QStringLiteral("le "),
                                   QStringLiteral("la "),  QStringLiteral("les "),
                                   QStringLiteral("l'"),   QStringLiteral("mon "),
                                   QStringLiteral("ma "),  QStringLiteral("mes ")};
    return words;
}

// The leading space keeps "profile" whole, and also a part that is just "file".
const QStringList& partTrailingWords() {
    static const QStringList words{QStringLiteral(" folder"), QStringLiteral(" file"),
                                   QStringLiteral(" app"), QStringLiteral(" application")};
    return words;
}

// Makes \b treat accented letters as parts of words; without it, a letter such as "é" would count
// as a word edge and could set off a separator or verb inside a name.
constexpr auto wordOptions = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

std::optional<CommandsPart::VoiceRowCommand> CommandsPart::voiceRowCommand(const QString& said) {
    const QString text = FrenchCommands::toEnglish(said);
    // Matches "make me a new row", "new row" and "another row", but not "row" or "a row" alone.
    // Case is ignored in the pattern because the text is not lowered, so that names keep their
    // capitals.
    static const QRegularExpression newRow(
        QStringLiteral(
            "\\b(?:(?:make|create|add|build|start)\\s+(?:me\\s+)?(?:an?\\s+)?(?:new\\s+)?"
            "row|new\\s+row|another\\s+row)\\b"),
        QRegularExpression::CaseInsensitiveOption | wordOptions);
    // The last match wins: "new row with mail, no, new row with notes" is read as a row with
    // notes.
    qsizetype end = -1;
    for (auto it = newRow.globalMatch(text); it.hasNext();)
        end = it.next().capturedEnd();
    if (end < 0)
        return std::nullopt;

    QString rest = trimmedOfPunctuation(text.mid(end));
    std::optional<QString> name;
    QString items = rest;
    if (dropStart({QStringLiteral("called "), QStringLiteral("named ")}, rest)) {
        // The first " with " divides name from items: "called work with mail and notes" gives the
        // name "work" and the items "mail and notes". The 6 below is the length of " with ".
        const qsizetype with = rest.indexOf(QStringLiteral(" with "), 0, Qt::CaseInsensitive);
        if (with >= 0) {
            name = rest.left(with);
            items = rest.mid(with + 6);
        } else {
            // With no " with ", everything is the name. The items were set to the full text above
            // and must be emptied.
            name = rest;
            items.clear();
        }
    } else {
        // The result is ignored because the opener is optional: "new row mail and notes" works as
        // well.
        dropStart({QStringLiteral("with "), QStringLiteral("for "), QStringLiteral("of "),
                   QStringLiteral("containing "), QStringLiteral("that has "),
                   QStringLiteral("having "), QStringLiteral("using ")},
                  rest);
        items = rest;
        // Here the name comes last: "mail and notes called work" gives "work". The last marker is
        // taken, so an earlier "called" stays among the items, and " named " is tried only when "
        // called " is not found.
        for (const QString& marker : {QStringLiteral(" called "), QStringLiteral(" named ")}) {
            const qsizetype at = rest.lastIndexOf(marker, -1, Qt::CaseInsensitive);
            if (at >= 0) {
                name = rest.mid(at + marker.size());
                items = rest.left(at);
                break;
            }
        }
    }
    if (name) {
        name = withoutPlease(*name);
        // An empty name becomes no name, so callers never get a name that is present but blank.
        if (name->isEmpty())
            name.reset();
    }
    return VoiceRowCommand{name, withoutPlease(items)};
}

QStringList CommandsPart::voiceRowParts(const QString& items) const {
    const QString text = trimmedOfBlanks(items.toLower());
    if (text.isEmpty())
        return {};
    // A known name that holds a separator word ("Black and White") stays whole.
    for (const VoiceCandidate& candidate : voiceRowCandidates())
        if (candidate.name.toLower() == text)
            return {text};
    // The word edges keep "sandwich" from being split at "and"; a comma or & splits anywhere.
    static const QRegularExpression separators(
        QStringLiteral("\\s*(,|&|\\band\\b|\\bplus\\b|\\balso\\b|\\bet\\b|\\baussi\\b)\\s*"),
        wordOptions);
    QStringList parts;
    for (const QString& piece : splitAt(text, separators)) {
        const QString part =
            withoutWords(trimmedOfBlanks(piece), partLeadingWords(), partTrailingWords());
        // Repeats are compared after the extra words are gone: "the mail app, my notes and mail"
        // gives "mail" and "notes" once each.
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    }
    return parts;
}

// Returns the words after the last verb, in lower case, or nothing when there is no verb or
// nothing follows it.
std::optional<QString> CommandsPart::voiceTarget(const QString& said) {
    const QString text = FrenchCommands::toEnglish(said).toLower();
    static const std::vector<QRegularExpression> verbs = [] {
        std::vector<QRegularExpression> patterns;
        for (const char* verb : {"switch to", "go to", "open", "launch", "start", "show", "run"})
            patterns.emplace_back(QStringLiteral("\\b") +
                                      QRegularExpression::escape(QString::fromLatin1(verb)) +
                                      QStringLiteral("\\b"),
                                  wordOptions);
        return patterns;
    }();
    qsizetype bestStart = -1;
    qsizetype bestEnd = -1;
    // Finds the last place of each verb and keeps the one furthest along: "open mail, then launch
    // notes" gives "notes".
    for (const QRegularExpression& verb : verbs) {
        qsizetype start = -1;
        qsizetype end = -1;
        for (auto it = verb.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            start = match.capturedStart();
            end = match.capturedEnd();
        }
        if (start >= 0 && (bestStart < 0 || start > bestStart)) {
            bestStart = start;
            bestEnd = end;
        }
    }
    if (bestStart < 0)
        return std::nullopt;
    // The closing "please" is listed first because it is spoken last: "up the mail app please"
    // loses "up ", "the ", " please" and " app" in turn and leaves "mail".
    QString target =
        withoutWords(trimmedOfPunctuation(text.mid(bestEnd)),
                     {QStringLiteral("up "), QStringLiteral("the "), QStringLiteral("my "),
                      QStringLiteral("a ")},
                     {QStringLiteral(" please"), QStringLiteral(" folder"), QStringLiteral(" file"),
                      QStringLiteral(" app"), QStringLiteral(" application")});
    // Chopping the closing words can bare a line break the blanks left.
    target = target.trimmed();
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

QStringList CommandsPart::voiceParts(const QString& target) const {
    // A tile whose name holds a separator word ("Salt and Pepper") keeps the
    // target whole.
    for (const SwitcherRow& row : m_rows.shownRows())
        for (const SwitcherItem& tile : row.items)
            if (!tile.isSeparator && name(tile.name, target))
                return {target};
    // Differs from the list in voiceRowParts: "then" and "puis" separate here, while "also" and
    // "aussi" do not.
    static const QRegularExpression separators(
        QStringLiteral("\\s*(,|&|\\band\\b|\\bplus\\b|\\bthen\\b|\\bet\\b|\\bpuis\\b)\\s*"),
        wordOptions);
    QStringList parts;
    for (const QString& piece : splitAt(target, separators)) {
        const QString part =
            withoutWords(trimmedOfBlanks(piece), partLeadingWords(), partTrailingWords());
        // Unlike voiceRowParts, repeats are kept, in the order they were said.
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}
