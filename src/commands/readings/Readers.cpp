// The bodies of the readers and answers that need more than their headers.
#include "commands/CommandsNeeds.h"
#include "commands/readings/QuickAnswerReader.h"
#include "commands/readings/RowVisibilityReader.h"
#include "commands/readings/TileMatchReader.h"
#include "commands/readings/TypedCommandReader.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/Drives.h"
#include "platform/Pasteboard.h"
#include "platform/Places.h"
#include "platform/TextRules.h"

// Exact matches are tried first, so a tolerant answer means that no tile matched by name.
std::shared_ptr<const SearchAnswer> TileMatchReader::read(const SearchInput& input) const {
    if (input.someTileMatches(false))
        return std::make_shared<Answer>(false);
    // Short queries would tolerantly match too much: "abc" is never tried this way, "abcd" is.
    if (text::graphemeCount(input.query) > 3 && input.someTileMatches(true))
        return std::make_shared<Answer>(true);
    return nullptr;
}

QString QuickAnswerReader::Answer::status() const {
    return m_answer.shown + u' ' + L(QStringLiteral("· Return copies"));
}

void QuickAnswerReader::Answer::act(Qt::KeyboardModifiers) const {
    // The copied form is a separate field from the shown one, and the status names the copied
    // form.
    platform::Pasteboard::of(m_part.services()).setPlainText(m_answer.copy);
    const QString copied = QStringLiteral("Copied ") + m_answer.copy + QStringLiteral(" ✓");
    m_part.setStatus(L(copied));
}

QString RowVisibilityReader::Answer::status() const {
    return L(m_part.aiLabel());
}

std::shared_ptr<const SearchAnswer> TypedCommandReader::read(const SearchInput& input) const {
    // Quotes turn off the command reading, so a quoted "open notes" is taken as a name to find.
    if (!input.quoted) {
        if (auto command =
                CommandsPart::typedCommandIn(platform::Places::of(m_part.services()),
                                             platform::Drives::of(m_part.services()), input.text))
            return answerFor(std::move(*command));
    }
    // Every other text of 2 characters or more is looked up among the files;
    // a comma list names tiles, not a file.
    const QString name = input.query.toLower();
    // Graphemes are counted, so a letter with a combining accent is one character. "a" gives
    // nothing, "ab" a find for any kind, and "ab, cd" nothing.
    if (text::graphemeCount(name) > 1 && !name.contains(u','))
        return answerFor(TypedCommand{TypedCommand::Verb::find, name, FindKind::any});
    return nullptr;
}

TypedCommandReader::Answer::Answer(CommandsPart& part, TypedCommand command, AppFor appFor)
    : m_part(part), m_command(std::move(command)), m_appFor(std::move(appFor)) {
    // Without a look-up function of its own, the answer asks the part. The lambda holds the part
    // by reference, so the part must outlive the answer.
    if (!m_appFor)
        m_appFor = [&part](const QString& name) { return part.appForTyped(name); };
}

// A find searches however many tiles match. An open command searches last, after tiles and
// applications have failed to answer it.
FileLookUp TypedCommandReader::Answer::lookUp(int matches) const {
    if (m_command.isFind())
        return {.search = m_command};
    // An open command that tiles or an installed application answer needs
    // no look-up.
    if (matches > 0)
        return {};
    // A command for a particular kind of file skips the applications, here and in act().
    if (m_command.kind == FindKind::any) {
        if (const auto app = m_appFor(m_command.name))
            return {.status = L(QStringLiteral("Return opens ") + app->name)};
    }
    return {.search = m_command};
}

// Follows the same order as lookUp(): a selected tile, then for open commands an application, and
// files last.
void TypedCommandReader::Answer::act(Qt::KeyboardModifiers) const {
    CommandsNeeds& needs = m_part.needs();
    const int selRow = needs.selection().first;
    if (selRow >= 0 && size_t(selRow) < m_part.rowStore().shownRows().size()) {
        needs.openSelected();
        return;
    }
    if (m_command.isFind()) {
        // A running look-up brings its results into the found row.
        if (!needs.lookingUp())
            platform::beep();
        return;
    }
    if (m_command.kind == FindKind::any) {
        if (const auto app = m_appFor(m_command.name)) {
            m_part.openFound(app->location);
            return;
        }
    }
    // An empty list and no list differ: an empty one beeps, while none at all starts a look-up
    // that opens what it finds. Of several paths the first is opened.
    if (const auto paths = needs.foundFor(m_command.name, m_command.kind)) {
        if (paths->isEmpty())
            platform::beep();
        else
            m_part.openFound(QUrl::fromLocalFile(paths->front()));
        return;
    }
    needs.lookUpAndOpen(m_command.name, m_command.kind);
}
