#include "searchtext/SearchText.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchText, unquotedTakesTheTextInsideQuotes) {
    struct Case {
        const char16_t* text;
        std::optional<QString> inside;
    } cases[] = {
        {u"\"report\"", QStringLiteral("report")},
        {u"'report", QStringLiteral("report")},           // no closing quote
        {u"\u201Cmy notes'", QStringLiteral("my notes")}, // mismatched kinds
        {u"\u2018 a b \u2019", QStringLiteral("a b")},
        {u"\"", std::nullopt},          // a lone quote
        {u"report\"", std::nullopt},    // only a closing quote
        {u"\"  \"", std::nullopt},      // blanks only
        {u" \"report\"", std::nullopt}, // not trimmed first
        {u"\"e\u0301\"", QStringLiteral("e\u0301")},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf16(c.text);
        EXPECT_EQ(searchtext::unquoted(t), c.inside) << t.toStdString();
    }
}

} // namespace
