#include "platform/DesktopEntries.h"

#include "platform/FileFacts.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QStringDecoder>

namespace platform {

namespace {

// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr qint64 maxEntryBytes = 512 * 1024;

QString unescape(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

// A value of several strings, each ended by ";".
QStringList listValue(const QString& value) {
    QStringList out;
    for (const QString& item : value.split(u';', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

bool isTrue(const QString& value) {
    return value.trimmed() == QLatin1String("true");
}

// "lang_COUNTRY.ENCODING@MODIFIER" gives, best first: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang.
QStringList localeKeys(const QString& locale) {
    QString rest = locale;
    QString modifier;
    if (const auto at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const auto dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    if (const auto us = rest.indexOf(u'_'); us >= 0) {
        lang = rest.left(us);
        country = rest.mid(us + 1);
    }
    QStringList keys;
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        return keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        keys << lang + u'_' + country;
    if (!modifier.isEmpty())
        keys << lang + u'@' + modifier;
    keys << lang;
    return keys;
}

QString messageLocale() {
    const auto env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = env.value(QString::fromLatin1(name));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& locale) {
    // Invalid bytes are replaced rather than rejected, as desktops do.
    const QString text = QString::fromUtf8(bytes);
    bool inGroup = false;
    bool seenGroup = false;
    QHash<QString, QString> keys;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (inGroup)
                break; // only the main group matters
            inGroup = line == QLatin1String("[Desktop Entry]");
            if (!inGroup && !seenGroup)
                return std::nullopt; // the main group must come first
            seenGroup = true;
            continue;
        }
        if (!inGroup)
            continue;
        const auto eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (!keys.contains(key)) // the first of repeated keys wins
            keys.insert(key, unescape(line.mid(eq + 1).trimmed()));
    }
    if (!inGroup && !seenGroup)
        return std::nullopt;

    DesktopEntry entry;
    for (const QString& suffix : localeKeys(locale)) {
        const QString value = keys.value(QStringLiteral("Name[") + suffix + u']');
        if (!value.isEmpty()) {
            entry.name = value;
            break;
        }
    }
    if (entry.name.isEmpty())
        entry.name = keys.value(QStringLiteral("Name"));
    if (entry.name.isEmpty())
        return std::nullopt;
    // The localised value of a key, else its plain one.
    const auto localised = [&](const QString& key) {
        for (const QString& suffix : localeKeys(locale)) {
            const QString value = keys.value(key + u'[' + suffix + u']');
            if (!value.isEmpty())
                return value;
        }
        return keys.value(key);
    };
    entry.genericName = localised(QStringLiteral("GenericName"));
    for (const QString& word :
         localised(QStringLiteral("Keywords")).split(u';', Qt::SkipEmptyParts))
        if (!word.trimmed().isEmpty())
            entry.keywords << word.trimmed();
    entry.type = keys.value(QStringLiteral("Type"));
    // Nearly every entry is an application: they share one text.
    static const QString application = QStringLiteral("Application");
    if (entry.type == application)
        entry.type = application;
    entry.icon = keys.value(QStringLiteral("Icon"));
    entry.noDisplay = isTrue(keys.value(QStringLiteral("NoDisplay")));
    entry.hidden = isTrue(keys.value(QStringLiteral("Hidden")));
    entry.exec = keys.value(QStringLiteral("Exec"));
    entry.tryExec = keys.value(QStringLiteral("TryExec"));
    entry.path = keys.value(QStringLiteral("Path"));
    entry.terminal = isTrue(keys.value(QStringLiteral("Terminal")));
    entry.startupWMClass = keys.value(QStringLiteral("StartupWMClass"));
    entry.mimeTypes = listValue(keys.value(QStringLiteral("MimeType")));
    entry.onlyShowIn = listValue(keys.value(QStringLiteral("OnlyShowIn")));
    entry.notShowIn = listValue(keys.value(QStringLiteral("NotShowIn")));
    entry.categories = listValue(keys.value(QStringLiteral("Categories")));
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path) {
    // A pipe or device under an entry's name would block or never end.
    const auto file = files::readPlainFile(path, maxEntryBytes);
    if (!file || file->truncated)
        return std::nullopt;
    static const QString locale = messageLocale();
    return parseDesktopEntry(file->bytes, locale);
}

namespace {
// Asked several times of every tile on every show, so it allocates nothing
// for the common case.
QStringView extensionOf(QStringView path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const QStringView trimmed = path.left(end);
    const QStringView last = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    const auto dot = last.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 == last.size())
        return {};
    return last.mid(dot + 1);
}

// The applications folders, cleaned once for each list asked about. Each
// thread keeps its own, and holding the list it was made from keeps that
// list's data alive, so the same data means the same folders.
const QStringList& cleanedFolders(const QStringList& folders) {
    thread_local QStringList madeFrom;
    thread_local QStringList cleaned;
    if (madeFrom.constData() != folders.constData() || madeFrom.size() != folders.size() ||
        cleaned.size() != folders.size()) {
        madeFrom = folders;
        cleaned.clear();
        for (const QString& folder : folders)
            cleaned << files::cleanPath(folder);
    }
    return cleaned;
}
} // namespace

QString pathExtension(const QString& path) {
    return extensionOf(path).toString();
}

bool isApplicationPath(const QString& path) {
    return isApplicationPath(path, Places::current());
}

bool isApplicationPath(const QString& path, const Places& places) {
    const QStringView wanted = QStringView(places.applicationExtension).mid(1); // without its dot
    if (wanted.isEmpty() || extensionOf(path).compare(wanted, Qt::CaseInsensitive) != 0)
        return false;
    if (!places.applicationsInFoldersOnly)
        return true;
    // Clean first so that "folder/../elsewhere" cannot pass as inside.
    const QString clean = files::cleanPath(path);
    for (const QString& root : cleanedFolders(places.applicationFolders)) {
        if (clean.size() > root.size() + 1 && clean.startsWith(root) && clean[root.size()] == u'/')
            return true;
    }
    return false;
}

} // namespace platform
