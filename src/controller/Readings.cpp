/*
 * Builds the ordered list of readers that the commands part is given for what is typed or spoken.
 * Each place joins a name, the rules for when its reader applies, and the reader itself. The rules
 * refer to other readings by name, and each name they use belongs to a place further up, so moving
 * a place means checking the rules that mention it.
 */
#include "controller/Readings.h"

#include "assistant/AssistantRequestReader.h"
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/readings/QuickAnswerReader.h"
#include "commands/readings/RowVisibilityReader.h"
#include "commands/readings/SpokenReaders.h"
#include "commands/readings/TileMatchReader.h"
#include "commands/readings/TypedCommandReader.h"
#include "settings/SettingsPaneReader.h"

ReadingList standardReadings(CommandsPart& part) {
    // The names double as keys in the rules below; sharing one constant keeps a place and the
    // rules that refer to it spelled alike.
    const QString tiles = QStringLiteral("tile matching");
    const QString quick = QStringLiteral("quick answer");
    const QString pane = QStringLiteral("settings pane");
    const QString command = QStringLiteral("typed command");
    const QString plan = QStringLiteral("row-visibility plan");
    const QString assistant = QStringLiteral("assistant request");
    const QString spokenRow = QStringLiteral("spoken new row");
    const QString spokenOpen = QStringLiteral("spoken open");
    // A place owns its reader through a unique_ptr and cannot be copied, so the places are pushed
    // one by one; a braced initializer list would need copies.
    std::vector<ReadingList::Place> places;
    // Matching tiles steers every later reading but the quick answer.
    places.push_back({tiles, {.readsQuoted = true}, std::make_unique<TileMatchReader>()});
    places.push_back({quick, {}, std::make_unique<QuickAnswerReader>(part)});
    // The callback keeps a reference to the commands part, so that part must outlive this reader.
    places.push_back({pane,
                      {.stoppedBy = {tiles, quick}},
                      std::make_unique<SettingsPaneReader>(
                          part.services(), [&part] { part.panelShowing().stepPanelAside(); })});
    // A quoted text is still looked up among the files, without its quotes.
    places.push_back({command,
                      {.readsQuoted = true, .stoppedBy = {tiles, quick, pane}},
                      std::make_unique<TypedCommandReader>(part)});
    // Only a tile match is named as stopping the plan. The quick answer, pane and command come
    // earlier but are named as replaced, so a result from them is no bar to a plan.
    places.push_back(
        {plan,
         {.readsSpoken = true, .stoppedBy = {tiles}, .replaces = {quick, pane, command}},
         std::make_unique<RowVisibilityReader>(part)});
    // No file look-up for a request.
    places.push_back(
        {assistant,
         {.stoppedBy = {tiles, quick, pane, plan}, .replaces = {command}},
         std::make_unique<AssistantRequestReader>(
             part.services(),
             AssistantRequestReader::Reaches{
                 .state = [&part]() -> AssistantState& { return part.needs().assistantState(); },
                 .ask = [&part](const QString& text) { part.needs().askAssistant(text); },
                 .carryOut = [&part](const AIPlan& p) { part.carryOut(p); },
             })});
    // What was said, after a row-visibility plan: a new row of named items,
    // else names to open.
    places.push_back({spokenRow,
                      {.readsSpoken = true, .stoppedBy = {plan}},
                      std::make_unique<SpokenRowReader>(part)});
    places.push_back({spokenOpen,
                      {.readsSpoken = true, .stoppedBy = {plan, spokenRow}},
                      std::make_unique<SpokenOpenReader>(part)});
    return ReadingList(std::move(places));
}
