#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Small helpers the row edits share.
namespace rowedits {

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
