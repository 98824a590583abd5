#pragma once

#include "summon/UnderMouse.h"

#include <map>

namespace test {

// A desktop for the click rules, made by the test: screens, windows front to
// back, who owns them, the drag counter and its types. Pointer positions
// are taken as points of the rules' own space (origin bottom-left).
class FakePointerWorld final : public PointerWorld {
public:
    std::vector<undermouse::Screen> screenList{{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
    // Front to back; bounds in the flipped space. Entries of a layer below 0
    // are the desktop's.
    std::vector<undermouse::WindowEntry> windows;
    bool listReadable = true;
    std::map<qint64, QString> identifiers;
    qint64 own = 1;
    QString fileManager = QStringLiteral("com.apple.finder");
    QString trashName = QStringLiteral("Trash");
    std::map<qint64, std::vector<undermouse::TitledWindow>> titled;
    bool dragsWatched = false;
    qint64 dragCount = 0;
    QStringList types;
    std::optional<QString> front;
    mutable int listReads = 0;

    // A window of `pid` at a flipped rectangle, behind those added before.
    void addWindow(qint64 pid, QRectF bounds, int layer = 0, double alpha = 1.0) {
        windows.push_back({pid, layer, bounds, alpha, QString(), std::nullopt});
    }
    // A drag begins, offering `offered`; unseen unless drags are watched.
    void drag(QStringList offered) {
        if (!dragsWatched)
            return;
        ++dragCount;
        types = std::move(offered);
    }

    std::vector<undermouse::Screen> screens() const override { return screenList; }
    std::optional<std::vector<undermouse::WindowEntry>>
    windowList(bool withDesktopElements) const override {
        ++listReads;
        if (!listReadable)
            return std::nullopt;
        std::vector<undermouse::WindowEntry> out;
        for (const undermouse::WindowEntry& w : windows)
            if (withDesktopElements || w.layer.value_or(0) >= 0)
                out.push_back(w);
        return out;
    }
    std::optional<QString> bundleIdentifier(qint64 pid) const override {
        const auto it = identifiers.find(pid);
        return it == identifiers.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    qint64 ownPid() const override { return own; }
    QString fileManagerIdentifier() const override { return fileManager; }
    QString trashDisplayName() const override { return trashName; }
    std::optional<std::vector<undermouse::TitledWindow>> windowsOf(qint64 pid) const override {
        const auto it = titled.find(pid);
        return it == titled.end() ? std::vector<undermouse::TitledWindow>{} : it->second;
    }
    void watchDrags(bool on) override { dragsWatched = on; }
    qint64 dragChangeCount() const override { return dragCount; }
    QStringList dragTypes() const override { return types; }
    std::optional<QString> frontmostBundleIdentifier() const override { return front; }
    QPointF pointFromRoot(const QPoint& root) const override { return QPointF(root); }
    // The windows raised, in order.
    std::vector<std::uint32_t> raised;
    void raise(std::uint32_t window) override { raised.push_back(window); }
};

} // namespace test
