/*
 * Takes rows that a sender made, tests their entries and adds the usable ones to the stored rows.
 * pickAndAddRows lets the user choose rows and a destination, then hands the choice to addRows
 * along with what the picker found out about each entry, so the same entry is not tested twice.
 * Both the picker's examination and addRows rely on receivedEntry, which treats separators, web
 * links, groups and paths each in their own way and moves paths from the sender's home into this
 * one. Entries that fail are named in the report shown at the end.
 */
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "model/TileKinds.h"
#include "platform/DialogService.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/Places.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileNames.h"
#include "tiles/Websites.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>
#include <QUrl>
#include <algorithm>

namespace {

// Covers 0x00 to 0x1f and 0x7f: tabs and line breaks count, a space (0x20) does not.
bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A web address as the website rows take it: one line, http or https, a host.
bool isUsableWebLink(const QString& entry) {
    if (!tiles::isWebLinkEntry(entry) || hasControlCharacter(entry))
        return false;
    // Strict parsing refuses characters an address may not hold, where the default mode would try
    // to correct them.
    const QUrl url(entry, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

// The added slash keeps "/development" from counting as under "/dev". The root must come without a
// slash at its end.
bool isUnder(const QString& path, const QString& root) {
    return path == root || path.startsWith(root + u'/');
}

// A path this user may be given: absolute and plain (no "." or ".."
// segments, no control characters), outside the kernel's own folders, and
// naming a readable file or folder (no pipe, socket or device).
bool isPlainAbsolutePath(const QString& path);

bool withinReach(const QString& path) {
    if (!isPlainAbsolutePath(path))
        return false;
    const auto outside = [](const QString& p) {
        return isUnder(p, QStringLiteral("/proc")) || isUnder(p, QStringLiteral("/sys")) ||
               isUnder(p, QStringLiteral("/dev"));
    };
    // Cleaning joins doubled slashes, so "//proc/x" is compared as "/proc/x".
    const QString clean = QDir::cleanPath(path);
    if (outside(clean))
        return false;
    // A path whose status cannot be read, such as one that does not exist, is out of reach.
    const auto status = platform::files::status(clean);
    if (!status || !(status->isRegular || status->isDirectory))
        return false;
    const QFileInfo info(clean);
    // Links are followed and the target is tested again, so a link in an ordinary folder that
    // leads into /dev is refused too. The target is empty when a link leads nowhere.
    const QString target = info.canonicalFilePath();
    return info.isReadable() && !target.isEmpty() && !outside(target);
}

// The sender's home folder, when it names one: "" and "/" name none.
std::optional<QString> senderHome(const std::optional<QString>& fromHome) {
    if (!fromHome || fromHome->isEmpty() || hasControlCharacter(*fromHome))
        return std::nullopt;
    // Cleaning also drops a slash at the end, which receivedPath counts on when it adds its own. A
    // home of "/" would make every path look like one under the sender's home, and a relative one
    // could match nothing.
    const QString clean = QDir::cleanPath(*fromHome);
    if (clean == QLatin1String("/") || !clean.startsWith(u'/'))
        return std::nullopt;
    return clean;
}

// Looks at whole segments: "/a/../b" is refused, while "/a/..b" passes. Empty segments from
// doubled or final slashes pass as well.
bool isPlainAbsolutePath(const QString& path) {
    if (!path.startsWith(u'/') || hasControlCharacter(path))
        return false;
    for (const QStringView segment : QStringView(path).split(u'/'))
        if (segment == u"." || segment == u"..")
            return false;
    return true;
}

// Moves a path from the sender's home to the one here, then tests the result. With homes "/home/a"
// and "/home/b", "/home/a/Docs" becomes "/home/b/Docs". A path outside the sender's home, or that
// home itself, is tested and returned as it was written.
std::optional<QString> receivedPath(const platform::Places& places, const QString& entry,
                                    const std::optional<QString>& fromHome) {
    if (!isPlainAbsolutePath(entry))
        return std::nullopt;
    QString path = entry;
    const QString home = QDir::cleanPath(places.home);
    if (const auto sender = senderHome(fromHome); sender && *sender != home) {
        // Compared as clean paths, so "//Users/a/" and "/Users/a" are one.
        const QString clean = QDir::cleanPath(entry);
        if (clean.startsWith(*sender + u'/'))
            path = home + clean.mid(sender->size());
    }
    // Tested after the move, because the item has to exist at the place it will be opened from.
    if (!withinReach(path))
        return std::nullopt;
    return path;
}

// Goes by the file's name alone and does not open it. The icon of the exact type is tried first,
// then that of its general kind, then the style's plain file icon. A null status means the path is
// treated as a file.
QIcon iconByName(const QString& path, const platform::files::Status* status) {
    static QMimeDatabase mimes;
    if (status && status->isDirectory)
        return QIcon::fromTheme(QStringLiteral("folder"),
                                qApp->style()->standardIcon(QStyle::SP_DirIcon));
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QIcon generic =
        QIcon::fromTheme(type.genericIconName(), qApp->style()->standardIcon(QStyle::SP_FileIcon));
    return QIcon::fromTheme(type.iconName(), generic);
}

// The ending for a count: nothing for 1, "s" for 0 and for 2 or more.
QString plural(qsizetype n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// Returns the entry in the form to be stored, which may differ from the one sent, or nothing when
// it cannot be used here. The kinds with a text form of their own are tested first; whatever is
// left is taken as a path.
std::optional<QString> RowEditingPart::receivedEntry(const platform::Places& places,
                                                     const QString& entry,
                                                     const std::optional<QString>& fromHome) {
    // A separator's text only tells it apart from the others: one that holds
    // control characters is kept as a fresh separator of our own.
    if (tiles::isSeparatorEntry(entry))
        return hasControlCharacter(entry) ? tiles::newSeparatorEntry() : entry;
    if (tiles::isWebLinkEntry(entry))
        return isUsableWebLink(entry) ? std::optional(entry) : std::nullopt;
    if (tiles::isGroupEntry(entry)) {
        // A group's members are what it opens: each is tested like an entry
        // of its own, and the group keeps those that pass.
        auto group = tiles::decodeGroup(entry);
        if (!group)
            return std::nullopt;
        QStringList members;
        // A member that is no web link has to pass as a path, so a separator inside a group is
        // dropped.
        for (const QString& member : group->paths) {
            if (tiles::isWebLinkEntry(member)) {
                if (isUsableWebLink(member))
                    members << member;
            } else if (const auto path = receivedPath(places, member, fromHome)) {
                members << *path;
            }
        }
        // Single members that fail go without mention in the report; the group itself fails only
        // when none is left.
        if (members.isEmpty())
            return std::nullopt;
        group->paths = members;
        // Encoded anew, so the stored group holds the moved paths and only the members that
        // passed.
        return tiles::encodeGroup(*group);
    }
    return receivedPath(places, entry, fromHome);
}

namespace {

QString nameOf(const QString& entry) {
    if (tiles::isWebLinkEntry(entry)) {
        const QString name = tiles::webLinkName(entry);
        // A name with control characters could break the line it is shown on, so the bare host
        // stands in for it.
        return hasControlCharacter(name) ? QUrl(entry).host() : name;
    }
    if (tiles::isGroupEntry(entry)) {
        // A group that cannot be decoded falls through to the short name at the end. One that can
        // reads like "Work — a, b".
        if (const auto group = tiles::decodeGroup(entry)) {
            QStringList members;
            for (const QString& member : group->paths)
                members << (tiles::isWebLinkEntry(member) ? tiles::webLinkName(member)
                                                          : tiles::shortName(member));
            return group->name + QStringLiteral(" — ") + members.join(QStringLiteral(", "));
        }
    }
    return tiles::shortName(entry);
}

// Links and groups are ruled out by their text, before the disk is asked.
bool isFolderPath(const QString& entry) {
    if (tiles::isWebLinkEntry(entry) || tiles::isGroupEntry(entry))
        return false;
    const auto status = platform::files::status(entry);
    return status && status->isDirectory;
}

} // namespace

// For entries already in use here: they count as usable without any test.
RowPicker::Found RowEditingPart::examineOwn(const QString& entry) {
    return {entry, nameOf(entry), true, isFolderPath(entry)};
}

RowPicker::Found RowEditingPart::examineReceived(const platform::Places& places,
                                                 const QString& entry,
                                                 const std::optional<QString>& fromHome) {
    // An item is described where it will be: a folder under the sender's home
    // is looked at in ours, so it shows as the folder it is here.
    const std::optional<QString> received = receivedEntry(places, entry, fromHome);
    // A refused entry is shown by the text that was sent, and is not looked up on disk as a
    // folder.
    const QString shown = received.value_or(entry);
    return {shown, nameOf(shown), received.has_value(), received && isFolderPath(shown)};
}

RowPicker::Label RowEditingPart::pickerLabelOf(const platform::Services& services,
                                               const RowPicker::Found& found) {
    if (tiles::isWebLinkEntry(found.entry))
        return {found.name, platform::Icons::of(services).browserIcon()};
    if (tiles::isGroupEntry(found.entry) && tiles::decodeGroup(found.entry))
        return {found.name,
                QIcon::fromTheme(QStringLiteral("applications-other"),
                                 qApp->style()->standardIcon(QStyle::SP_FileDialogListView))};
    // The examination already told folders from files, so a status made up from its answer saves
    // asking the disk again.
    const platform::files::Status folder{.isDirectory = true};
    return {found.name, iconByName(found.entry, found.isFolder ? &folder : nullptr)};
}

RowPicker::Label RowEditingPart::pickerLabel(const platform::Services& services,
                                             const QString& entry) {
    return pickerLabelOf(services, examineOwn(entry));
}

// Adds the rows' items to the stored row at into, or appends the rows as new ones when into is
// empty or out of range. The examinations are looked up by the entry as it was sent; an entry
// missing there is tested here, so an empty table works too.
RowEditingPart::Report RowEditingPart::addRows(const std::vector<CustomTab>& rows,
                                               const std::optional<QString>& fromHome,
                                               std::optional<int> into,
                                               const QHash<QString, RowPicker::Found>& examined) {
    QStringList leftOut;
    int itemCount = 0;
    // Besides giving the entry to store, this notes the name of a failed one in leftOut, so
    // callers just skip an empty result.
    const auto usable = [&](const QString& entry) -> std::optional<QString> {
        if (const auto found = examined.constFind(entry); found != examined.cend()) {
            if (found->usable)
                return found->entry;
            leftOut << found->name;
            return std::nullopt;
        }
        if (auto p = receivedEntry(platform::Places::of(m_services), entry, fromHome))
            return p;
        leftOut << pickerLabel(m_services, entry).name;
        return std::nullopt;
    };

    // Has to come before the rows are changed, as the report offers to undo this step.
    m_rows.rememberRowEdit(rows.size() == 1 ? QStringLiteral("Add Row")
                                            : QStringLiteral("Add Rows"));
    auto& tabs = m_rows.rowsToChange();
    const bool intoRow = into && *into >= 0 && *into < static_cast<int>(tabs.size());
    if (intoRow) {
        CustomTab& target = tabs[size_t(*into)];
        for (const CustomTab& row : rows) {
            for (const QString& entry : row.paths) {
                // Separators divide up the row they came with, so they are not carried into an
                // existing one.
                if (tiles::isSeparatorEntry(entry))
                    continue;
                const auto p = usable(entry);
                // An item the row already holds is skipped without being reported. The list grows
                // as items are added, so repeats among the incoming rows are caught as well.
                if (!p || target.paths.contains(*p))
                    continue;
                // An item can be usable and still not fit: a row for folders takes plain folders
                // only, a row for websites only web links. Such items join the list of those left
                // out.
                if (target.foldersOnly.value_or(false) && !tiles::isPlainFolder(*p)) {
                    leftOut << pickerLabel(m_services, *p).name;
                } else if (target.websitesOnly.value_or(false) && !tiles::isWebLinkEntry(*p)) {
                    leftOut << pickerLabel(m_services, *p).name;
                } else {
                    target.paths << *p;
                    ++itemCount;
                }
            }
        }
    } else {
        for (const CustomTab& row : rows) {
            CustomTab copy = row;
            // Filled again from the entries that pass, separators included. A row that loses all
            // its items is still added, with its name.
            copy.paths.clear();
            for (const QString& entry : row.paths)
                if (const auto p = usable(entry))
                    copy.paths << *p;
            // A new row stands alone, shown and full size; names that the
            // sender gave sites are dropped so no tile can pose as another site.
            copy.pairID.reset();
            copy.hidden.reset();
            copy.shrunk.reset();
            copy.linkNames.reset();
            // Separators are not counted as items: a file, a separator and a link make 2.
            itemCount += static_cast<int>(
                std::count_if(copy.paths.begin(), copy.paths.end(),
                              [](const QString& p) { return !tiles::isSeparatorEntry(p); }));
            tabs.push_back(std::move(copy));
        }
    }
    m_rows.storeRows();
    m_needs.rebuildEdited();

    const QString undoHint =
        QStringLiteral(". Changed your mind? Press ⌘Z in ") + m_needs.appName() + u'.';
    // One row with three items reads "Added 1 row with 3 items". The hint is joined on after the
    // numbers are filled in, so a "%1" in the application's name would not be replaced by one of
    // them.
    const QString sentence =
        intoRow ? QStringLiteral("Added %1 item%2").arg(itemCount).arg(plural(itemCount)) + undoHint
                : QStringLiteral("Added %1 row%2 with %3 item%4")
                          .arg(rows.size())
                          .arg(plural(qsizetype(rows.size())))
                          .arg(itemCount)
                          .arg(plural(itemCount)) +
                      undoHint;
    // The undo key as it is pressed here.
    QString text = shownKeys(L(sentence));
    if (!leftOut.isEmpty()) {
        // At most eight names are listed: with 11 left out, the text shows 8 and then "and 3
        // more".
        QString names = QStringList(leftOut.mid(0, 8)).join(QStringLiteral(", "));
        if (leftOut.size() > 8)
            names += u' ' + L(QStringLiteral("and %1 more").arg(leftOut.size() - 8));
        const QString leftOutSentence =
            QStringLiteral("\n\nLeft out because they aren’t on this computer (or don’t fit "
                           "that row): ") +
            names + u'.';
        text += L(leftOutSentence);
    }
    return {L(QStringLiteral("Rows added")), text};
}

void RowEditingPart::pickAndAddRows(const std::vector<CustomTab>& rows,
                                    const std::optional<QString>& fromHome, const QString& title,
                                    const QString& message) {
    // The new rows come first, so stored row n stands at n + 1 in this list.
    QStringList destinations{L(QStringLiteral("As New Rows"))};
    for (const CustomTab& tab : m_rows.storedRows()) {
        const QString title = QStringLiteral("Into “") + tab.name + QStringLiteral("”");
        destinations << L(title);
    }
    // The picker examines on threads of its own: they read a copy of the places.
    const auto examine = [places = platform::Places::of(m_services),
                          fromHome](const QString& entry) {
        // Uses nothing but its own copies, because it runs outside the main thread; the label
        // function below reads the services through this object instead.
        return examineReceived(places, entry, fromHome);
    };
    const auto label = [this](const RowPicker::Found& found) {
        return pickerLabelOf(m_services, found);
    };
    const auto picked =
        RowPicker::run(title, message, rows, examine, label, destinations, QStringLiteral("Add"));
    // Cancelling and choosing no rows both leave the stored rows untouched.
    if (!picked || picked->rows.empty()) {
        m_panel.showPanel();
        return;
    }
    // Undoes the shift of the destination list: choice 3 means stored row 2, and choice 0 means
    // new rows.
    const std::optional<int> into =
        picked->destination > 0 ? std::optional(picked->destination - 1) : std::nullopt;
    // Handing over the examinations makes the result agree with what the picker showed.
    const Report report = addRows(picked->rows, fromHome, into, picked->examined);
    platform::DialogService::of(m_services)
        .runJugglerAlert(report.title, report.text, {QStringLiteral("OK")});
    m_panel.showPanel();
}
