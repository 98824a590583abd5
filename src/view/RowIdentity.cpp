/*
 * Records what a displayed row is and finds it again in a later list. The same classification
 * serves the stored identity and each candidate row, so the two compare like for like.
 */
#include "view/RowIdentity.h"

namespace {

RowIdentity::Kind kindOf(const SwitcherRow& row) {
    // The order decides for a row with several flags: the first test that holds gives the kind.
    if (row.isCustom())
        return RowIdentity::Kind::stored;
    if (row.isFound)
        return RowIdentity::Kind::found;
    if (row.isFrequent)
        return RowIdentity::Kind::frequent;
    if (row.isSmart)
        return RowIdentity::Kind::smart;
    return RowIdentity::Kind::running;
}

} // namespace

std::optional<RowIdentity> RowIdentity::of(const std::vector<SwitcherRow>& rows, int i,
                                           const QString& workspace) {
    if (i < 0 || i >= int(rows.size()))
        return std::nullopt;
    const SwitcherRow& row = rows[size_t(i)];
    RowIdentity id;
    id.kind = kindOf(row);
    id.customIndex = row.customIndex;
    if (row.isCustom())
        id.name = row.name;
    id.workspace = workspace;
    id.index = i;
    return id;
}

bool RowIdentity::names(const SwitcherRow& row) const {
    if (kindOf(row) != kind)
        return false;
    // Outside stored rows the kind alone is enough to match.
    return kind != Kind::stored || (row.customIndex == customIndex && row.name == name);
}

std::optional<int> RowIdentity::resolve(const std::vector<SwitcherRow>& rows,
                                        const QString& currentWorkspace) const {
    if (currentWorkspace != workspace)
        return std::nullopt;
    // The old index goes first, so among several matching rows the one still in place wins over an
    // earlier one.
    if (index >= 0 && index < int(rows.size()) && names(rows[size_t(index)]))
        return index;
    for (int i = 0; i < int(rows.size()); ++i)
        if (names(rows[size_t(i)]))
            return i;
    return std::nullopt;
}
