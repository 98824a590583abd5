/*
 * Turns a spoken transcript into a new-row or open command and gives nothing for typed text.
 * read() parses the transcript into an answer; its spokenKey() lets the caller recognise the same
 * command in a repeated transcript, and spoken() splits the names into the parts to show and act
 * on. Readers and answers hold the CommandsPart by reference, so it must outlive them.
 */
#pragma once

#include "commands/CommandsPart.h"
#include "searchtext/SearchReader.h"

// A spoken new-row command: "new row (called …) with …". It shows the items'
// names and settles; then the row is made of those found.
class SpokenRowReader : public SearchReader {
public:
    explicit SpokenRowReader(const CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(const CommandsPart& part, CommandsPart::VoiceRowCommand command)
            : m_part(part), m_command(std::move(command)) {}
        // The name "Work" with the items "Mail, Notes" gives "row|Work|mail, notes"; without a
        // name the middle is empty. Case is ignored in the items but not in the name, so a name
        // heard again with other capitals counts as a new command.
        std::optional<QString> spokenKey() const override {
            return QStringLiteral("row|") + m_command.name.value_or(QString()) + u'|' +
                   m_command.items.toLower();
        }
        SpokenCommand spoken() const override {
            // Split when asked, not when read, so that a repeated transcript, recognised by its
            // key, costs no splitting.
            const QStringList parts = m_part.voiceRowParts(m_command.items);
            // Without parts there is no settling time: the command is shown but starts no timer,
            // and the items can still follow in a later transcript.
            return {.shown = parts.join(QStringLiteral(", ")),
                    .newRow = true,
                    .rowName = m_command.name,
                    .parts = parts,
                    .settle =
                        parts.isEmpty() ? std::nullopt : std::optional(CommandsPart::newRowSettle)};
        }

    private:
        const CommandsPart& m_part;
        CommandsPart::VoiceRowCommand m_command;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (!input.spoken)
            return nullptr;
        if (auto command = CommandsPart::voiceRowCommand(input.text))
            return std::make_shared<Answer>(m_part, std::move(*command));
        return nullptr;
    }

private:
    const CommandsPart& m_part;
};

// A spoken open command: the names after the latest open verb. It shows
// them and settles; then what they name opens.
class SpokenOpenReader : public SearchReader {
public:
    explicit SpokenOpenReader(const CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(const CommandsPart& part, QString target)
            : m_part(part), m_target(std::move(target)) {}
        // Has a value for each answer this reader gives, so the first such answer in the list is
        // taken. The target is compared as it stands, capitals included.
        std::optional<QString> spokenKey() const override { return m_target; }
        // Leaves newRow at its default and sets the settling time even when the target splits into
        // no parts, unlike the row command.
        SpokenCommand spoken() const override {
            const QStringList targets = m_part.voiceParts(m_target);
            return {.shown = targets.join(QStringLiteral(", ")),
                    .parts = targets,
                    .settle = CommandsPart::openSettle};
        }

    private:
        const CommandsPart& m_part;
        QString m_target;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (!input.spoken)
            return nullptr;
        // The target is moved into the answer, which keeps it for both the key and the later
        // split.
        if (auto target = CommandsPart::voiceTarget(input.text))
            return std::make_shared<Answer>(m_part, std::move(*target));
        return nullptr;
    }

private:
    const CommandsPart& m_part;
};
