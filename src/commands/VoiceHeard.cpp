// Reading what the recogniser heard: each transcript goes through the reading
// list (a row-visibility, new-row or open command), is shown in the search
// bar, and is carried out once the reading has settled or the utterance has
// ended.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/readings/ReadingList.h"
#include "language/Languages.h"
#include "searchtext/SearchText.h"
#include "view/SearchTextLabel.h"
#include "widgets/NamePill.h"

#include <QLoggingCategory>
#include <QTextLine>
#include <cmath>

namespace {

// Silent unless asked for (QT_LOGGING_RULES="quillomar.voice.debug=true"):
// each transcript heard, for whoever drives the program from outside.
Q_LOGGING_CATEGORY(voiceLog, "quillomar.voice", QtInfoMsg)

} // namespace

// Until voiceErrorsInRow reaches voiceErrorsBeforeBackOff the plain delay holds. From there each
// further error doubles it: at the threshold the exponent is 1 and the delay twice
// listenAgainDelay, one error later it is 2 and the delay four times, until
// longestListenAgainDelay caps it.
double CommandsPart::listenAgainAfter() const {
    if (voiceErrorsInRow < voiceErrorsBeforeBackOff)
        return listenAgainDelay;
    // The limit of 16 keeps the power small however long the errors go on.
    const int doublings = std::min(voiceErrorsInRow - voiceErrorsBeforeBackOff + 1, 16);
    return std::min(listenAgainDelay * std::pow(2.0, doublings), longestListenAgainDelay);
}

void CommandsPart::showSpokenText(const QString& text) {
    // Taken before the text changes, so that applySearch() can be told whether this text began or
    // ended a search or merely altered one.
    const bool wasSearching = searching();
    setSearchText(text);
    applySearch(searching() != wasSearching);
}

// The earlier timer is cancelled first, so a command replaced by a newer one does not also fire
// voiceCommandFinished().
void CommandsPart::restartVoiceTimer(double seconds) {
    voiceTimer.cancel();
    voiceTimer =
        platform::after(m_services, seconds, m_needs.owner(), [this] { voiceCommandFinished(); });
}

// Partial results, final results and errors all come through here. Each is read for a command; a
// final result or an error then also ends the utterance and schedules the next listening.
void CommandsPart::heard(const std::optional<platform::SpeechResult>& result,
                         const std::optional<QString>& error) {
    // A result that arrives after listening has stopped is dropped and changes no state.
    if (!voiceListening)
        return;
    // What the search field could show is all that is worth reading; a longer
    // transcript is noise, and cutting it here keeps the field from beeping.
    const QString text = result ? searchtext::cutToFit(searchtext::cleaned(result->text),
                                                       searchTextLimit, searchTextUnitLimit)
                                : QString();
    // Stays set for later calls, so an error that follows heard words is not counted as a failure
    // below.
    if (!text.trimmed().isEmpty())
        voiceHeardWords = true;
    if (result)
        qCDebug(voiceLog).noquote()
            << (result->isFinal ? QStringLiteral("final ") : QStringLiteral("partial ")) + text;
    else if (error)
        qCDebug(voiceLog).noquote() << QStringLiteral("error ") + *error;

    // What was said is read by the reading list, as typed text is: the first
    // reading wins, and the same reading heard again changes nothing.
    std::shared_ptr<const SearchAnswer> reading;
    // Declared outside the loop because the test below needs it. An answer without a spoken key
    // sets it back to nothing, so it holds a value after the loop just when `reading` is set.
    std::optional<QString> key;
    for (const ReadingList::Kept& kept : m_readers->read({.text = text, .spoken = true})) {
        if ((key = kept.answer->spokenKey())) {
            reading = kept.answer;
            break;
        }
    }
    // Partial transcripts tend to repeat. An unchanged key leaves the timer running, so repeats
    // don't put the command off; a new key replaces the command and starts the wait afresh. A
    // transcript without a key leaves the earlier command standing.
    if (key && *key != lastVoiceTarget) {
        const SpokenCommand command = reading->spoken();
        lastVoiceTarget = *key;
        // Either the row request or the targets are filled and the other is emptied, so nothing of
        // the previous reading is carried out with this one.
        voiceRowRequest = command.newRow
                              ? std::optional(VoiceRowRequest{command.rowName, command.parts})
                              : std::nullopt;
        voiceTargets = command.newRow ? QStringList() : command.parts;
        // Comes before showRowCommandInSearchBar(), which puts its own heading and names into the
        // search label.
        showSpokenText(command.shown);
        if (command.newRow)
            showRowCommandInSearchBar(command.parts);
        // Cancelled even when the new command has no settling time, as with a new row that names
        // no items yet; the previous command's timer would otherwise act on it.
        voiceTimer.cancel();
        voiceTimer = {};
        if (command.settle)
            restartVoiceTimer(*command.settle);
    }

    if (!error && !(result && result->isFinal))
        return;
    // The utterance has ended.
    if (error && !voiceHeardWords)
        ++voiceErrorsInRow;
    else if (voiceHeardWords)
        voiceErrorsInRow = 0;
    // Read before stopListening(), so the answer does not depend on what that call does to the
    // timer. A command still settling is then carried out at once, since no more words can change
    // it.
    const bool waiting = voiceTimer.isActive();
    stopListening();
    if (waiting)
        voiceCommandFinished();
    // The delay is worked out after the error count has been updated, so the failure just counted
    // already lengthens it.
    platform::after(m_services, listenAgainAfter(), m_needs.owner(), [this] { startListening(); });
}

