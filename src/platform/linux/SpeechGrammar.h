#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The spoken commands as a JSGF grammar, for a recogniser that only hears
// what a grammar allows: the open, new-row and row-visibility commands with
// the names a task may hear.
namespace platform::xdg::speechgrammar {

// A name is said by its first words at most (the panel matches a part of a
// name); a longer word than this is no word anyone says.
inline constexpr int maxSpokenNameWords = 8;
inline constexpr int maxSpokenWordLength = 40;

// The words a name is spoken as: lower case, split at anything that is not
// a letter, a digit or an apostrophe, the first `maxSpokenNameWords` of
// them; nothing for a name without any.
QStringList wordsOf(const QString& name);

// Every fixed word the commands use.
const QStringList& commandWords();
// Common words a new row may be called, besides the names.
const QStringList& commonNameWords();

// The grammar for names that may be opened or put in a row (`names`) and
// names of rows (`rowNames`), each as its words. A name's words are written
// joined by `joiner`: with a character no word holds, each name of several
// words is one token, which a decoder can hold as one word of its own. The
// first `shown` names are on screen and weigh `shownWeight` times the rest.
QString jsgf(const std::vector<QStringList>& names, const std::vector<QStringList>& rowNames,
             QChar joiner = u' ', size_t shown = 0);
inline constexpr int shownWeight = 4;

// What joins the words of a name that is one token of a grammar.
inline constexpr QChar nameJoiner = u'_';

// Whether the words so far ask for a new row, so that a pause before the
// items does not end the command.
bool asksForNewRow(const QString& words);

} // namespace platform::xdg::speechgrammar
