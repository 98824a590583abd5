// Adding items to a row: the open panel for the add tile, and the website
// dialog that asks for one web address at a time.
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "tiles/Websites.h"

#include <QDir>
#include <QSet>
#include <QUrl>

namespace {

// The host part of an address as it was typed (the URL parser lower-cases it).
QStringView typedHost(QStringView address) {
    // The address must carry a scheme, which webLinkEntry sees to: the 3 skips "://". The result
    // is a view into the caller's text and must not outlive it.
    const auto scheme = address.indexOf(QLatin1String("://"));
    QStringView authority = address.mid(scheme + 3);
    for (qsizetype i = 0; i < authority.size(); ++i)
        if (authority[i] == u'/' || authority[i] == u'?' || authority[i] == u'#') {
            authority.truncate(i);
            break;
        }
    if (const auto at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (const auto colon = authority.indexOf(u':'); colon >= 0)
        authority.truncate(colon);
    return authority;
}

// Blanks and control characters of any kind: a web address has none, and
// line breaks or controls pasted into the field must never reach a row.
bool hasBlankOrControl(const QString& text) {
    // The format category is needed besides isSpace, which does not catch zero-width characters
    // such as U+200B.
    for (const QChar ch : text)
        if (ch.isSpace() || ch.category() == QChar::Other_Control ||
            ch.category() == QChar::Other_Format)
            return true;
    return false;
}

// Typed text quoted in a note: long pastes are cut so the dialog stays readable.
QString quoted(const QString& typed) {
    constexpr qsizetype limit = 200;
    return typed.size() <= limit ? typed : typed.left(limit) + QStringLiteral("…");
}

} // namespace

std::optional<QString> RowEditingPart::webLinkEntry(const QString& typed) {
    const bool ownScheme = typed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           typed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QString text = ownScheme ? typed : QStringLiteral("https://") + typed;
    if (hasBlankOrControl(text))
        return std::nullopt;
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host();
    if (host.isEmpty())
        return std::nullopt;
    // A host without a dot is mostly a stray word, so "localhost" is the one exception. It is
    // compared as typed, which means "LOCALHOST" is refused although the parser would lower-case
    // it.
    if (!host.contains(u'.') && typedHost(text) != QLatin1String("localhost"))
        return std::nullopt;
    return text;
}

// A row for websites goes to the address dialog, other rows to the file chooser. The reference is
// taken before the chooser opens, since an index alone may name another row by the time it closes.
void RowEditingPart::addItems(int custom) {
    const std::optional<StoredRowRef> ref = storedRowRef(custom);
    if (!ref)
        return;
    // This refers into the stored rows, so it is read only while the choice is being set up and
    // not after the chooser has run.
    const CustomTab& tab = m_rows.storedRows()[size_t(custom)];
    if (tab.websitesOnly.value_or(false)) {
        addWebsite(custom, false);
        return;
    }
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const bool folders = tab.foldersOnly.value_or(false);
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Add");
    choice.message = (folders ? QStringLiteral("Choose folders to add to “")
                              : QStringLiteral("Choose apps, files or folders to add to “")) +
                     tab.name + QStringLiteral("”.");
    choice.files = !folders;
    choice.folders = true;
    choice.multiple = true;
    choice.startFolder =
        folders ? QDir::homePath() : platform::Places::of(m_services).applicationsFolder;
    const std::optional<QStringList> chosen = platform::FileChooser::of(m_services).choose(choice);
    // The panel's event loop ran meanwhile: the row is found again, and
    // nothing is added when it has gone.
    const std::optional<int> row = chosen ? resolve(*ref) : std::nullopt;
    // Empty both when the choice was cancelled and when the row has gone; the panel comes back in
    // either case.
    if (row) {
        QStringList& paths = m_rows.rowsToChange()[size_t(*row)].paths;
        // Holds the row's paths and grows with each one added, so a path chosen twice is added
        // once.
        QSet<QString> present(paths.begin(), paths.end());
        for (const QString& path : *chosen) {
            if (path.isEmpty() || present.contains(path))
                continue;
            present.insert(path);
            paths.append(path);
        }
        m_rows.storeRows();
    }
    m_panel.showPanel();
}

// Each round of the dialog takes one address and either ends the loop or goes round again, with a
// note that says what happened. With isNewRow set, the row was just made for this dialog, and
// Cancel can take it away again.
void RowEditingPart::addWebsite(int custom, bool isNewRow) {
    std::optional<StoredRowRef> ref = storedRowRef(custom);
    if (!ref)
        return;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    QString note;
    QStringList buttons{QStringLiteral("Add"), QStringLiteral("Add Another"),
                        QStringLiteral("From Favorites…")};
    buttons << (isNewRow ? QStringLiteral("None") : QStringLiteral("Cancel"));
    if (isNewRow)
        buttons << QStringLiteral("Cancel");
    // The numbers follow the order of the button list. Counted from add, a new row has None at 3
    // and Cancel at 4, while an existing row has Cancel at 3. The button at 3 needs no name: it
    // changes nothing and leaves the loop below.
    constexpr int add = platform::DialogService::firstButton;
    constexpr int addAnother = add + 1, fromFavorites = add + 2, cancelNew = add + 4;
    const QString defaultNote = QStringLiteral("Type or paste its address, for example ") +
                                exampleHost +
                                QStringLiteral(", or choose From Favorites… to add the websites "
                                               "in your browser's favorites folders.");
    for (;;) {
        platform::AlertSpec alert{QStringLiteral("Add a website to “") + ref->name +
                                      QStringLiteral("”"),
                                  note.isEmpty() ? defaultNote : note, buttons, exampleHost};
        QString typed;
        const int answer =
            platform::DialogService::of(m_services).runWithCursor(alert, typed, QSizeF(300, 24));
        // The dialog's event loop ran: the row is found again each time.
        const std::optional<int> row = resolve(*ref);
        if (!row)
            break;
        // The row may have moved while the dialog was up; the next round starts from where it is
        // now.
        ref->index = *row;
        if (isNewRow && answer == cancelNew) {
            auto& tabs = m_rows.rowsToChange();
            // A row that got an address through Add Another in an earlier round is kept, even on
            // Cancel.
            if (tabs[size_t(*row)].paths.isEmpty()) {
                tabs.erase(tabs.begin() + *row);
                // Taking out a row above the running row moves that one up: with row 1 removed,
                // position 3 becomes 2.
                if (*row < m_needs.runningRowPosition())
                    m_needs.setRunningRowPosition(m_needs.runningRowPosition() - 1);
                m_rows.storeRows();
            }
            break;
        }
        if (answer == fromFavorites) {
            // When this reports false the dialog opens again with the note it had.
            if (addFromFavorites(*row))
                break;
            continue;
        }
        if (answer != add && answer != addAnother)
            break;
        const QString text = typed.trimmed();
        // Pressing Add on an empty field closes the dialog without an error.
        if (text.isEmpty())
            break;
        const std::optional<QString> entry = webLinkEntry(text);
        if (!entry) {
            note = QStringLiteral("“") + quoted(text) +
                   QStringLiteral("” doesn’t look like a web address. Try something like ") +
                   exampleHost + QStringLiteral(".");
            continue;
        }
        // Called before the list is touched, once for each address added.
        m_rows.rememberRowEdit(QStringLiteral("Add Website"));
        QStringList& paths = m_rows.rowsToChange()[size_t(*row)].paths;
        // An address already in the row moves to its end instead of standing there twice: adding a
        // to a, b gives b, a.
        paths.removeAll(*entry);
        paths.append(*entry);
        m_rows.storeRows();
        if (answer == add)
            break;
        note = QStringLiteral("Added ") + tiles::webLinkName(*entry) +
               QStringLiteral(". Type the next address.");
    }
    // Each way out of the loop ends here, so the panel put away above is shown again even when the
    // row has gone.
    m_panel.showPanel();
}
