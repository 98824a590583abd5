#pragma once

#include "model/SwitcherRow.h"

#include <QString>
#include <optional>
#include <vector>

// Which row a lasting link names (the colour panel, a menu's items), kept as
// what the row is rather than where it stands: a rebuild (a sync, a workspace
// switch, another edit) may put another row at the same index, and writing to
// that one would change the wrong stored row.
struct RowIdentity {
    enum class Kind { stored, running, frequent, smart, found };

    Kind kind = Kind::stored;
    std::optional<int> customIndex; // stored rows only
    QString name;                   // stored rows: a moved or renamed row no longer matches
    QString workspace;              // the workspace whose rows were shown
    int index = -1;                 // where the row stood when the link was made

    // The identity of displayed row `i`; none for an index outside the rows.
    static std::optional<RowIdentity> of(const std::vector<SwitcherRow>& rows, int i,
                                         const QString& workspace);
    // The displayed row that is still this row, or none when it is gone.
    std::optional<int> resolve(const std::vector<SwitcherRow>& rows,
                               const QString& workspace) const;

private:
    bool names(const SwitcherRow& row) const;
};
