/*
 * Keeps the program's start at login as a desktop entry in the user's autostart folder, and reads
 * back whether the session would honour it. The setup given at construction is the only state
 * held; each question is answered from the files as they are at that moment. The user's own entry
 * outranks the system-wide ones: status() judges whichever is in force, registerItem() writes the
 * user's, and unregisterItem() deletes it, then puts a hidden one in its place if a system-wide
 * entry would otherwise take over.
 */
#include "platform/linux/AutostartLoginItem.h"

#include "platform/FileFacts.h"
#include "platform/MainThreadCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace platform::xdg {

namespace {

// An autostart entry is a few lines; anything far larger is not one.
constexpr qint64 entrySizeLimit = 1 << 20;

// A relative or empty value gives the fallback, so an unset variable and a malformed one are
// treated alike.
QString absoluteOr(const QString& value, const QString& fallback) {
    return value.startsWith(u'/') ? QDir::cleanPath(value) : fallback;
}

// Nothing comes back for a missing path, a folder, an oversized file or one that cannot be opened.
// The file type is tested before opening, since opening a pipe could block.
std::optional<QByteArray> readEntry(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > entrySizeLimit ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Bounded again, because the file may have grown since its size was taken.
    return file.read(entrySizeLimit);
}

} // namespace

AutostartLoginItem::AutostartLoginItem(Setup setup) : m_setup(std::move(setup)) {}

AutostartLoginItem::Setup AutostartLoginItem::fromEnvironment(const QString& entryName,
                                                              const QString& executable,
                                                              const QString& name) {
    const auto env = QProcessEnvironment::systemEnvironment();
    const QString home = env.value(QStringLiteral("HOME"));
    Setup setup{.configHome = absoluteOr(env.value(QStringLiteral("XDG_CONFIG_HOME")),
                                         home + QStringLiteral("/.config")),
                .configDirs = {},
                .entryName = entryName,
                .executable = executable,
                .name = name};
    // Relative folders are dropped and the order is kept, as it decides which system entry wins:
    // "/a:b:/c/" gives /a and /c.
    for (const QString& dir :
         env.value(QStringLiteral("XDG_CONFIG_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            setup.configDirs << QDir::cleanPath(dir);
    if (setup.configDirs.isEmpty())
        setup.configDirs << QStringLiteral("/etc/xdg");
    return setup;
}

QString AutostartLoginItem::entryPath() const {
    return m_setup.configHome + QStringLiteral("/autostart/") + m_setup.entryName;
}

std::optional<QString> AutostartLoginItem::execValue(const QString& program) {
    if (!program.startsWith(u'/'))
        return std::nullopt;
    QString quoted;
    // Each character is judged alone, after its prefix is added. "/opt/a$b" becomes "/opt/a\\$b"
    // with two backslashes, one backslash in the path becomes four, and "/opt/50%" ends in "50%%".
    for (const QChar ch : program) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch.category() == QChar::Other_Control)
            return std::nullopt;
        // Inside double quotes these four take a backslash; the value's own
        // escaping then doubles every backslash.
        if (ch == u'\\')
            quoted += QStringLiteral("\\\\\\");
        else if (ch == u'"' || ch == u'`' || ch == u'$')
            quoted += QStringLiteral("\\\\");
        if (ch == u'%')
            quoted += u'%'; // a field code's escape
        quoted += ch;
    }
    return u'"' + quoted + u'"';
}

// Reads the text line by line, remembering whether the current group is the desktop entry's. Text
// without that group, such as an empty file, never counts as starting the program.
bool AutostartLoginItem::startsAtLogin(const QByteArray& text) {
    bool inGroup = false;
    bool sawGroup = false;
    bool hidden = false;
    bool switchedOff = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Any other header closes the group, so a Hidden key under an action's group has no
            // say.
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // When a key is repeated the last line wins. The comparison is exact: "Hidden=True" does
        // not hide the entry.
        if (key == "Hidden")
            hidden = value == "true";
        else if (key == "X-GNOME-Autostart-enabled")
            switchedOff = value == "false";
    }
    return sawGroup && !hidden && !switchedOff;
}

std::optional<QString> AutostartLoginItem::systemEntry() const {
    for (const QString& dir : m_setup.configDirs) {
        const QString path = dir + QStringLiteral("/autostart/") + m_setup.entryName;
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> AutostartLoginItem::effectiveEntry() const {
    const QFileInfo own(entryPath());
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too: a
    // broken link of the user's is still taken as the entry in force.
    if (own.exists() || own.isSymLink())
        return own.filePath();
    return systemEntry();
}

LoginItem::Status AutostartLoginItem::status() {
    mainthread::waits("AutostartLoginItem::status");
    const auto path = effectiveEntry();
    if (!path)
        return Status::other;
    const auto text = readEntry(*path);
    // An entry in force that cannot be read reports other; the search does not move on to a
    // system-wide one.
    return text && startsAtLogin(*text) ? Status::enabled : Status::other;
}

bool AutostartLoginItem::writeEntry(const QByteArray& text) {
    if (!QDir().mkpath(m_setup.configHome + QStringLiteral("/autostart")))
        return false;
    if (QFileInfo(entryPath()).isDir())
        return false;
    // Whole or not at all: the session never reads half an entry, and a full
    // disk is a failure, not an empty entry taken for a registration.
    return files::saveWhole(entryPath(), text, false);
}

QString AutostartLoginItem::shownName() const {
    QString name = m_setup.name.isEmpty() ? QCoreApplication::applicationName() : m_setup.name;
    // A line break in the name would end the Name line and let the rest be read as further keys,
    // so control characters become spaces.
    for (QChar& ch : name)
        if (ch.unicode() < 0x20)
            ch = u' ';
    return name;
}

bool AutostartLoginItem::registerItem() {
    mainthread::waits("AutostartLoginItem::registerItem");
    // Worked out before anything is written, so a path that cannot be quoted leaves an existing
    // entry untouched.
    const auto exec = execValue(m_setup.executable);
    if (!exec)
        return false;
    QString name = shownName();
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                         QStringLiteral("\nExec=") + *exec +
                         QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    return writeEntry(text.toUtf8());
}

bool AutostartLoginItem::unregisterItem() {
    mainthread::waits("AutostartLoginItem::unregisterItem");
    const QFileInfo own(entryPath());
    if (own.isDir())
        return false;
    // No entry at all is not a failure; only a removal that was tried and did not succeed is.
    if ((own.exists() || own.isSymLink()) && !QFile::remove(own.filePath()))
        return false;
    if (!systemEntry())
        return true;
    // A system-wide entry of the same name starts the program unless the
    // user's own entry hides it.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + shownName() +
                         QStringLiteral("\nHidden=true\n");
    return writeEntry(text.toUtf8());
}

} // namespace platform::xdg
