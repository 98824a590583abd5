// Words naming a row, a workspace, a row colour or an item to open, as a model
// or a spoken command gives them (the first byte picks UTF-8 or raw UTF-16,
// English or French), over rows, workspaces and candidates with hostile names.
// Beyond "no crash, no sanitizer report": a row or workspace found is one of
// the list; a colour named is one of the colour names; a best candidate is one
// of the list and passes the name test.
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "model/RowColor.h"
#include "support/Fuzz.h"
#include "workspaces/Workspace.h"

#include <algorithm>
#include <memory>

namespace {

const QStringList& names() {
    static const QStringList list{
        QStringLiteral("Mail"), QStringLiteral("The Row"), QStringLiteral("Team Rowing"),
        QStringLiteral("Café"), QStringLiteral("بريد"),    QStringLiteral(""),
        QStringLiteral(" \t "), QStringLiteral("a\nb"),    QString(QChar(0xDC00)),
        QStringLiteral("MAİL"), QStringLiteral("Straße"),  QStringLiteral("home workspace"),
    };
    return list;
}

struct World {
    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        for (const QString& name : names()) {
            CustomTab row;
            row.name = name;
            rows.push_back(row);
            Workspace workspace;
            workspace.id = QStringLiteral("id-") + name;
            workspace.name = name;
            workspaces.push_back(workspace);
            candidates.push_back({name, QStringLiteral("/entries/") + name});
        }
    }
    std::vector<CustomTab> rows;
    std::vector<Workspace> workspaces;
    std::vector<CommandsPart::VoiceCandidate> candidates;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096)
        return 0;
    static World* world = new World;
    const QByteArray raw = fuzz::bytes(data + 1, size - 1);
    const QString words =
        data[0] % 2 ? QString::fromUtf8(raw)
                    : QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    std::unique_ptr<LanguageOverride> french;
    if (data[0] & 2)
        french = std::make_unique<LanguageOverride>(QStringLiteral("fr"));

    if (const auto index = CommandsPart::customIndex(words, world->rows))
        fuzz::check(*index >= 0 && size_t(*index) < world->rows.size(), "a row out of the list");
    if (const auto id = CommandsPart::workspaceID(words, world->workspaces)) {
        const bool listed = std::any_of(world->workspaces.begin(), world->workspaces.end(),
                                        [&](const Workspace& w) { return w.id == *id; });
        fuzz::check(listed, "a workspace out of the list");
    }
    if (const auto colour = CommandsPart::rowColorName(words); colour && *colour)
        fuzz::check(RowColor::names().contains(**colour), "a colour that is no colour name");
    const QString query = words.toLower();
    if (const auto best = CommandsPart::bestVoiceRowMatch(query, world->candidates)) {
        const bool listed = std::find(world->candidates.begin(), world->candidates.end(), *best) !=
                            world->candidates.end();
        fuzz::check(listed, "a candidate out of the list");
        fuzz::check(CommandsPart::name(best->name, query), "a best candidate that does not match");
    }
    return 0;
}
