// Entries dropped onto rows from other programs.
#include "model/TileKinds.h"
#include "rows/DragData.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "tiles/Websites.h"

#include <QDir>
#include <QMimeData>
#include <QSet>
#include <algorithm>

QStringList RowEditingPart::droppedEntries(const QMimeData& data) {
    QStringList entries;
    const auto urls = dragdata::offeredUrls(data);
    if (!urls)
        return entries; // more than a drop may bring: refused whole
    for (const QUrl& url : *urls) {
        if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
            // A path from a web page is a path like any other: it only ever
            // becomes a tile, and none when nothing is there.
            const QString path = dragdata::localPath(url);
            // An entry is one line: a name with a line break in it is none.
            if (path.isEmpty() || path.contains(u'\n') || path.contains(u'\r'))
                continue;
            if (const auto address = tiles::webAddress(QUrl::fromLocalFile(path)))
                entries << *address;
            else
                entries << QDir::cleanPath(path);
            continue;
        }
        const QString scheme = url.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
            entries << url.toString(QUrl::FullyEncoded);
    }
    if (!entries.isEmpty() || !data.hasText())
        return entries;
    const QString text = data.text().trimmed();
    if (text.size() > dragdata::maxListBytes)
        return entries;
    // One address: no blank, line break or other control inside.
    const bool oneWord = std::none_of(text.begin(), text.end(), [](QChar ch) {
        return ch.isSpace() || ch.category() == QChar::Other_Control;
    });
    if (text.isEmpty() || !oneWord || !tiles::isWebLinkEntry(text))
        return entries;
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        entries << text;
    return entries;
}

int RowEditingPart::addDropped(const QStringList& entries, int row, int col) {
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()))
        return 0;
    const SwitcherRow& target = rows[size_t(row)];
    const std::optional<int> custom = target.customIndex;
    if (!target.hasAddTile() || !custom || *custom < 0 ||
        *custom >= int(m_rows.storedRows().size()))
        return 0;

    QStringList adding;
    QSet<QString> seen;
    for (const QString& entry : entries) {
        if (seen.contains(entry))
            continue;
        if (target.isFolder && !tiles::isPlainFolder(entry))
            continue;
        if (target.isWebsites && !tiles::isWebLinkEntry(entry) && !tiles::webShortcutAddress(entry))
            continue;
        seen.insert(entry);
        adding << entry;
    }
    if (adding.isEmpty())
        return 0;

    // The tile the drop lands before, read while the displayed rows still
    // stand as the drop saw them.
    std::optional<QString> before;
    if (col >= 0 && col < int(target.items.size()))
        before = target.items[size_t(col)].pinnedPath;

    m_rows.rememberRowEdit(adding.size() == 1 ? QStringLiteral("Add Item")
                                              : QStringLiteral("Add Items"));
    QStringList& paths = m_rows.rowsToChange()[size_t(*custom)].paths;
    // Entries the row held already move to the drop place.
    paths.removeIf([&](const QString& p) { return seen.contains(p); });
    qsizetype at = before ? paths.indexOf(*before) : -1;
    if (at < 0)
        at = paths.size();
    paths = paths.first(at) + adding + paths.sliced(at);
    const int added = int(adding.size());
    m_rows.storeRows();
    m_needs.rebuildEdited();
    return added;
}
