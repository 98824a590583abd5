#pragma once

#include "commands/CommandsPart.h"
#include "platform/TextRules.h"

#include <QString>

// The search field's state written as one text: "|" the caret, "^" the anchor,
// a leading "*" for the whole text selected. "ab^c|d" is the text "abcd" with
// the caret after "c" and the anchor after "b".
namespace test {

inline void setField(CommandsPart& c, const QString& state) {
    QString plain;
    std::optional<int> caret;
    std::optional<int> anchor;
    bool all = false;
    for (qsizetype i = 0; i < state.size(); ++i) {
        const QChar ch = state[i];
        if (i == 0 && ch == u'*')
            all = true;
        else if (ch == u'|')
            caret = int(text::graphemeCount(plain));
        else if (ch == u'^')
            anchor = int(text::graphemeCount(plain));
        else
            plain.append(ch);
    }
    c.setSearchText(plain);
    if (caret && *caret < text::graphemeCount(plain))
        c.searchCaret = caret;
    c.searchAnchor = anchor;
    c.searchAllSelected = all;
}

inline QString field(const CommandsPart& c) {
    const auto chars = text::graphemes(c.searchText());
    const int caret = c.caretPosition();
    QString out = c.searchAllSelected ? QStringLiteral("*") : QString();
    for (int i = 0; i <= int(chars.size()); ++i) {
        if (c.searchAnchor && *c.searchAnchor == i)
            out += u'^';
        if (caret == i)
            out += u'|';
        if (i < int(chars.size()))
            out += chars[size_t(i)];
    }
    return out;
}

} // namespace test
