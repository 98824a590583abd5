/*
 * Edits the icon line of a folder's desktop-entry file as text and wraps those edits in file reads
 * and writes. The text functions split the bytes into lines, work on the first [Desktop Entry]
 * group and join the lines again; they touch no file and return nothing when they refuse. setIcon
 * and removeIcon read the file, pass its bytes through withIcon or withoutIcon and write the
 * result. After a write they read the file again before they report success. No state is kept
 * between calls.
 */
#include "platform/linux/DirectoryFile.h"

#include "platform/FileFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

namespace platform::xdg::directoryFile {

namespace {

const QByteArray group = QByteArrayLiteral("[Desktop Entry]");

bool readable(QByteArrayView text) {
    if (text.size() > maxSize || text.contains('\0'))
        return false;
    // Stateless: a sequence broken off at the end is an error, not a wait for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(text));
    // The decoder does its work when its result is converted to a string, so the error flag has a
    // meaning only after that conversion.
    return !utf8.hasError();
}

// Whether a line sets the plain "Icon" key ("Icon=…", "Icon = …"), not a
// translated one ("Icon[de]=…").
bool isIconLine(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith("Icon"))
        return false;
    // "Icon = x" leaves "= x" and matches; "IconSize=1" leaves "Size=1" and does not.
    const QByteArray rest = trimmed.mid(4).trimmed();
    return rest.startsWith('=');
}

struct Lines {
    QList<QByteArray> lines;
    bool endsWithBreak = false;
};

Lines split(QByteArrayView text) {
    Lines out;
    if (text.isEmpty())
        return out;
    out.endsWithBreak = text.endsWith('\n');
    out.lines = QByteArray(text.data(), text.size()).split('\n');
    // Splitting "a\n" gives "a" and an empty piece after the break; that piece is no line.
    if (out.endsWithBreak)
        out.lines.removeLast();
    return out;
}

// Ends the last line with a break whether or not the text had one; no lines give an empty text.
QByteArray join(const Lines& l) {
    QByteArray out = l.lines.join('\n');
    if (!l.lines.isEmpty())
        out += '\n';
    return out;
}

// The range of the group's lines after its header: [first, end).
std::optional<std::pair<qsizetype, qsizetype>> groupLines(const QList<QByteArray>& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != group)
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].trimmed().startsWith('['))
            ++end;
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

std::optional<QByteArray> readFile(const QString& path, bool* exists) {
    const QFileInfo info(path);
    *exists = info.exists() || info.isSymLink();
    // A missing file counts as empty text, so that setIcon can create it. A link that leads
    // nowhere counts as existing and is refused below.
    if (!*exists)
        return QByteArray();
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past maxSize is enough for readable() to see that the file is too large.
    QByteArray text = file.read(maxSize + 1);
    if (!readable(text))
        return std::nullopt;
    return text;
}

// The user's own file: on a full disk it stays as it was, never emptied.
bool writeFile(const QString& path, const QByteArray& text) {
    return files::saveWhole(path, text, false);
}

} // namespace

std::optional<QByteArray> withIcon(QByteArrayView text, const QString& icon) {
    if (!readable(text) || icon.isEmpty() || icon.contains(u'\n') || icon.contains(u'\r'))
        return std::nullopt;
    Lines l = split(text);
    const QByteArray line = "Icon=" + icon.toUtf8();
    if (const auto range = groupLines(l.lines)) {
        for (qsizetype i = range->first; i < range->second; ++i)
            if (isIconLine(l.lines[i])) {
                l.lines[i] = line;
                return join(l);
            }
        // Directly below the header, the new line is sure to be inside the group.
        l.lines.insert(range->first, line);
        return join(l);
    }
    if (!l.lines.isEmpty() && !l.lines.constLast().trimmed().isEmpty())
        l.lines.append(QByteArray());
    l.lines.append(group);
    l.lines.append(line);
    return join(l);
}

std::optional<QByteArray> withoutIcon(QByteArrayView text) {
    if (!readable(text))
        return std::nullopt;
    Lines l = split(text);
    const auto range = groupLines(l.lines);
    if (!range)
        return std::nullopt;
    bool removed = false;
    // Backwards, so that removing a line does not shift those still to be checked; duplicate icon
    // lines go too.
    for (qsizetype i = range->second - 1; i >= range->first; --i)
        if (isIconLine(l.lines[i])) {
            l.lines.removeAt(i);
            removed = true;
        }
    if (!removed)
        return std::nullopt;
    // A line other than a blank or the group's header, even a comment, keeps the file alive.
    for (const QByteArray& line : l.lines) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && trimmed != group)
            return join(l);
    }
    return QByteArray();
}

std::optional<QString> iconIn(QByteArrayView text) {
    if (!readable(text))
        return std::nullopt;
    const Lines l = split(text);
    const auto range = groupLines(l.lines);
    if (!range)
        return std::nullopt;
    for (qsizetype i = range->first; i < range->second; ++i)
        if (isIconLine(l.lines[i])) {
            const QByteArray& line = l.lines[i];
            // Cut at the first '=', so "Icon=a=b" gives "a=b". The first icon line decides: if its
            // value is empty, later ones are not tried.
            const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
            if (value.isEmpty())
                return std::nullopt;
            return value;
        }
    return std::nullopt;
}

bool setIcon(const QString& path, const QString& icon) {
    bool exists = false;
    const std::optional<QByteArray> text = readFile(path, &exists);
    if (!text)
        return false;
    const std::optional<QByteArray> changed = withIcon(*text, icon);
    if (!changed || !writeFile(path, *changed))
        return false;
    return iconInFile(path) == icon;
}

bool removeIcon(const QString& path) {
    bool exists = false;
    const std::optional<QByteArray> text = readFile(path, &exists);
    if (!exists)
        return true;
    if (!text)
        return false;
    const std::optional<QByteArray> changed = withoutIcon(*text);
    // The text was readable, so no result here means that it has no icon line and the wish is
    // already met.
    if (!changed)
        return !iconIn(QByteArrayView(*text));
    // Tested before the write: an empty result asks for the file to be removed, not for an empty
    // file.
    if (changed->isEmpty())
        return QFile::remove(path);
    return writeFile(path, *changed) && !iconInFile(path);
}

std::optional<QString> iconInFile(const QString& path) {
    bool exists = false;
    const std::optional<QByteArray> text = readFile(path, &exists);
    if (!text)
        return std::nullopt;
    return iconIn(QByteArrayView(*text));
}

} // namespace platform::xdg::directoryFile
