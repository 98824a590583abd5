#pragma once

#include "recent/RecentNeeds.h"

class QuillomarController;

// The recent-files part's needs, met by the controller. A member rather than
// a base: its names would hide the other parts' own in the controller.
class RecentNeedsMet final : public RecentNeeds {
public:
    explicit RecentNeedsMet(QuillomarController& c) : m_c(c) {}
    RecentNeedsMet(const RecentNeedsMet&) = delete;
    RecentNeedsMet& operator=(const RecentNeedsMet&) = delete;

    SwitcherItem tileForPath(const QString& path) override;
    void rebuildRows() override;
    bool searchTyped() const override;
    bool launchWith(const QString& app, const QString& document) override;
    std::optional<bool> showsNetworkEntry(const QString& path) override;
    CatalogLook catalogLook() override;
    // The walk a title search may make, for all its names together.
    static constexpr double catalogSeconds = 8.0;
    bool voiceInUse() const override;
    void askVoicePermission(bool tellIfMissing) override;

private:
    QuillomarController& m_c;
};
