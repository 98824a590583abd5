/*
 * Recognises requests, questions and closing instructions in typed English and French text, and
 * words the question that describes a plan. The tests lower-case the text, compose its accents,
 * cut it into words and compare these with fixed lists, so the list entries must be lower case and
 * composed too. looksLikeAIRequest decides whether a text is for the assistant at all, while
 * looksLikeQuestion and looksLikeRequestVerb help to choose between an answer and a plan. The
 * larger lists are built once, on first use, and handed out by reference.
 */
#include "assistant/AssistantWords.h"

#include "language/Languages.h"
#include "platform/TextRules.h"

#include <QStringView>
#include <algorithm>
#include <vector>

namespace assistantWords {

namespace {

// The literals hold accented letters, so they are decoded as UTF-8 explicitly.
QStringList list(std::initializer_list<const char*> words) {
    QStringList out;
    out.reserve(qsizetype(words.size()));
    for (const char* word : words)
        out.append(QString::fromUtf8(word));
    return out;
}

// These count only as the first word of a text of three words or more. Apostrophes and hyphens
// inside an entry are kept, because the typed word loses punctuation at its ends only.
const QSet<QString>& questionWords() {
    static const QSet<QString> words = [] {
        const QStringList l = list({
            "what",      "what's",  "whats",       "how",       "who",       "who's",   "why",
            "when",      "where",   "which",       "can",       "could",     "is",      "are",
            "does",      "do",      "should",      "would",     "will",      "explain", "define",
            "tell",      "quoi",    "que",         "qu'est-ce", "quel",      "quelle",  "quels",
            "quelles",   "comment", "qui",         "pourquoi",  "quand",     "où",      "combien",
            "est-ce",    "peux-tu", "pouvez-vous", "explique",  "expliquez", "définis", "dis-moi",
            "dites-moi", "c'est",
        });
        return QSet<QString>(l.begin(), l.end());
    }();
    return words;
}

// Words are compared composed, so that a typed decomposed accent matches.
// Most texts have no combining mark at all and are composed already.
QString composedText(const QString& text) {
    // U+0300 is the first combining mark. An "é" typed as one character is U+00E9 and passes as
    // plain, while "e" followed by U+0301 must be composed before it can equal a list entry. Other
    // characters from U+0300 up, emoji included, merely take the slower way.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
    return plain ? text : text::composed(text);
}

// Symbols such as "+" or "$" have categories of their own and are not punctuation here, so they
// stay on a word.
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

// The word without punctuation at its ends (by code point).
QStringView trimmedPunctuation(QStringView word) {
    // A character beyond U+FFFF takes two UTF-16 units, which are joined before the category is
    // asked and removed together. For example, "(what's)" becomes "what's": the apostrophe is
    // inside the word and isn't reached.
    while (!word.isEmpty()) {
        const qsizetype n = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
        const char32_t c = n == 2 ? QChar::surrogateToUcs4(word[0], word[1]) : word[0].unicode();
        if (!isPunctuation(c))
            break;
        word = word.sliced(n);
    }
    while (!word.isEmpty()) {
        const qsizetype n = word.back().isLowSurrogate() && word.size() > 1 ? 2 : 1;
        const char32_t c = n == 2 ? QChar::surrogateToUcs4(word[word.size() - 2], word.back())
                                  : word.back().unicode();
        if (!isPunctuation(c))
            break;
        word.chop(n);
    }
    return word;
}

// The words of a text cut at `separators`, empty pieces left out.
std::vector<QStringView> wordsOf(QStringView text, QStringView separators) {
    // The words are views into `text`, so the string behind it must outlive the returned vector
    // and stay unchanged.
    std::vector<QStringView> words;
    // One or two separators, compared directly: this runs on every keystroke.
    if (separators.isEmpty())
        return text.isEmpty() ? words : std::vector<QStringView>{text};
    const QChar first = separators[0];
    // With a single separator the second repeats the first, which spares the loop a special case.
    const QChar second = separators.size() > 1 ? separators[1] : first;
    qsizetype start = 0;
    // The loop runs one step past the last character, so that the end of the text closes the last
    // word. In "add  mail" the second blank finds `i` equal to `start` and adds nothing, which
    // leaves two words.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == first || text[i] == second ||
            (separators.size() > 2 && separators.contains(text[i]))) {
            if (i > start)
                words.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

// Trimmed of white space and line breaks, lower-cased, composed.
QString normalised(const QString& text) {
    return composedText(text.trimmed().toLower());
}

// An instruction counts only after some other text and at a word's start. "fix it" alone has
// nothing to work on, and "unexpand it" doesn't end in the entry "expand it", because "un" stands
// directly before it.
bool endsWithInstruction(QStringView text, QStringView entry, bool afterAnyBlank) {
    if (!text.endsWith(entry) || text.size() == entry.size())
        return false;
    const QStringView before = text.first(text.size() - entry.size());
    if (before.endsWith(u' ') || before.endsWith(QLatin1String(": ")))
        return true;
    // `before` isn't empty here, as equal sizes have already returned, so back() is valid.
    return afterAnyBlank && text::isBlank(before.back().unicode());
}

QStringView trimmedOf(QStringView text, QStringView characters) {
    while (!text.isEmpty() && characters.contains(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
    return text;
}

} // namespace

// The first word of a text is looked up here. For looksLikeAIRequest one of these words and any
// second word are enough, so "list files" already reads as a request. A word that often begins a
// file name or a command would therefore take such texts away from the search.
const QSet<QString>& aiRequestWords() {
    static const QSet<QString> words = [] {
        const QStringList l = list({
            // English
            "create",
            "make",
            "add",
            "new",
            "build",
            "put",
            "move",
            "rename",
            "delete",
            "remove",
            "change",
            "color",
            "colour",
            "rewrite",
            "rephrase",
            "reword",
            "paraphrase",
            "improve",
            "enhance",
            "refine",
            "polish",
            "edit",
            "revise",
            "rework",
            "redo",
            "fix",
            "correct",
            "proofread",
            "check",
            "clean",
            "tidy",
            "simplify",
            "clarify",
            "shorten",
            "condense",
            "trim",
            "tighten",
            "summarize",
            "summarise",
            "soften",
            "formalize",
            "formalise",
            "elaborate",
            "expand",
            "develop",
            "extend",
            "lengthen",
            "flesh",
            "enrich",
            "translate",
            "write",
            "draft",
            "compose",
            "suggest",
            "brainstorm",
            "generate",
            "list",
            "give",
            "come",
            "turn",
            "convert",
            // French
            "crée",
            "créer",
            "créez",
            "fais",
            "faire",
            "faites",
            "ajoute",
            "ajouter",
            "ajoutez",
            "nouvelle",
            "nouveau",
            "construis",
            "mets",
            "place",
            "déplace",
            "déplacer",
            "renomme",
            "renommer",
            "renommez",
            "supprime",
            "supprimer",
            "supprimez",
            "efface",
            "effacer",
            "retire",
            "retirer",
            "enlève",
            "changer",
            "changez",
            "modifie",
            "colore",
            "colorer",
            "réécris",
            "réécrire",
            "reformule",
            "reformuler",
            "améliore",
            "améliorer",
            "perfectionne",
            "peaufine",
            "corrige",
            "corriger",
            "relis",
            "vérifie",
            "nettoie",
            "simplifie",
            "clarifie",
            "raccourcis",
            "raccourcir",
            "résume",
            "résumer",
            "adoucis",
            "développe",
            "développer",
            "allonge",
            "étoffe",
            "enrichis",
            "traduis",
            "traduire",
            "traduisez",
            "écris",
            "écrire",
            "écrivez",
            "rédige",
            "rédiger",
            "suggère",
            "propose",
            "génère",
            "liste",
            "donne",
            "donne-moi",
            "transforme",
            "convertis",
        });
        return QSet<QString>(l.begin(), l.end());
    }();
    return words;
}

// closingInstruction returns the first entry that matches, and the caller cuts that entry's length
// from the text. An entry that is itself the ending of a longer one would have to stand after it,
// or part of the instruction would stay in the text.
const QStringList& aiTrailingInstructions() {
    static const QStringList entries = list({
        // English
        "make it better",
        "make this better",
        "make it longer",
        "make this longer",
        "make it shorter",
        "make this shorter",
        "improve it",
        "improve this",
        "elaborate",
        "elaborate on this",
        "elaborate on it",
        "expand on this",
        "expand on it",
        "expand it",
        "expand this",
        "fix it",
        "fix this",
        "fix the spelling",
        "shorten it",
        "shorten this",
        "rewrite it",
        "rewrite this",
        "summarize it",
        "summarize this",
        "make it friendlier",
        "make it more professional",
        "make it sound better",
        "polish it",
        "clean it up",
        // French
        "améliore-le",
        "améliore-la",
        "améliore ça",
        "améliore ce texte",
        "rends-le meilleur",
        "rends-le plus long",
        "rends-le plus court",
        "raccourcis-le",
        "raccourcis ça",
        "développe",
        "développe ça",
        "corrige-le",
        "corrige ça",
        "corrige l'orthographe",
        "réécris-le",
        "réécris ça",
        "résume-le",
        "résume ça",
        "rends-le plus amical",
        "rends-le plus professionnel",
        "peaufine-le",
        "nettoie-le",
    });
    return entries;
}

// Two words suffice with a question mark at the end, and three are needed when only the first word
// tells. "which row?" is a question and so is "what time is it", but "what time" is not.
bool looksLikeQuestion(const QString& text) {
    const QString normal = normalised(text);
    const std::vector<QStringView> words = wordsOf(normal, u" ");
    if (words.size() < 2)
        return false;
    if (normal.endsWith(u'?'))
        return true;
    return words.size() >= 3 &&
           questionWords().contains(trimmedPunctuation(words.front()).toString());
}

// "open", "launch" and "switch" are added here rather than to the shared list, because
// looksLikeAIRequest asks for more than the verb in their case.
bool looksLikeRequestVerb(const QString& text) {
    const QString normal = normalised(text);
    const std::vector<QStringView> words = wordsOf(normal, u" ");
    const QString first = words.empty() ? QString() : trimmedPunctuation(words.front()).toString();
    return aiRequestWords().contains(first) || first == QLatin1String("open") ||
           first == QLatin1String("launch") || first == QLatin1String("switch");
}

// Expects text that is already lower case and free of closing punctuation. What comes back is the
// list's own entry, whose length in characters the caller can cut from the original text.
std::optional<QString> closingInstruction(const QString& lowered, bool afterAnyBlank) {
    for (const QString& entry : aiTrailingInstructions()) {
        if (endsWithInstruction(lowered, entry, afterAnyBlank))
            return entry;
    }
    return std::nullopt;
}

// One matching form is enough. The tests go from a question through a closing instruction and a
// leading verb to plain length, and a single word is turned down before the verbs are tried.
bool looksLikeAIRequest(const QString& text) {
    if (looksLikeQuestion(text))
        return true;
    // Line breaks are not blanks, but the text is trimmed of both.
    const QString lower = composedText(text::trimmedBlanks(text.trimmed()).toString().toLower());
    // Closing marks are removed so that "hello, make it longer!" matches. Three words are the
    // least: "hello, fix it" passes, and "fix it" on its own is left to the later tests.
    const QString closing = trimmedOf(lower, u".!?").toString();
    if (wordsOf(closing, u" ").size() >= 3 && closingInstruction(closing, true))
        return true;

    // Line breaks separate words here as well, so a verb alone on the first line is still found.
    // The views point into `lower`, which must not change from here on.
    std::vector<QStringView> words = wordsOf(lower, u" \n");
    // One leading courtesy word is dropped, so that the verb after it takes the lead: "please add
    // mail" is judged as "add mail". "please add" is left with one word and fails the next test.
    if (!words.empty() &&
        (words.front() == QLatin1String("please") || words.front() == QLatin1String("stp")))
        words.erase(words.begin());
    if (words.size() < 2)
        return false;
    const QString lead = trimmedPunctuation(words.front()).toString();
    if (aiRequestWords().contains(lead))
        return true;
    // These verbs are too common to count alone. "show studio workspace" is a request, while "show
    // studio" is left to the tests below.
    static const QSet<QString> switchWords{"switch", "go", "change", "use", "show"};
    // The word first: it is one hash look-up, the text search is not.
    if (switchWords.contains(lead) && lower.contains(QLatin1String("workspace")))
        return true;
    static const QSet<QString> frenchSwitchWords{"passe",   "va",      "bascule", "change",
                                                 "utilise", "affiche", "montre"};
    if (frenchSwitchWords.contains(lead) && lower.contains(QLatin1String("espace")))
        return true;
    static const QSet<QString> openWords = [] {
        const QStringList l = list({"open", "launch", "start", "run", "ouvre", "ouvrir", "ouvrez",
                                    "lance", "lancer", "lancez", "démarre"});
        return QSet<QString>(l.begin(), l.end());
    }();
    // Opening one thing isn't a request, but opening several is: "open safari, mail" and "open
    // safari and mail" pass. The blanks around " and " matter, as "open android studio" would
    // match without them.
    if (openWords.contains(lead) &&
        (lower.contains(u',') || lower.contains(QLatin1String(" and ")) ||
         lower.contains(QLatin1String(" et "))))
        return true;
    // A long text counts as a request whatever its first word is. Both limits must be met, so a
    // name of 60 characters in five words doesn't pass.
    return text::graphemeCount(lower) >= 60 && words.size() >= 8;
}

// The sentence serves twice: the status line shows it for a waiting plan, and Assistant::actOn
// turns it into the completion note by cutting at " (" and trimming the question mark. A new
// sentence should keep to that form, with any aside in brackets at the end.
QString aiQuestion(const AIPlan& plan) {
    using A = AIPlan::Action;
    const QString items = plan.items.join(QStringLiteral(", "));
    const auto fill = [](QString sentence, const QString& a, const QString& b = QString()) {
        // One pass, so that a name holding "{1}" stays as it is.
        QString out;
        for (qsizetype i = 0; i < sentence.size(); ++i) {
            if (sentence.mid(i, 3) == QLatin1String("{0}")) {
                out += a;
                // Together with the loop's own step this passes the three characters of the
                // placeholder. In "Open {0}?" the match is at 5, `i` becomes 7 and the next round
                // reads the "?" at 8.
                i += 2;
            } else if (sentence.mid(i, 3) == QLatin1String("{1}")) {
                out += b;
                i += 2;
            } else {
                out += sentence[i];
            }
        }
        // The translation is given the filled sentence, names included, and not the template.
        return L(out);
    };
    switch (plan.action) {
    case A::createRows: {
        // A split takes precedence over the row count and the names. Fewer than two parts count as
        // no split.
        if (plan.splitParts >= 2)
            return fill(QStringLiteral("Create a split row with {0} parts side by side?"),
                        QString::number(plan.splitParts));
        // The limits shape the wording alone and leave the plan as it is: a count of 0 reads as
        // one new row, and 50 reads as 20.
        const int n = std::clamp(plan.rowCount, 1, 20);
        if (n == 1) {
            if (!plan.rowNames.isEmpty())
                return fill(QStringLiteral("Create a row called “{0}”?"), plan.rowNames.first());
            return L(QStringLiteral("Create a new row?"));
        }
        return fill(QStringLiteral("Create {0} new rows?"), QString::number(n));
    }
    case A::newRowWithItems:
        return fill(QStringLiteral("New row with {0}?"), items);
    case A::openItems:
        return fill(QStringLiteral("Open {0}?"), items);
    case A::addToRow:
        return fill(QStringLiteral("Add {0} to “{1}”?"), items, plan.targetRow);
    case A::renameRow:
        return fill(QStringLiteral("Rename “{0}” to “{1}”?"), plan.targetRow, plan.newName);
    case A::deleteRow:
        return fill(QStringLiteral("Remove the row “{0}”? (⌘Z brings it back)"), plan.targetRow);
    case A::colorRow:
        return fill(QStringLiteral("Make “{0}” {1}?"), plan.targetRow, plan.color.toLower());
    case A::switchWorkspace:
        return fill(QStringLiteral("Switch to the “{0}” workspace?"), plan.workspace);
    // Writing tasks and unknown plans have no question; Assistant starts them without asking.
    case A::rewrite:
    case A::translate:
    case A::compose:
    case A::unknown:
        return QString();
    case A::hideRow:
        return fill(QStringLiteral("Hide the row “{0}”? (⚙ → Show Row brings it back)"),
                    plan.targetRow);
    case A::showRow:
        // This target stands for all rows and isn't a row's name, so it must not be put into the
        // sentence.
        if (plan.targetRow == allRowsTarget)
            return L(QStringLiteral("Show all hidden rows?"));
        return fill(QStringLiteral("Show the row “{0}”?"), plan.targetRow);
    case A::shrinkRow:
        return fill(QStringLiteral("Shrink the row “{0}”?"), plan.targetRow);
    case A::expandRow:
        if (plan.targetRow == allRowsTarget)
            return L(QStringLiteral("Expand all shrunk rows?"));
        return fill(QStringLiteral("Expand the row “{0}”?"), plan.targetRow);
    }
    return QString();
}

// Gives 0 when the text doesn't speak of a split, and otherwise 2, 3 or 4. "split a row into
// thirds" gives 3. Without a number word the model's count is used within those limits: 1 becomes
// 2 and 9 becomes 4.
int splitRequest(const QString& text, int count) {
    const QString lower = text.toLower();
    if (!lower.contains(QLatin1String("split")) && !lower.contains(QLatin1String("side by side")) &&
        !lower.contains(QLatin1String("side-by-side")))
        return 0;
    // Compared with whole tokens, so "12" or "fourth" matches nothing. A number outside the table,
    // such as "5", is passed over too.
    static const std::pair<QLatin1String, int> numbers[] = {
        {QLatin1String("2"), 2},        {QLatin1String("two"), 2},    {QLatin1String("3"), 3},
        {QLatin1String("three"), 3},    {QLatin1String("4"), 4},      {QLatin1String("four"), 4},
        {QLatin1String("half"), 2},     {QLatin1String("halves"), 2}, {QLatin1String("thirds"), 3},
        {QLatin1String("quarters"), 4},
    };
    qsizetype start = 0;
    const auto isWordPart = [](char32_t c) {
        const auto category = QChar::category(c);
        // The ranges rely on the order of QChar's categories: marks and numbers are neighbours at
        // the start, and the letters form a run of their own. Anything else, such as blanks,
        // hyphens and underscores, ends a token.
        return (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
               (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
    };
    for (qsizetype i = 0; i <= lower.size();) {
        char32_t c = 0;
        qsizetype n = 1;
        if (i < lower.size()) {
            c = lower[i].unicode();
            // A surrogate pair is read as one character and `n` steps over both halves, so a
            // letter beyond U+FFFF doesn't break a token in two.
            if (lower[i].isHighSurrogate() && i + 1 < lower.size() &&
                lower[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(lower[i], lower[i + 1]);
                n = 2;
            }
        }
        if (i == lower.size() || !isWordPart(c)) {
            const QStringView token = QStringView(lower).sliced(start, i - start);
            // The first number word in the text decides, not the first in the table: "split 3 rows
            // in two" gives 3. An empty token between two separators matches none of them.
            for (const auto& [word, parts] : numbers)
                if (token == word)
                    return parts;
            start = i + n;
        }
        i += n;
    }
    return std::clamp(count, 2, 4);
}

} // namespace assistantWords
