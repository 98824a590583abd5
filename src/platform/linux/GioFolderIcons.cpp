/*
 * Stores a folder's custom icon in up to two places: GIO's metadata attribute and, when the object
 * was made with kdeFiles, the folder's ".directory" file. The gio functions handle the attribute,
 * which holds an address, and convert it to and from a local path. After a change they read the
 * attribute back, and that reading decides the result. The class joins both places: setting
 * succeeds if one of them took the icon, removing needs success in both that apply, and reading
 * asks GIO first.
 */
#include "platform/linux/GioFolderIcons.h"

#include "platform/linux/DirectoryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

// GIO's headers name struct members "signals", which Qt defines as a macro;
// nothing below declares Qt signals.
#undef signals
#include <gio/gio.h>
// Qt's keyword again, for the files compiled after this one in a batch.
#define signals Q_SIGNALS

namespace platform::xdg {

namespace {

constexpr const char* customIconKey = "metadata::custom-icon";

// Owns a GObject reference.
template <typename T> struct Owned {
    // Takes over the reference it is given and drops it at the end of the scope; null is allowed,
    // as a failed query gives.
    T* p = nullptr;
    explicit Owned(T* o) : p(o) {}
    ~Owned() {
        if (p)
            g_object_unref(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

struct Error {
    // GLib expects this to be null before a call that may fill it in.
    GError* e = nullptr;
    ~Error() {
        if (e)
            g_error_free(e);
    }
};

// The caller gets a new reference and has to release it, here by way of Owned.
GFile* fileFor(const QString& folder) {
    return g_file_new_for_path(QFile::encodeName(folder).constData());
}

QString kdeFilePath(const QString& folder) {
    return folder + QStringLiteral("/.directory");
}

bool ownedByUser(const QString& folder) {
    const QFileInfo info(folder);
    return info.exists() && info.ownerId() == ::getuid();
}

} // namespace

namespace gio {

std::optional<QString> customIcon(const QString& folder) {
    Owned<GFile> file(fileFor(folder));
    Error error;
    Owned<GFileInfo> info(g_file_query_info(
        file.p, customIconKey, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error.e));
    if (!info.p)
        return std::nullopt;
    // The string belongs to info, so it is converted while info is still alive. An unset attribute
    // gives null, which reads as no icon.
    return iconFromMetadata(g_file_info_get_attribute_string(info.p, customIconKey));
}

std::optional<QString> iconFromMetadata(const char* uri) {
    // A byte order mark alone reads as no text.
    const QString text = uri ? QString::fromUtf8(uri) : QString();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text);
    if (!url.isLocalFile())
        return text;
    // "file:" or "file:name" names no picture.
    const QString path = url.toLocalFile();
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

bool setCustomIcon(const QString& folder, const QString& iconFile) {
    Owned<GFile> file(fileFor(folder));
    const QByteArray uri = QUrl::fromLocalFile(iconFile).toEncoded();
    Error error;
    if (!g_file_set_attribute_string(file.p, customIconKey, uri.constData(),
                                     G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error.e))
        return false;
    return customIcon(folder) == iconFile;
}

bool removeCustomIcon(const QString& folder) {
    // Nothing to remove counts as success and leaves the metadata untouched.
    if (!customIcon(folder))
        return true;
    Owned<GFile> file(fileFor(folder));
    Error error;
    // An attribute of the invalid type is unset.
    g_file_set_attribute(file.p, customIconKey, G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                         G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error.e);
    // The call's own result is not used; what can still be read afterwards decides.
    return !customIcon(folder);
}

} // namespace gio

GioFolderIcons::GioFolderIcons(bool kdeFiles) : m_kdeFiles(kdeFiles) {}

bool GioFolderIcons::isPlasmaDesktop() {
    // The variable is a list separated by colons, so "a:KDE" matches as well as "kde".
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

bool GioFolderIcons::setIcon(const QString& folder, const QString& iconFile) {
    bool shown = gio::setCustomIcon(folder, iconFile);
    // The file call stands before the "||", so it runs even when GIO has already taken the icon.
    // In a folder of another user no file is written.
    if (m_kdeFiles && ownedByUser(folder))
        shown = directoryFile::setIcon(kdeFilePath(folder), iconFile) || shown;
    return shown;
}

bool GioFolderIcons::removeIcon(const QString& folder) {
    bool removed = gio::removeCustomIcon(folder);
    if (m_kdeFiles && ownedByUser(folder))
        removed = directoryFile::removeIcon(kdeFilePath(folder)) && removed;
    return removed;
}

std::optional<QString> GioFolderIcons::iconOf(const QString& folder) {
    if (std::optional<QString> icon = gio::customIcon(folder))
        return icon;
    // Reading needs no ownership, so the file's icon is found in other users' folders as well.
    if (m_kdeFiles)
        return directoryFile::iconInFile(kdeFilePath(folder));
    return std::nullopt;
}

} // namespace platform::xdg
