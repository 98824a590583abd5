#pragma once

#include "model/RowStore.h"

class QuillomarController;

// The stored rows and the rows shown, met once for every part that is given
// them.
class RowStoreMet final : public RowStore {
public:
    explicit RowStoreMet(QuillomarController& c) : m_c(c) {}
    const std::vector<CustomTab>& storedRows() const override;
    std::vector<CustomTab>& rowsToChange() override;
    void storeRows() override;
    void rememberRowEdit(const QString& what) override;
    const std::vector<SwitcherRow>& shownRows() const override;

private:
    QuillomarController& m_c;
};
