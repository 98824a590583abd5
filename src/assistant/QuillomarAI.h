#pragma once

#include "platform/LanguageModel.h"
#include "searchtext/AIPlan.h"

#include <QString>
#include <functional>
#include <optional>

// The assistant's one contact with the language model. Each call is one
// fresh exchange: its own instructions, exactly one prompt, no options, no
// conversation kept. Calls answer later on the main thread (nothing when
// they failed) and may be cancelled, after which they never answer.
namespace QuillomarAI {

using Availability = platform::LanguageModel::Availability;
using Cancel = platform::LanguageModel::Cancel;
using TextDone = std::function<void(std::optional<QString>)>;

Availability availability(platform::LanguageModel& model);

// Each asks `model`, the service of the record its caller was given.
// A typed request as a plan of panel actions.
Cancel interpret(platform::LanguageModel& model, const QString& text,
                 std::function<void(std::optional<AIPlan>)> done);
Cancel answer(platform::LanguageModel& model, const QString& question, TextDone done);
// `style` may be empty.
Cancel rewrite(platform::LanguageModel& model, const QString& text, const QString& style,
               TextDone done);
// `language` as written, for example "French".
Cancel translate(platform::LanguageModel& model, const QString& text, const QString& language,
                 TextDone done);
Cancel compose(platform::LanguageModel& model, const QString& description, TextDone done);

// Whether a style instruction asks for a longer text.
bool wantsLonger(const QString& style);

// What each call sends.
platform::LanguageModel::Chat interpretChat(const QString& text);
platform::LanguageModel::Chat answerChat(const QString& question);
platform::LanguageModel::Chat rewriteChat(const QString& text, const QString& style);
platform::LanguageModel::Chat translateChat(const QString& text, const QString& language);
platform::LanguageModel::Chat composeChat(const QString& description);

// The plan instructions of `interpret`, sixteen lines.
const QString& planInstructions();

} // namespace QuillomarAI
