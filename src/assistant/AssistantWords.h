#pragma once

#include "searchtext/AIPlan.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The word tests that tell, without the model, whether a typed text is a
// question or a request, the sentence that puts a plan to the user, and the
// split a request for rows asks for. Pure functions; the tables are built
// once, on first use, from any thread.
namespace assistantWords {

// English and French verbs (and a few openers) that begin a request.
const QSet<QString>& aiRequestWords();
// Closing instructions of a text to rewrite, in the order they are tried.
const QStringList& aiTrailingInstructions();

// The text reads as a question.
bool looksLikeQuestion(const QString& text);
// Its first word is a request verb (or "open", "launch", "switch").
bool looksLikeRequestVerb(const QString& text);

// The first closing instruction `lowered` (already lower-cased and trimmed)
// ends with after a space or ": ", or, with `afterAnyBlank`, after any blank.
std::optional<QString> closingInstruction(const QString& lowered, bool afterAnyBlank = false);

// Whether Return hands the text to the assistant: a question, a text with a
// closing instruction, a request verb, a workspace switch, several things to
// open, or a long free text.
bool looksLikeAIRequest(const QString& text);

// The question that puts a plan to the user, in the interface language;
// empty for plans not confirmed in words.
QString aiQuestion(const AIPlan& plan);

// The number of side-by-side parts a request for rows asks for: 0 for no
// split row, else 2, 3 or 4.
int splitRequest(const QString& text, int count);

// The marker of a plan for every row.
inline const QString allRowsTarget = QStringLiteral("*");

} // namespace assistantWords
