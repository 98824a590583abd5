#include "platform/linux/SpeechGrammar.h"

#include <QRegularExpression>
#include <QSet>

namespace platform::xdg::speechgrammar {

QStringList wordsOf(const QString& name) {
    QStringList words;
    QString word;
    // A word of apostrophes alone says nothing.
    const auto take = [&words, &word] {
        if (word.count(u'\'') != word.size())
            words.append(word);
        word.clear();
    };
    for (const QChar c : name) {
        if (c.isLetterOrNumber() || c == u'\'') {
            word += c.toLower();
        } else if (!word.isEmpty()) {
            take();
            if (words.size() == maxSpokenNameWords)
                return words;
        }
    }
    if (!word.isEmpty() && words.size() < maxSpokenNameWords)
        take();
    return words;
}

const QStringList& commandWords() {
    static const QStringList words = [] {
        QStringList all;
        for (const char* w :
             {"please",     "open",     "launch",   "start",    "show",   "run",         "switch",
              "go",         "to",       "up",       "the",      "my",     "a",           "an",
              "and",        "then",     "plus",     "also",     "app",    "application", "folder",
              "file",       "make",     "create",   "add",      "build",  "me",          "new",
              "row",        "another",  "called",   "named",    "with",   "containing",  "using",
              "for",        "of",       "having",   "hide",     "unhide", "bring",       "back",
              "shrink",     "unshrink", "collapse", "minimize", "expand", "all",         "every",
              "everything", "rows",     "hidden",   "shrunk"})
            all.append(QString::fromLatin1(w));
        return all;
    }();
    return words;
}

const QStringList& commonNameWords() {
    static const QStringList words = [] {
        QStringList all;
        for (const char* w :
             {"work",      "home",          "games",       "music",     "photos",   "pictures",
              "video",     "videos",        "movies",      "studio",    "projects", "project",
              "school",    "office",        "tools",       "utilities", "media",    "design",
              "writing",   "reading",       "travel",      "finance",   "money",    "family",
              "social",    "news",          "mail",        "email",     "chat",     "code",
              "coding",    "dev",           "development", "web",       "browsers", "documents",
              "docs",      "downloads",     "desktop",     "archive",   "personal", "private",
              "shared",    "team",          "clients",     "admin",     "system",   "settings",
              "favorites", "favourites",    "daily",       "today",     "weekend",  "morning",
              "evening",   "night",         "focus",       "research",  "study",    "notes",
              "ideas",     "drafts",        "art",         "audio",     "podcasts", "radio",
              "sports",    "health",        "kids",        "garden",    "kitchen",  "recipes",
              "shopping",  "bills",         "taxes",       "bank",      "books",    "library",
              "learning",  "classes",       "meetings",    "calls",     "calendar", "planning",
              "old",       "main",          "extra",       "misc",      "stuff",    "things",
              "apps",      "files",         "folders",     "links",     "sites",    "red",
              "blue",      "green",         "yellow",      "orange",    "purple",   "friends",
              "fun",       "play",          "hobbies",     "holiday",   "holidays", "vacation",
              "trips",     "job",           "jobs",        "business",  "sales",    "marketing",
              "support",   "graphics",      "streaming",   "messages",  "internet", "online",
              "cloud",     "servers",       "network",     "security",  "backups",  "scripts",
              "reference", "manuals",       "guides",      "weekly",    "monthly",  "urgent",
              "later",     "inbox",         "university",  "homework",  "church",   "club",
              "gaming",    "entertainment", "creative",    "images",    "camera",   "printing",
              "accounts",  "budget",        "house",       "car",       "baby",     "pets",
              "fitness",   "cooking",       "editing"})
            all.append(QString::fromLatin1(w));
        return all;
    }();
    return words;
}

namespace {

// Alternatives of word sequences, each once (the first weight counts);
// <VOID> when there are none. A weight makes the alternative likelier.
QString alternatives(const std::vector<std::pair<QStringList, int>>& names, QChar joiner) {
    QStringList seen;
    QSet<QString> once;
    bool weighted = false;
    for (const auto& [words, weight] : names)
        weighted = weighted || weight != 1;
    for (const auto& [words, weight] : names) {
        if (words.isEmpty())
            continue;
        const QString phrase = words.join(joiner);
        if (!once.contains(phrase)) {
            once.insert(phrase);
            seen.append(weighted ? u'/' + QString::number(weight) + QStringLiteral("/ ") + phrase
                                 : phrase);
        }
    }
    return seen.isEmpty() ? QStringLiteral("<VOID>") : seen.join(QStringLiteral(" | "));
}

std::vector<std::pair<QStringList, int>> weighted(const std::vector<QStringList>& names,
                                                  int weight) {
    std::vector<std::pair<QStringList, int>> out;
    for (const QStringList& words : names)
        out.emplace_back(words, weight);
    return out;
}

// Words the commands say themselves ("new row", "called"): offered among the
// names as hints, they are no name, and as one they would let the grammar
// hear a command's words in place of a name.
bool onlyCommandWords(const QStringList& words) {
    static const QSet<QString> command(commandWords().begin(), commandWords().end());
    for (const QString& word : words)
        if (!command.contains(word))
            return false;
    return true;
}

} // namespace

QString jsgf(const std::vector<QStringList>& names, const std::vector<QStringList>& rowNames,
             QChar joiner, size_t shown) {
    std::vector<QStringList> common;
    for (const QString& word : commonNameWords())
        common.push_back({word});
    QString g = QStringLiteral("#JSGF V1.0;\ngrammar quillomar;\n");
    // Lists are right-recursive: each reference to a rule is a copy of it in
    // the decoder's graph, and a recursion at the end is a loop instead, so
    // the names are built into it once per list rather than twice.
    g += QStringLiteral(
        "public <command> = [please] (<open> | <newrow> | <visibility>) [please];\n"
        "<open> = (open | launch | start | show | run | switch to | go to) <targets>;\n"
        "<targets> = <target> [(and | then | plus) <targets>];\n"
        "<target> = [the | my | a] <name> [app | application | folder | file];\n"
        "<newrow> = <newrowphrase> [<naming>] [(with | containing | using | for | of | having) "
        "<items>] [<naming>];\n"
        "<newrowphrase> = (make | create | add | build | start) [me] [a | an] [new] row | new "
        "row | another row;\n"
        "<naming> = (called | named) <rowname>;\n"
        "<items> = <target> [(and | plus | also) <items>];\n"
        "<visibility> = (hide | unhide | show | bring back | shrink | unshrink | collapse | "
        "minimize | expand | open up) ([the | my] <storedrow> [row] | <allrows>);\n"
        "<allrows> = all [the | my] [hidden | shrunk] rows | every row | everything | all;\n");
    // A name of several words is also said by its first ("Firefox" for
    // "Firefox ESR"), as the panel matches a part of a name. What is on
    // screen is likelier said than any installed application.
    std::vector<QStringList> given;
    for (const QStringList& words : names)
        given.push_back(onlyCommandWords(words) ? QStringList() : words);
    std::vector<std::pair<QStringList, int>> said;
    for (size_t i = 0; i < given.size(); ++i)
        said.emplace_back(given[i], i < shown ? shownWeight : 1);
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i].size() > 1 && given[i].first().size() >= 3 &&
            !onlyCommandWords({given[i].first()}))
            said.emplace_back(QStringList{given[i].first()}, i < shown ? shownWeight : 1);
    g += QStringLiteral("<name> = ") + alternatives(said, joiner) + QStringLiteral(";\n");
    // Only a row there is can be hidden or shown: any other name there would
    // be a way to hear a short row's name as a word that sounds like it.
    g += QStringLiteral("<storedrow> = ") + alternatives(weighted(rowNames, 1), joiner) +
         QStringLiteral(";\n");
    // The rows there are come first; a name the user may give a new row, last.
    auto rows = weighted(rowNames, 8);
    const auto named = weighted(given, 2);
    const auto words = weighted(common, 1);
    rows.insert(rows.end(), named.begin(), named.end());
    rows.insert(rows.end(), words.begin(), words.end());
    g += QStringLiteral("<rowname> = ") + alternatives(rows, joiner) + QStringLiteral(";\n");
    return g;
}

bool asksForNewRow(const QString& words) {
    static const QRegularExpression newRow(QStringLiteral("\\brow\\b"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // A new row waits for its items (and a "called" for its name), unless
    // the words so far are a visibility command that names a row.
    static const QRegularExpression visibility(
        QStringLiteral("^(?:please )?(?:hide|unhide|show|bring back|shrink|unshrink|collapse|"
                       "minimize|expand|open up)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString w = words.trimmed().toLower();
    if (!newRow.match(w).hasMatch() || visibility.match(w).hasMatch())
        return false;
    return true;
}

} // namespace platform::xdg::speechgrammar
