#pragma once

#include "commands/CommandsPart.h"
#include "commands/readings/TileMatchReader.h"
#include "commands/readings/TypedCommandReader.h"

#include <memory>
#include <optional>

namespace test {

// The answers a pass leaves for a text read as `command`, or as nothing.
inline void readAs(CommandsPart& part, const std::optional<TypedCommand>& command) {
    CommandsPart::SearchReading::Answers answers;
    if (command)
        answers.push_back(std::make_shared<TypedCommandReader::Answer>(part, *command));
    part.searchReading.setAnswers(std::move(answers));
}

// The answers a pass leaves for a text that only mistyped names match.
inline void readTolerantly(CommandsPart& part) {
    part.searchReading.setAnswers({std::make_shared<TileMatchReader::Answer>(true)});
}

} // namespace test
