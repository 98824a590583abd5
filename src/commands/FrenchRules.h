#pragma once

// The regular-expression step the French rewritings are built from, shared
// by the command and the calculator rewriting.
#include <QString>
#include <memory>
#include <unicode/regex.h>

namespace french {

// The pattern compiled once, case-insensitive; null when it does not compile.
std::shared_ptr<const icu::RegexPattern> compiled(const QString& pattern);
// Every match of `pattern` in `text` replaced by `with`; the text unchanged
// when the pattern is null or the engine fails.
QString replaced(const QString& text, const icu::RegexPattern* pattern, const QString& with);

// One rule, compiled when the list is made.
struct Rule {
    std::shared_ptr<const icu::RegexPattern> pattern;
    QString with;
    QString applied(const QString& text) const { return replaced(text, pattern.get(), with); }
};

} // namespace french
