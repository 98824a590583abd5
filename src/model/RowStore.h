#pragma once

#include <vector>

class QString;
struct CustomTab;
struct SwitcherRow;

// The stored rows, their undo and the rows shown of them, which many parts
// read and change: given to a part beside its own needs.
class RowStore {
public:
    // The stored rows, in their order.
    virtual const std::vector<CustomTab>& storedRows() const = 0;
    // The same for a change; the change is kept by `storeRows`.
    virtual std::vector<CustomTab>& rowsToChange() = 0;
    // Writes the stored rows.
    virtual void storeRows() = 0;
    // One undo step named `what`, taken before the stored rows change.
    virtual void rememberRowEdit(const QString& what) = 0;
    // The displayed rows, as the last rebuild made them.
    virtual const std::vector<SwitcherRow>& shownRows() const = 0;

protected:
    ~RowStore() = default;
};
