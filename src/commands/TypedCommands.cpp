// Typed open and find commands: reading them from the text, the installed
// application an open command names, and opening what a command found.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "model/TileKinds.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/TextRules.h"
#include "search/PlaceWords.h"
#include "searchtext/SearchText.h"
#include "tiles/Opening.h"

#include <QStringList>
#include <initializer_list>

namespace {

// Whether `pos` falls between two characters of `s` (its ends included).
bool isBoundary(const QString& s, qsizetype pos) {
    return pos <= 0 || pos >= s.size() || text::nextGraphemeBoundary(s, pos - 1) == pos;
}

bool beginsWithWhole(const QString& s, const QString& prefix) {
    return s.startsWith(prefix) && isBoundary(s, prefix.size());
}

bool endsWithWhole(const QString& s, const QString& ending) {
    return s.endsWith(ending) && isBoundary(s, s.size() - ending.size());
}

QString trimmed(const QString& s) {
    return text::trimmedBlanks(s).toString();
}

// The one working name the command reader cuts words from.
struct Working {
    QString name;

    // Removes leading words until a whole pass over the list removes none.
    void strip(std::initializer_list<const char*> prefixes) {
        bool changed = true;
        while (changed) {
            changed = false;
            for (const char* p : prefixes) {
                const QString prefix = QString::fromLatin1(p);
                if (beginsWithWhole(name, prefix)) {
                    name = trimmed(name.sliced(prefix.size()));
                    changed = true;
                }
            }
        }
    }
    // One pass over the endings, each removed at most once.
    void dropEnding(std::initializer_list<const char*> endings) {
        for (const char* e : endings) {
            const QString ending = QString::fromLatin1(e);
            if (endsWithWhole(name, ending))
                name = trimmed(name.chopped(ending.size()));
        }
    }
    // Cuts the first entry the name begins with at that moment, without
    // trimming, for each entry of one walk; true when any was cut.
    bool cutOnce(std::initializer_list<const char*> entries) {
        bool cut = false;
        for (const char* e : entries) {
            const QString entry = QString::fromLatin1(e);
            if (beginsWithWhole(name, entry)) {
                name = name.sliced(entry.size());
                cut = true;
            }
        }
        return cut;
    }
    // The verb of `verbs` the name begins with, cut off; false for none.
    bool takeVerb(const std::initializer_list<const char*>& verbs) {
        for (const char* v : verbs) {
            const QString verb = QString::fromLatin1(v);
            if (beginsWithWhole(name, verb)) {
                name = trimmed(name.sliced(verb.size()));
                return true;
            }
        }
        return false;
    }
};

std::optional<TypedCommand> findReading(Working w, const QString& place) {
    w.strip({"the ", "my ", "a ", "an "});
    FindKind kind = FindKind::any;
    if (w.cutOnce({"files ", "file ", "documents ", "document "}))
        kind = FindKind::files;
    if (w.cutOnce({"folders ", "folder "}))
        kind = FindKind::folders;
    w.strip({"named ", "called ", "with ", "the ", "my "});
    if (endsWithWhole(w.name, QStringLiteral(" folder")) ||
        endsWithWhole(w.name, QStringLiteral(" folders")))
        kind = FindKind::folders;
    if (endsWithWhole(w.name, QStringLiteral(" file")) ||
        endsWithWhole(w.name, QStringLiteral(" files")))
        kind = FindKind::files;
    w.dropEnding({" folders", " folder", " files", " file"});
    const QString name = trimmed(w.name);
    if (name.isEmpty())
        return std::nullopt;
    return TypedCommand{TypedCommand::Verb::find, name + place, kind};
}

std::optional<TypedCommand> openReading(Working w, const QString& place) {
    w.strip({"up ", "the ", "my ", "a ", "an "});
    w.dropEnding({" please"});
    FindKind kind = FindKind::any;
    for (const auto& [word, named] :
         {std::pair{"folder ", FindKind::folders}, std::pair{"file ", FindKind::files},
          std::pair{"document ", FindKind::files}})
        if (w.cutOnce({word}))
            kind = named;
    if (endsWithWhole(w.name, QStringLiteral(" folder")))
        kind = FindKind::folders;
    if (endsWithWhole(w.name, QStringLiteral(" file")) ||
        endsWithWhole(w.name, QStringLiteral(" document")))
        kind = FindKind::files;
    w.dropEnding({" folder", " file", " document", " application", " app"});
    const QString name = trimmed(w.name);
    if (name.isEmpty())
        return std::nullopt;
    return TypedCommand{TypedCommand::Verb::open, name + place, kind};
}

} // namespace

