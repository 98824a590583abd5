#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// KDE's ".directory" file of a folder: the "Icon" key of its "[Desktop Entry]"
// group is the folder's icon in Dolphin. Only that key is ever written or
// removed; every other line stays as it was.
namespace platform::xdg::directoryFile {

// Larger files are not ours to rewrite: they are left alone.
constexpr qsizetype maxSize = 64 * 1024;

// The text with the icon set; nothing when the text is not a readable
// ".directory" (too large, not UTF-8, NUL bytes) or the icon cannot be
// written as a value (line breaks).
std::optional<QByteArray> withIcon(QByteArrayView text, const QString& icon);
// The text without the icon; an empty text when nothing else would be left
// (the file goes); nothing when there is no icon to remove or the text is
// not readable.
std::optional<QByteArray> withoutIcon(QByteArrayView text);
// The icon the text sets; nothing when none.
std::optional<QString> iconIn(QByteArrayView text);

// The same on the file at `path`. A symbolic link or a file that is not
// readable is left alone (false); true when the file reads back as asked.
bool setIcon(const QString& path, const QString& icon);
bool removeIcon(const QString& path);
std::optional<QString> iconInFile(const QString& path);

} // namespace platform::xdg::directoryFile
