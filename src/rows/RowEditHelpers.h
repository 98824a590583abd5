#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Small helpers the row edits share.
namespace rowedits {

// `text` with each "{n}" replaced by values[n] in one pass, so that a name
// holding "{1}" is never filled in again.
inline QString filled(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{' && i + 2 < text.size() && text[i + 1].isDigit() &&
            text[i + 2] == u'}') {
            const int n = text[i + 1].digitValue();
            if (n < values.size()) {
                out += values[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Stored row `index` when it is still named `name`, else the one row of that
// name: what an edit holds across a modal question, in which the rows may be
// reloaded or edited. Nothing when it is gone or ambiguous.
inline std::optional<int> findAgain(const std::vector<CustomTab>& tabs, int index,
                                    const QString& name) {
    if (index >= 0 && index < int(tabs.size()) && tabs[size_t(index)].name == name)
        return index;
    std::optional<int> found;
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (tabs[size_t(i)].name != name)
            continue;
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

} // namespace rowedits
