// From a window's title to the file it shows: the names the title may
// stand for, and the newest file of that name the application opens.
#include "platform/DesktopEntries.h"
#include "recent/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qsizetype maxTitle = 4096; // longer titles name no file

// Cuts only spaces and tabs, so a line break at either end survives and titleCandidates can still
// refuse the text for it. Text made of blanks alone comes back empty.
QString trimmedBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Gives the names in the order they should be tried: the whole title, then for each separator the
// title without its last part, then its first part alone. With the application "Editor", "a.txt -
// Draft - Editor" gives itself, "a.txt - Draft" and "a.txt".
QStringList RecentFiles::titleCandidates(const QString& title, const QString& appName) {
    QStringList out;
    if (title.size() > maxTitle)
        return out;
    const auto consider = [&](const QString& text) {
        const QString t = trimmedBlanks(text);
        // Line breaks and other controls never stand in a file name shown as a title.
        for (const QChar c : t)
            if (c.category() == QChar::Other_Control)
                return;
        // Single characters, the application's own name and repeats are dropped, so the list may
        // end up empty.
        if (t.size() > 1 && t.compare(appName, Qt::CaseInsensitive) != 0 && !out.contains(t))
            out << t;
    };
    QString t = title;
    // A short lead-in of at most 12 characters is cut for good: in "Editing: plan.txt" the colon
    // stands at 7, and the text from 9 on, "plan.txt", is what goes further.
    const qsizetype colon = t.indexOf(QLatin1String(": "));
    if (colon >= 0 && colon <= 12)
        t = t.mid(colon + 2);
    consider(t);
    for (const QString& separator : {QStringLiteral(" — "), QStringLiteral(" – "),
                                     QStringLiteral(" - "), QStringLiteral(" | ")}) {
        if (!t.contains(separator))
            continue;
        QStringList parts = t.split(separator);
        const QString first = parts.front();
        parts.removeLast();
        consider(parts.join(separator));
        consider(first);
    }
    return out;
}

// Asks the desktop's own search first and the catalogue second, but a catalogue hit wins, because
// it belongs to a name that stands earlier in the list than the one the desktop found.
std::optional<QString> RecentFiles::fileNamed(const platform::Places& places, const QString& title,
                                              const QString& appName, const QString& appPath,
                                              platform::RecentDocuments& source,
                                              const CatalogLook& catalog) {
    const QSet<QString> extensions = documentExtensions(appPath, source);
    const QString app = QDir::cleanPath(appPath);
    // The extension is tested first; the default application is asked for only when that fails.
    const auto belongs = [&](const QString& path) {
        if (extensions.contains(platform::pathExtension(path).toLower()))
            return true;
        const auto opener = source.defaultApplication(path);
        return opener && QDir::cleanPath(*opener) == app;
    };
    const auto newest = [&](const QStringList& paths) -> std::optional<QString> {
        std::optional<QString> best;
        double bestDate = 0;
        for (const QString& path : paths) {
            if (!isWanted(places, path, source) || !QFileInfo::exists(path) || !belongs(path))
                continue;
            // A file without a date still counts, but loses to a dated one. Of equal dates the
            // first path stays.
            const double date = lastDate(path, source).value_or(-1e18);
            if (!best || date > bestDate) {
                best = path;
                bestDate = date;
            }
        }
        return best;
    };
    // The words looked for: the base name of each name the title may stand
    // for, without the characters no search takes.
    QStringList names;
    for (const QString& candidate : titleCandidates(title, appName)) {
        const QString ext = platform::pathExtension(candidate);
        // An extension with a space in it is taken as part of the name, and nothing is cut.
        // Otherwise the extension goes together with its dot, hence the one more.
        const QString base =
            ext.isEmpty() || ext.contains(u' ') ? candidate : candidate.chopped(ext.size() + 1);
        QString word = base;
        word.remove(u'\\');
        word.remove(u'"');
        if (!word.isEmpty())
            names << word;
    }
    // The desktop's names, in order, until one gives a file; the names
    // before it are looked for on the drives.
    std::optional<QString> located;
    size_t walked = 0;
    // Ends as the index of the name that gave a file, or as the number of names when none did. At
    // 0 the first name hit and the catalogue is not asked.
    for (; walked < size_t(names.size()); ++walked) {
        const QString& word = names[qsizetype(walked)];
        if (const auto paths = source.filesNamed(word)) {
            QStringList named;
            // The second test lets "archive" match "archive.tar.gz", whose complete base name is
            // "archive.tar".
            for (const QString& path : *paths)
                if (QFileInfo(path).completeBaseName().compare(word, Qt::CaseInsensitive) == 0 ||
                    QFileInfo(path).fileName().startsWith(word + u'.', Qt::CaseInsensitive))
                    named << path;
            if ((located = newest(named)))
                break;
        }
    }
    if (catalog && walked > 0) {
        QStringList words;
        for (size_t i = 0; i < walked; ++i)
            words << names[qsizetype(i)].toLower();
        const std::vector<QStringList> found = catalog(words);
        // The answer is read by position, found[i] belonging to words[i]; a shorter answer just
        // ends the loop.
        for (size_t i = 0; i < walked && i < found.size(); ++i) {
            QStringList kept;
            for (const QString& path : found[i]) {
                QString stem = QFileInfo(path).fileName();
                const QString ext = platform::pathExtension(stem);
                if (!ext.isEmpty())
                    stem.chop(ext.size() + 1);
                if (stem.compare(names[qsizetype(i)], Qt::CaseInsensitive) == 0)
                    kept << path;
            }
            if (const auto hit = newest(kept))
                return hit;
        }
    }
    return located;
}