// Reached from the settling timer or from the end of the utterance. The first that applies is
// carried out: a new row, a waiting row-visibility plan, several named targets, then the selected
// tile.
void CommandsPart::voiceCommandFinished() {
    CommandsNeeds& c = m_needs;
    if (voiceRowRequest) {
        const VoiceRowRequest request = *voiceRowRequest;
        // Cleared before the checks, so a request that can't be met now is dropped and does not
        // turn up after a later command.
        voiceRowRequest.reset();
        if (m_panel.panelShowing() && !c.handingOff() && !request.parts.isEmpty())
            makeRowFromVoice(request.name, request.parts);
        return;
    }
    if (!m_panel.panelShowing() || c.handingOff() || !searching())
        return;
    std::optional<AIPlan>& pending = c.assistantState().aiPending;
    // A plan of another kind is left waiting, and the spoken targets are tried instead.
    if (pending && isRowVisibility(pending->action)) {
        // Copied, because the reset destroys the stored plan before carryOut() runs.
        const AIPlan plan = *pending;
        pending.reset();
        carryOut(plan);
        return;
    }
    // A single name is left to the search, whose selected tile opens below; two or more can't be
    // expressed by one selection.
    if (voiceTargets.size() >= 2) {
        openSeveral(voiceTargets);
        return;
    }
    const auto [selRow, selCol] = c.selection();
    const std::vector<SwitcherRow>& rows = m_rows.shownRows();
    // The row index is checked before it is used to reach the row's items, since the selection may
    // lie outside the rows now shown.
    if (selRow >= 0 && selRow < int(rows.size()) && selCol >= 0 &&
        selCol < int(rows[size_t(selRow)].items.size()))
        c.openSelected();
}

void CommandsPart::showRowCommandInSearchBar(const QStringList& parts) {
    if (parts.isEmpty())
        return;
    if (auto* label = qobject_cast<SearchTextLabel*>(m_needs.searchLabel())) {
        const QString prefix = L(QStringLiteral("New row: "));
        const QString drawn = prefix + L(parts.join(QStringLiteral(", ")));
        // The heading look covers the prefix alone: untranslated, "New row: " is 9 characters,
        // giving the span 0 to 9.
        const std::vector<SearchTextLabel::Span> spans{
            {0, int(prefix.size()), SearchTextLabel::Look::heading}};
        label->setContent(drawn, spans);
        qCDebug(voiceLog).noquote() << QStringLiteral("bar ") + drawn;
        // Laid out with the label's own font and formats, so that the measured width matches the
        // drawn text and the caret lands at its end.
        const auto layout = SearchTextLabel::lineOf(drawn, label->font(), label->formatsOf(spans));
        if (layout->lineCount() > 0) {
            const double width = layout->lineAt(0).naturalTextWidth();
            placeSearchCaret(width, width);
        }
    }
    const std::vector<VoiceCandidate> candidates = voiceRowCandidates();
    // Each part counts for itself: with three parts of which two have a match, the label says 2 of
    // 3.
    int found = 0;
    for (const QString& part : parts)
        if (bestVoiceRowMatch(part, candidates))
            ++found;
    if (QLabel* count = m_needs.searchCountLabel()) {
        count->setText(L(filled(QStringLiteral("{0} of {1} found · Pause when done"),
                                {QString::number(found), QString::number(parts.size())})));
        qCDebug(voiceLog).noquote() << QStringLiteral("count ") + count->text();
    }
}
