#pragma once

#include "model/SwitcherRow.h"

#include <QString>
#include <vector>

namespace bench {

// `count` rows of 50 plain tiles, each a line of its own 150 points high,
// one under another below the panel's top padding.
inline std::vector<SwitcherRow> stackedRows(int count) {
    std::vector<SwitcherRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::vector<SwitcherItem> items(50, SwitcherItem{.name = QStringLiteral("Tile")});
        SwitcherRow& r = rows.emplace_back(QStringLiteral("Row"), std::move(items), i);
        r.line = i;
        r.top = 14 + i * 150.0;
        r.height = 150;
    }
    return rows;
}

} // namespace bench