std::optional<TypedCommand> CommandsPart::typedCommandIn(const platform::Places& places,
                                                         platform::Drives& drives,
                                                         const QString& typed) {
    static const std::initializer_list<const char*> findVerbs{"search for ", "look for ", "find ",
                                                              "search ", "locate "};
    static const std::initializer_list<const char*> openVerbs{
        "switch to ", "go to ", "launch ", "open ", "start ", "run ", "show "};
    Working w{trimmed(FrenchCommands::toEnglish(typed).toLower())};
    // Without a verb in front nothing reads as a command: the place words,
    // which may look at the disk, are not worked out for every keystroke.
    if (!Working{w}.takeVerb(findVerbs) && !Working{w}.takeVerb(openVerbs))
        return std::nullopt;
    // A trailing place ("in documents") is set aside while the words before
    // it are read, and given back to the name.
    QString place;
    if (!searchtext::unquoted(w.name)) {
        if (const auto clause = placewords::placeClause(places, drives, w.name)) {
            w.name = clause->name;
            place = clause->words;
        }
    }
    if (w.takeVerb(findVerbs))
        return findReading(std::move(w), place);
    if (w.takeVerb(openVerbs))
        return openReading(std::move(w), place);
    return std::nullopt;
}

std::shared_ptr<const platform::Catalogue> CommandsPart::installedApps() const {
    return platform::ApplicationCatalogue::of(m_services).current();
}

const CommandsPart::FoldedApps& CommandsPart::foldedApps() const {
    auto catalogue = installedApps();
    if (m_foldedApps.of == catalogue)
        return m_foldedApps;
    FoldedApps made{catalogue, {}};
    made.apps.reserve(catalogue->apps().size());
    for (const platform::InstalledApp& app : catalogue->apps()) {
        FoldedApp f;
        f.key = text::folded(app.name);
        f.lowered = app.name.toLower();
        f.loweredWithoutBlanks.reserve(f.lowered.size());
        for (const QChar c : f.lowered)
            if (!text::isBlank(c.unicode()))
                f.loweredWithoutBlanks += c;
        f.characters = text::graphemeCount(app.name);
        made.apps.push_back(std::move(f));
    }
    m_foldedApps = std::move(made);
    return m_foldedApps;
}

std::optional<CommandsPart::TypedApp> CommandsPart::defaultApp(const QString& address) const {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    QStringList types{QStringLiteral("x-scheme-handler/") + url.scheme()};
    if (url.scheme() == QLatin1String("https"))
        types << QStringLiteral("x-scheme-handler/http");
    const platform::InstalledApp* app = installedApps()->defaultFor(types);
    if (!app)
        return std::nullopt;
    return TypedApp{m_needs.shortName(app->path), QUrl::fromLocalFile(app->path)};
}

std::optional<CommandsPart::TypedApp> CommandsPart::appForTyped(const QString& typed) const {
    static const QStringList browserNames{
        "browser", "web browser", "internet",   "the internet",   "web",
        "the web", "a browser",   "navigateur", "the navigateur", "navigateur web"};
    static const QStringList mailNames{"email",        "e-mail",     "mail app",       "email app",
                                       "e-mail app",   "my email",   "my mail",        "courriel",
                                       "the courriel", "messagerie", "the messagerie", "the e-mail",
                                       "the e-mails",  "the mails"};
    if (browserNames.contains(typed))
        return defaultApp(QStringLiteral("https://www.example.org/"));
    if (mailNames.contains(typed))
        return defaultApp(QStringLiteral("mailto:someone@example.org"));

    // The best candidate whose name matches: the name itself (3), a name
    // beginning with it (2), any other match (1); then the shorter name, then
    // the earlier one.
    const FoldedApps& folded = foldedApps();
    const auto& apps = folded.of->apps();
    const QString queryKey = text::folded(typed);
    const qsizetype queryCharacters = charactersWithoutSpaces(queryKey);
    const QString lowered = typed.toLower();
    int bestScore = 0;
    size_t best = 0;
    for (size_t i = 0; i < apps.size(); ++i) {
        const FoldedApp& f = folded.apps[i];
        if (!foldedNameMatches(f.key, queryKey, queryCharacters))
            continue;
        const int score = f.lowered == lowered ? 3 : f.lowered.startsWith(lowered) ? 2 : 1;
        if (score > bestScore ||
            (score == bestScore && f.characters < folded.apps[best].characters)) {
            bestScore = score;
            best = i;
        }
    }
    if (bestScore == 0)
        return std::nullopt;
    // Only a name that begins with the typed one: "time" is not FaceTime.
    const FoldedApp& winner = folded.apps[best];
    QString typedWithoutBlanks;
    for (const QChar c : lowered)
        if (!text::isBlank(c.unicode()))
            typedWithoutBlanks += c;
    if (!winner.lowered.startsWith(lowered) &&
        !winner.loweredWithoutBlanks.startsWith(typedWithoutBlanks))
        return std::nullopt;
    return TypedApp{apps[best].name, QUrl::fromLocalFile(apps[best].path)};
}

void CommandsPart::openFound(const QUrl& url) {
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return;
    if (const auto app = openPath(path)) {
        // The hand-off steps aside once the application is in front.
        m_needs.handOff(app->pid);
        return;
    }
    m_panel.stepPanelAside();
}

int CommandsPart::editDistance(const QString& a, const QString& b) {
    return text::editDistance(a, b);
}

void CommandsPart::watchInstalledApps() {
    QObject::connect(&platform::ApplicationCatalogue::of(m_services),
                     &platform::ApplicationCatalogue::changed, m_needs.owner(), [this] {
                         if (m_panel.panelShowing() && searching())
                             applySearch(false);
                     });
}
