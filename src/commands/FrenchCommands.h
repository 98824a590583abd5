#pragma once

#include <QString>

// Rewrites French commands and calculator phrases into the English ones the
// readers know, by ordered regular-expression replacements (ICU syntax).
// With the English interface every rewriting returns its argument as it came.
// Any thread.
class FrenchCommands {
public:
    FrenchCommands() = delete;

    // A position not preceded, respectively not followed, by a letter or a
    // digit of any script: rules match only at word bounds.
    static const QString& start();
    static const QString& end();

    // The text with every match of the pattern (case-insensitive) replaced by
    // the template, where $1 and $2 stand for the captured groups; unchanged
    // when the pattern does not compile.
    static QString replace(const QString& text, const QString& pattern, const QString& with);

    // A French command as the English one the readers know ("ouvre le
    // dossier Documents" is "open folder Documents"): polite words dropped,
    // verbs, articles and kind words in English, blanks halved and trimmed.
    static QString toEnglish(const QString& text);

    // Calculator and unit phrases: lower-cased, French calculator words,
    // decimal commas, "en" and "vers", and unit names in English.
    static QString quick(const QString& text);
};
