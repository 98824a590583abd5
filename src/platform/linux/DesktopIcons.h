#pragma once

#include "platform/Icons.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>
#include <optional>

namespace platform::xdg {

// Icons from the freedesktop icon theme: desktop entries give their Icon key,
// folders and drives their place icons, files the icon of their type (known
// from the name alone, so no file is opened). Theme look-ups and type
// look-ups are cached; every call still examines the item, so a file that
// becomes a folder gets the folder's icon.
class DesktopIcons final : public Icons {
public:
    DesktopIcons();

    QIcon iconFor(const QString& path, const files::Look& look) override;
    QIcon trashIcon(bool full) override;
    QIcon browserIcon() override;
    PixelReader pixelReader(const QIcon& icon) override;

    // Forgets every cached look-up (benchmarks of a cold start).
    void clearCaches();

private:
    // The theme icon of the first of `names` the theme has; `fallback` else.
    QIcon themed(const QStringList& names, const QIcon& fallback);
    QIcon applicationIcon(const QString& path, const files::Status& status);
    QIcon folderIcon(const QString& path, bool volume);
    QIcon typeIcon(const QString& path);
    QIcon genericFile();
    QIcon genericFolder();
    QString specialFolderIcon(const QString& path);

    QMimeDatabase m_mime;
    QHash<QString, QIcon> m_themed; // icon name(s) -> icon
    // Where the pixels of the icons handed out come from, by the icons'
    // cache keys: a picture file, or a theme icon's name.
    struct Source {
        QString file;
        QString themeName;
    };
    QHash<qint64, Source> m_sources;
    QHash<QString, QIcon> m_typeIcon;  // file name -> icon of its type
    QHash<QString, QString> m_special; // special folder path -> icon name
    std::optional<QIcon> m_browser;
    std::optional<QIcon> m_genericFile;
    std::optional<QIcon> m_genericFolder;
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
