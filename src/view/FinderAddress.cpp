// Which file a tile stands for in the file manager, and the actions that
// show it there or copy its path.
#include "language/Languages.h"
#include "model/TileKinds.h"
#include "platform/Beep.h"
#include "platform/Launcher.h"
#include "platform/Pasteboard.h"
#include "platform/Reveal.h"
#include "view/ViewPart.h"

namespace {

// The path as the file manager shows it, without a trailing slash.
QString localPath(const QUrl& url) {
    return url.adjusted(QUrl::StripTrailingSlash).toLocalFile();
}

} // namespace

// Tries the item's own URL, then the running application's bundle, then the pinned path.
// Separators, the show-all entry, groups and web links are turned away first, so that their pinned
// entry is never taken for a file path.
std::optional<QUrl> ViewPart::finderURL(const SwitcherItem& item) {
    if (item.isSeparator)
        return std::nullopt;
    if (item.pinnedPath &&
        (*item.pinnedPath == showAllEntry || tiles::isGroupEntry(*item.pinnedPath) ||
         tiles::isWebLinkEntry(*item.pinnedPath)))
        return std::nullopt;
    std::optional<QUrl> url = item.url();
    if (!url && item.runningApp && item.runningApp->bundlePath)
        url = QUrl::fromLocalFile(*item.runningApp->bundlePath);
    if (!url && item.pinnedPath)
        url = QUrl::fromLocalFile(*item.pinnedPath);
    // The fallbacks run only while there is no URL at all, so an item whose own URL is not local
    // ends here with none, even if it has a bundle or a pinned path.
    if (!url || !url->isLocalFile() || url->toLocalFile().isEmpty())
        return std::nullopt;
    return url;
}

// The selection is checked against the rows shown now; a column past the items, or a row that is
// gone, gives none.
std::optional<QUrl> ViewPart::selectedItemURL() const {
    const TileRef sel = m_needs.selection();
    const std::vector<SwitcherRow>& rows = m_rows.shownRows();
    if (sel.row < 0 || sel.row >= int(rows.size()))
        return std::nullopt;
    const std::vector<SwitcherItem>& items = rows[size_t(sel.row)].items;
    if (sel.col < 0 || sel.col >= int(items.size()))
        return std::nullopt;
    return finderURL(items[size_t(sel.col)]);
}

void ViewPart::showInFinder(const QUrl& url) {
    m_panel.stepPanelAside();
    platform::revealFile(platform::Launcher::of(m_services), localPath(url));
}

void ViewPart::revealSelectedInFinder() {
    const std::optional<QUrl> url = selectedItemURL();
    if (!url) {
        platform::beep();
        return;
    }
    // The address was copied out above, so putting the panel away cannot change which file is
    // revealed. With nothing to reveal, the panel stays and only the beep sounds.
    m_panel.putPanelAway();
    platform::revealFile(platform::Launcher::of(m_services), localPath(*url));
}

void ViewPart::copySelectedPath() {
    const std::optional<QUrl> url = selectedItemURL();
    if (!url) {
        platform::beep();
        return;
    }
    const QString path = localPath(*url);
    platform::Pasteboard::of(m_services).setPlainText(path);
    // Shows the very string that went to the pasteboard, so both lack the trailing slash.
    m_needs.noteInSearchBar(L(QStringLiteral("Copied:")) + u' ' + path);
}
