#pragma once

#include "platform/Icons.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform::xdg {

struct LastResortPictures;

// Qt's own icons, the last resort of a chain of icon names: kept in memory.
enum class LastResort { none, file, folder, drive };

// What the desktop shows for an item: the first of `names` found (a theme
// icon's name, or an absolute picture file), else the last resort. Chains
// of fallbacks are one list, tried in order.
struct IconChoice {
    QStringList names;
    LastResort last = LastResort::none;
};

// Icons from the freedesktop icon theme: desktop entries give their Icon key,
// folders and drives their place icons, files the icon of their type (known
// from the name alone, so no file is opened). An icon is made from the names
// to try for it, asking Qt's theme nothing; its pixels are found and read by
// pixelReader on any thread. Icons and type look-ups are cached; every call
// still examines the item, so a file that becomes a folder gets the folder's
// icon.
class DesktopIcons final : public Icons {
public:
    DesktopIcons();

    QIcon iconFor(const QString& path, const files::Look& look) override;
    QIcon trashIcon(bool full) override;
    QIcon browserIcon() override;
    PixelReader pixelReader(const QIcon& icon) override;
    PixelReader fileIconReader(const QString& path) override;

    // Forgets every cached look-up (benchmarks of a cold start).
    void clearCaches();

private:
    // The icon of the first of the choice's names found, made without
    // asking Qt's theme anything: its pixels are read by pixelReader, and
    // Qt's theme is asked only when it is drawn on the main thread. One icon
    // a choice.
    QIcon chosen(const IconChoice& choice);
    static QString keyOf(const IconChoice& choice);
    QIcon typeIcon(const QString& path);
    QString specialFolderIcon(const QString& path);
    // Qt's own icons drawn once, for readers that find none of their names.
    std::shared_ptr<const LastResortPictures> lastResortPictures();

    QMimeDatabase m_mime;
    QHash<QString, QIcon> m_chosen; // choice -> icon
    // What the icons handed out were chosen from, by their cache keys.
    QHash<qint64, IconChoice> m_sources;
    QHash<QString, QIcon> m_typeIcon;  // file name -> icon of its type
    QHash<QString, QString> m_special; // special folder path -> icon name
    std::optional<QIcon> m_browser;
    std::shared_ptr<const LastResortPictures> m_lastResorts;
};

// The default applications, answered from the applications catalogue (which
// reads the mimeapps.list files with the entries): the entry of the default
// web browser; the entry that opens the first of `types` with one; the file
// of the installed application with desktop id `id` (nothing for an id with
// "/", ".." or a leading ".").
std::optional<QString> defaultBrowserEntry();
std::optional<QString> defaultEntryFor(const QStringList& types);
std::optional<QString> findEntry(const QString& id);

} // namespace platform::xdg
