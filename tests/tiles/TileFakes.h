#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "platform/FileChooser.h"
#include "platform/Icons.h"
#include "platform/SettingsStore.h"

#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <atomic>
#include <deque>
#include <vector>

namespace tiles_test {

// A solid square of one colour.
inline QIcon solid(QColor color) {
    QPixmap pixmap(256, 256);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Icons by path: each registered path gets its own solid colour, anything
// else grey. Installed for the life of the object.
class FakeIcons final : public platform::Icons {
public:
    FakeIcons() { platform::Icons::setShared(this); }
    ~FakeIcons() override { platform::Icons::setShared(nullptr); }

    void paint(const QString& path, QColor color) { m_colors.insert(path, color); }

    QIcon iconFor(const QString& path, const platform::files::Look&) override {
        return solidOnce(m_colors.value(path, QColor(Qt::gray)));
    }
    QIcon trashIcon(bool full) override { return solidOnce(full ? Qt::darkRed : Qt::darkGreen); }
    QIcon browserIcon() override { return solidOnce(Qt::cyan); }
    // The same colours read as pictures on any thread, counting the reads made
    // on the main thread; none while `readable` is off.
    PixelReader fileIconReader(const QString& path) override {
        if (!readable)
            return {};
        return [this, color = m_colors.value(path, QColor(Qt::gray))](int pixels) {
            ++reads;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++readsOnMainThread;
            QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            picture.fill(color);
            return picture;
        };
    }

    bool readable = true;
    std::atomic<int> reads = 0;
    std::atomic<int> readsOnMainThread = 0;

private:
    // One icon a colour, as the desktop's icons are shared: filling a large
    // square for every tile made the fake the slowest part of a rebuild.
    QIcon solidOnce(QColor color) {
        auto made = m_made.constFind(color.rgba());
        if (made == m_made.constEnd())
            made = m_made.insert(color.rgba(), solid(color));
        return *made;
    }

    QHash<QString, QColor> m_colors;
    QHash<QRgb, QIcon> m_made;
};

// An open panel answering from a script; unscripted it is cancelled.
class FakeChooser final : public platform::FileChooser {
public:
    FakeChooser() { platform::FileChooser::setShared(this); }
    ~FakeChooser() override { platform::FileChooser::setShared(nullptr); }

    void answer(std::optional<QStringList> paths) { m_script.push_back(std::move(paths)); }
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        asked.push_back(choice);
        if (m_script.empty())
            return std::nullopt;
        auto next = m_script.front();
        m_script.pop_front();
        return next;
    }

    std::vector<platform::FileChoice> asked;

private:
    std::deque<std::optional<QStringList>> m_script;
};

// The colour at the centre of a rect of the icon drawn at `side` pixels.
inline QColor colorAt(const QIcon& icon, int side, QPoint at) {
    const QImage image = icon.pixmap(side, side).toImage();
    return image.pixelColor(at);
}

// The entries of every row as stored in the settings (empty when nothing
// was stored).
inline std::vector<QStringList> storedPaths() {
    std::vector<QStringList> paths;
    if (const auto data = platform::SettingsStore::standard().data(QStringLiteral("customTabs")))
        if (const auto tabs = CustomTab::decodeList(*data))
            for (const CustomTab& tab : *tabs)
                paths.push_back(tab.paths);
    return paths;
}

// A displayed row that shows stored row `custom` with the given tiles.
inline SwitcherRow displayedRow(std::optional<int> custom, const QStringList& pinned) {
    std::vector<SwitcherItem> items;
    for (const QString& p : pinned)
        items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
    return SwitcherRow(QStringLiteral("Row"), std::move(items), custom);
}

} // namespace tiles_test
