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
    QHash<QString, QIcon> m_themed;    // icon name(s) -> icon
    QHash<QString, QIcon> m_typeIcon;  // file name -> icon of its type
    QHash<QString, QString> m_special; // special folder path -> icon name
    std::optional<QIcon> m_browser;
    std::optional<QIcon> m_genericFile;
    std::optional<QIcon> m_genericFolder;
};

// The desktop entry of the default web browser named by the user's and the
// system's mimeapps.list files, when one can be found in the applications
// folders.
std::optional<QString> defaultBrowserEntry();
// The desktop entry the mimeapps.list files make the default for the first
// of `types` that has one.
std::optional<QString> defaultEntryFor(const QStringList& types);
// The file of desktop id `id` in the applications folders ("a-b.desktop" may
// live at a/b.desktop); nothing for an id with "/", ".." or a leading ".".
std::optional<QString> findEntry(const QString& id);

} // namespace platform::xdg
