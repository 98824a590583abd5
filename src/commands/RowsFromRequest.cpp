// A new row of named items, asked for in words: matched against the panel's
// candidates, confirmed with its name in the program's prompt, then added
// with undo and shown selected.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "platform/DialogService.h"
#include "platform/TextRules.h"

#include <QHash>
#include <QSet>

namespace {

// First letter of each word upper-case, the rest lower-case.
QString capitalised(const QString& name) {
    QString out = name;
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar ch = out[i];
        if (text::isBlank(ch.unicode())) {
            wordStart = true;
            continue;
        }
        if (ch.isSurrogate())
            continue; // letters beyond the first plane keep their case
        out[i] = wordStart ? ch.toUpper() : ch.toLower();
        wordStart = false;
    }
    return out;
}

} // namespace

void CommandsPart::makeRowFromVoice(const std::optional<QString>& name, const QStringList& parts) {
    CommandsNeeds& c = m_needs;
    // 1. Each part against the candidates, taken once; a part said twice is
    // matched once.
    const std::vector<VoiceCandidate> candidates = voiceRowCandidates();
    QHash<QString, std::optional<VoiceCandidate>> matched;
    QStringList entries;
    QStringList names;
    QStringList unmatched;
    QSet<QString> taken;
    for (const QString& part : parts) {
        auto known = matched.constFind(part);
        if (known == matched.cend())
            known = matched.insert(part, bestVoiceRowMatch(part, candidates));
        const std::optional<VoiceCandidate>& match = *known;
        if (!match) {
            unmatched.append(part);
            continue;
        }
        if (taken.contains(match->entry))
            continue;
        taken.insert(match->entry);
        entries.append(match->entry);
        names.append(match->name);
    }

    // 2. The suggested name; the default is not translated.
    QString suggested = name ? rowNameFrom(*name) : QString();
    if (suggested.isEmpty())
        suggested = QStringLiteral("New Row");
    if (suggested == suggested.toLower())
        suggested = capitalised(suggested);

    m_panel.putPanelAway();
    m_panel.bringProgramForward();

    if (entries.isEmpty()) {
        // The Mac's wording names the Applications folders; here the
        // installed applications.
        QString sentence =
            QStringLiteral("Quillomar couldn’t find “{0}” in your rows or Applications folders.");
        if (hereWordings::inUse())
            sentence = hereWordings::of(sentence);
        sentence.replace(QStringLiteral("{0}"), unmatched.join(QStringLiteral("”, “")));
        platform::DialogService::of(m_services)
            .simpleAlert(
                QStringLiteral("Couldn’t find those apps"),
                L(sentence) + u' ' +
                    L(QStringLiteral(
                        "Try saying the name the way it’s written under the app’s icon.")));
        m_panel.showPanel();
        return;
    }

    // The dialog translates whole texts; this one is built of the user's
    // names, so each piece is translated on its own.
    QString informative = L(QStringLiteral("With: ")) + names.join(QStringLiteral(", "));
    if (!unmatched.isEmpty())
        informative +=
            L(QStringLiteral("\nCouldn’t find: ")) + unmatched.join(QStringLiteral(", "));
    informative += L(QStringLiteral("\n\nName for the row:"));
    const platform::AlertSpec prompt{
        .message = QStringLiteral("Make a new row?"),
        .informativeText = informative,
        .buttons = {QStringLiteral("Make Row"), QStringLiteral("Cancel")},
    };
    QString field = suggested;
    const int answer = platform::DialogService::of(m_services).runWithCursor(prompt, field);
    if (answer != platform::DialogService::firstButton) {
        m_panel.showPanel();
        return;
    }

    m_rows.rememberRowEdit(QStringLiteral("New Row"));
    QString rowName = rowNameFrom(field);
    if (rowName.isEmpty())
        rowName = suggested;
    std::vector<CustomTab>& tabs = m_rows.rowsToChange();
    tabs.push_back(CustomTab{.name = rowName, .paths = entries});
    const int index = int(tabs.size()) - 1;
    m_rows.storeRows();
    m_panel.showPanel();
    const std::vector<SwitcherRow>& rows = m_rows.shownRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].customIndex == index) {
            c.selectFirstTile(int(i));
            break;
        }
    }
}
