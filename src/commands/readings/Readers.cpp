// The bodies of the readers that need more than their headers.
#include "commands/readings/QuickAnswerReader.h"
#include "commands/readings/SettingsPaneReader.h"
#include "commands/readings/TileMatchReader.h"
#include "commands/readings/TypedCommandReader.h"
#include "language/Languages.h"
#include "platform/Drives.h"
#include "platform/TextRules.h"

std::optional<Meaning> TileMatchReader::read(const SearchInput& input) const {
    if (input.someTileMatches(false))
        return Meaning(TileMatch{});
    if (text::graphemeCount(input.query) > 3 && input.someTileMatches(true))
        return Meaning(TileMatch{.tolerant = true});
    return std::nullopt;
}

QString QuickAnswerReader::status(const Meaning& meaning) const {
    const auto* answer = std::get_if<CommandsPart::QuickAnswer>(&meaning);
    return answer ? answer->shown + u' ' + L(QStringLiteral("· Return copies")) : QString();
}

QString SettingsPaneReader::status(const Meaning& meaning) const {
    const auto* pane = std::get_if<CommandsPart::SettingsSuggestion>(&meaning);
    return pane ? L(QStringLiteral("Return opens ") + pane->name) : QString();
}

std::optional<Meaning> TypedCommandReader::read(const SearchInput& input) const {
    if (!input.quoted) {
        if (auto command =
                CommandsPart::typedCommandIn(platform::Drives::of(m_part.services()), input.text))
            return Meaning(std::move(*command));
    }
    // Every other text of 2 characters or more is looked up among the files;
    // a comma list names tiles, not a file.
    const QString name = input.query.toLower();
    if (text::graphemeCount(name) > 1 && !name.contains(u','))
        return Meaning(TypedCommand{TypedCommand::Verb::find, name, FindKind::any});
    return std::nullopt;
}

FileLookUp TypedCommandReader::lookUp(const Meaning& meaning, int matches) const {
    const auto* command = std::get_if<TypedCommand>(&meaning);
    if (!command)
        return {};
    if (command->isFind())
        return {.search = *command};
    // An open command that tiles or an installed application answer needs
    // no look-up.
    if (matches > 0)
        return {};
    if (command->kind == FindKind::any) {
        if (const auto app = appFor(command->name))
            return {.status = L(QStringLiteral("Return opens ") + app->name)};
    }
    return {.search = *command};
}
