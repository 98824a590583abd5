#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct Places;

// What the program shows of an XDG desktop entry: the keys of its
// "[Desktop Entry]" group that name it and give its icon.
struct DesktopEntry {
    QString type; // "Application", "Link", "Directory" …
    QString name; // Name in the best matching locale, else plain Name
    // What it is (GenericName) and words that find it (Keywords), localised
    // the same way: a user types "text editor" or "calc".
    QString genericName;
    QStringList keywords;
    QString icon; // a theme icon name or an absolute file path
    bool noDisplay = false;
    bool hidden = false;   // the entry is deleted; nothing should show it
    QStringList mimeTypes; // what it opens (MimeType), in its own order
    // The desktops it is meant for, and those it is not (OnlyShowIn, NotShowIn).
    QStringList onlyShowIn;
    QStringList notShowIn;
    QStringList categories; // its menu categories (Categories)
    // How it starts: its command line, a program whose absence means it is
    // not installed, the working folder, and whether it runs in a terminal.
    QString exec;
    QString tryExec;
    QString path;
    bool terminal = false;
    // The WM_CLASS its windows carry, when it differs from the entry's name.
    QString startupWMClass;

    bool operator==(const DesktopEntry&) const = default;
};

// Reads an entry from its bytes. `locale` is a POSIX locale name
// ("fr_FR.UTF-8@euro"); localised names are tried from the most to the least
// specific form. Gives nothing when there is no "[Desktop Entry]" group or it
// holds no Name.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& locale);

// Reads the entry at `path`; nothing when it cannot be read, is too large to
// be a desktop entry, or does not parse. Uses the system's message locale.
std::optional<DesktopEntry> readDesktopEntry(const QString& path);

// The extension of the last component of `path` ("" for none or a leading
// dot only), trailing slashes ignored, letter case kept.
QString pathExtension(const QString& path);

// True when `path` names an application in `places`: it ends with the
// application extension and, where the places require it, lies inside one of
// the applications folders. The file need not exist. Work off the main thread
// hands in the places it was given, since the installed ones may be gone.
bool isApplicationPath(const QString& path, const Places& places);
// The same in the installed places.
bool isApplicationPath(const QString& path);

} // namespace platform
