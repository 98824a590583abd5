// What the recogniser heard, read as a new-row or open command, in English
// and French (the first byte picks the language and UTF-8 or raw UTF-16), and
// names turned into the words and grammar the recogniser is given.
// Beyond "no crash, no sanitizer report": a target is neither empty nor
// padded; a name is never empty; the grammar carries no character of the
// grammar's own syntax from a name.
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "platform/linux/SpeechGrammar.h"
#include "support/Fuzz.h"
#include "support/FuzzPlaces.h"

#include <memory>

namespace {

struct World {
    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        fuzz::usePlaces(platform::Places::macOS(QStringLiteral("/Users/fuzz")));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static World* world = new World;
    (void)world;
    const QByteArray raw = fuzz::bytes(data + 1, size - 1);
    const QString said =
        data[0] % 2 ? QString::fromUtf8(raw)
                    : QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    std::unique_ptr<LanguageOverride> french;
    if (data[0] & 2)
        french = std::make_unique<LanguageOverride>(QStringLiteral("fr"));

    if (const auto target = CommandsPart::voiceTarget(said))
        fuzz::check(!target->isEmpty() && target->trimmed().size() == target->size(),
                    "an empty or padded target");
    if (const auto row = CommandsPart::voiceRowCommand(said))
        fuzz::check(!row->name || !row->name->isEmpty(), "an empty row name");

    const QStringList words = platform::xdg::speechgrammar::wordsOf(said);
    const QString grammar = platform::xdg::speechgrammar::jsgf({words}, {words});
    for (const QString& word : words)
        for (const QChar c : word)
            fuzz::check(c.isLetterOrNumber() || c == u'\'', "a grammar token with syntax in it");
    fuzz::check(grammar.count(u';') == platform::xdg::speechgrammar::jsgf({}, {}).count(u';'),
                "a name that ends a grammar rule");
    fuzz::check(words.size() <= platform::xdg::speechgrammar::maxSpokenNameWords,
                "more words of a name than are said");
    // Joined, a name is one token wherever it stands: the joiner is in no
    // word, and every joiner in the grammar is one of that token's.
    const QString joined = platform::xdg::speechgrammar::jsgf(
        {words}, {words}, platform::xdg::speechgrammar::nameJoiner);
    if (words.size() > 1) {
        const QString token = words.join(platform::xdg::speechgrammar::nameJoiner);
        fuzz::check(joined.contains(token), "a joined name that is not in the grammar");
        fuzz::check(joined.count(platform::xdg::speechgrammar::nameJoiner) ==
                        (words.size() - 1) * joined.count(token),
                    "a joined name that is not one token");
    } else {
        fuzz::check(!joined.contains(platform::xdg::speechgrammar::nameJoiner),
                    "a joiner in a grammar of single words");
    }
    return 0;
}
