#pragma once

#include "commands/CommandsPart.h"
#include "searchtext/SearchReader.h"

// Arithmetic and conversions, answered beside the status line; Return copies
// the answer.
class QuickAnswerReader : public SearchReader {
public:
    explicit QuickAnswerReader(CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(CommandsPart& part, CommandsPart::QuickAnswer answer)
            : m_part(part), m_answer(std::move(answer)) {}
        const CommandsPart::QuickAnswer& answer() const { return m_answer; }

        QString status() const override;
        // Before everything else: the answer is what the user reads.
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const override {
            return modifiers.testFlag(Qt::ControlModifier) ? std::nullopt : std::optional(10);
        }
        // Copies the answer; the panel and the text stay.
        void act(Qt::KeyboardModifiers modifiers) const override;

    private:
        CommandsPart& m_part;
        CommandsPart::QuickAnswer m_answer;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (auto answer = CommandsPart::quickAnswerFor(input.text))
            return answerFor(std::move(*answer));
        return nullptr;
    }
    std::shared_ptr<const SearchAnswer> answerFor(CommandsPart::QuickAnswer answer) const {
        return std::make_shared<Answer>(m_part, std::move(answer));
    }

private:
    CommandsPart& m_part;
};
