// The texts the user acted on, newest first, walked with Up and Down.
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"
#include "searchtext/SearchText.h"

#include <QLabel>

namespace {

// Keeps the recent searches in the settings store and steps a position through them. Saving and
// recalling both start from recentSearches, which reads the store afresh, so a recalled position
// is checked against the list as it is now. Text passes the same cleaning and length test on its
// way in and on its way out.
constexpr qsizetype shortestRemembered = 2;
constexpr qsizetype longestRemembered = 200;

// Length is counted in graphemes, so an emoji built from several code units counts as one. Both
// bounds are included: 2 and 200 pass, 1 and 201 do not.
bool rememberable(const QString& text) {
    const qsizetype count = text::graphemeCount(text);
    return count >= shortestRemembered && count <= longestRemembered;
}

} // namespace

QStringList CommandsPart::recentSearches(const platform::Services& services) {
    QStringList out;
    static const platform::Preference<QVariantList> history{recentSearchesKey, {}};
    const auto stored = history.stored(platform::SettingsStore::of(services));
    if (!stored)
        return out;
    // One bad entry costs only itself: strings that fit are kept, cleaned as
    // any text entering the field, anything else is passed over.
    for (const QVariant& value : *stored) {
        // Counts kept entries, so a skipped one takes no place from a later one.
        if (out.size() == historyLength)
            break;
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString entry = searchtext::cleaned(value.toString()).trimmed();
        if (rememberable(entry))
            out.append(entry);
    }
    return out;
}

void CommandsPart::rememberSearch(const QString& text) {
    const QString trimmed = searchtext::cleaned(text).trimmed();
    if (!rememberable(trimmed))
        return;
    QStringList history = recentSearches(m_services);
    const QString lowered = trimmed.toLower();
    // Case is ignored here: remembering "Paris" removes "paris", and the new spelling goes to the
    // front.
    history.removeIf([&](const QString& entry) { return entry.toLower() == lowered; });
    history.prepend(trimmed);
    QVariantList stored;
    // The prepend can make the list one too long; the oldest entry then falls off.
    for (qsizetype i = 0; i < history.size() && i < historyLength; ++i)
        stored.append(history[i]);
    platform::SettingsStore::of(m_services).set(recentSearchesKey, stored);
}

bool CommandsPart::recallSearch(bool older) {
    if (!searchBarShown())
        return false;
    // A search that was not recalled from the history is left as it is.
    if (searching() && !historyIndex)
        return false;
    const QStringList history = recentSearches(m_services);
    if (history.isEmpty())
        return false;
    std::optional<int> next;
    if (older)
        next = historyIndex ? *historyIndex + 1 : 0;
    else if (historyIndex)
        next = *historyIndex - 1;
    // Older stops at the last entry: with 3 entries, index 2 steps to 3 and is brought back to 2.
    // This also catches a list that has since become shorter.
    if (next && *next > int(history.size()) - 1)
        next = int(history.size()) - 1;

    recallingSearch = true;
    searchAllSelected = false;
    // Going newer from index 0 gives -1, which clears the field and leaves the history.
    if (!next || *next < 0) {
        historyIndex.reset();
        setSearchText(QString());
        searchBarKept = true;
    } else {
        historyIndex = *next;
        setSearchText(history[*next]);
    }
    searchCaret.reset();
    applySearch(false);
    if (historyIndex)
        setStatus(L(QStringLiteral("Recent search %1 of %2 · ↑↓ for more")
                        .arg(*historyIndex + 1)
                        .arg(history.size())));
    recallingSearch = false;
    return true;
}
