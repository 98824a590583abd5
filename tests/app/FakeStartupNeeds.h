#pragma once

#include "app/StartupNeeds.h"
#include "app/StartupPart.h"

#include <QObject>
#include <QStringList>

namespace test {

// The rest of the program as the row-model part sees it, without a
// controller: alerts and rebuilds are counted, and each workspace copy is
// written down with the answer the test chose.
struct FakeStartupNeeds final : StartupNeeds {
    struct Copy {
        std::vector<CustomTab> tabs;
        int position = 0;
    };
    QObject context;
    QStringList alerts;
    int rebuilt = 0;
    std::vector<Copy> copies;
    bool copyWritten = true;

    QObject* owner() override { return &context; }
    void showAlert(const QString& title, const QString&) override { alerts << title; }
    void rebuildEditedRows() override { ++rebuilt; }
    bool copyRowsToActiveWorkspace(const std::vector<CustomTab>& tabs, int position) override {
        copies.push_back({tabs, position});
        return copyWritten;
    }
};

// The part on fake needs, as one value a test makes and drops.
struct StartupOnFakes {
    FakeStartupNeeds needs;
    StartupPart part{needs, platform::services::current()};
};

} // namespace test
