#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// Rules for text entering the search field, whatever the way in (keys, input
// methods, paste, history, voice).
namespace searchtext {

// Drops C0 and C1 control characters, turns each line break (CR LF counting
// as one) and tab into a blank and each lone surrogate into U+FFFD. Format
// characters (joiners, direction marks) stay.
QString cleaned(QStringView input);

// The first characters of `text` (whole grapheme clusters) that fit in at most
// `characters` characters and `units` UTF-16 units.
QString cutToFit(const QString& text, qsizetype characters, qsizetype units);

// The text without the blanks and tabs at either end (other white space kept).
QString trimmedSpacesAndTabs(const QString& s);

// The line a paste types: line breaks joined by one blank, tabs as blanks,
// trimmed of blanks and tabs at both ends.
QString pastedLine(const QString& text);

// The position (index into `boundaries`) of the first boundary at or after
// the UTF-16 offset; the last one past the end.
int positionAtOrAfter(const std::vector<qsizetype>& boundaries, qsizetype offset);

// Where an Alt+arrow stops from position `from`: words are separated by the
// space character alone.
int wordStop(const std::vector<QStringView>& characters, int from, int direction);

// The text inside its quotes, trimmed of blanks; nothing when it is not
// quoted (a missing closing quote is forgiven).
std::optional<QString> unquoted(const QString& text);

} // namespace searchtext
