#pragma once

#include "commands/CommandsPart.h"
#include "commands/readings/SearchReader.h"

// A command that hides, shows, shrinks or expands rows, read as a plan that
// waits for Return (the assistant's standing answer carries it out, as it
// does a plan the assistant made).
class RowVisibilityReader : public SearchReader {
public:
    explicit RowVisibilityReader(CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(const CommandsPart& part, AIPlan plan) : m_part(part), m_plan(std::move(plan)) {}
        QString status() const override;
        const AIPlan* waitingPlan() const override { return &m_plan; }

    private:
        const CommandsPart& m_part;
        AIPlan m_plan;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (auto plan = m_part.rowVisibilityPlan(input.text))
            return answerFor(std::move(*plan));
        return nullptr;
    }
    std::shared_ptr<const SearchAnswer> answerFor(AIPlan plan) const {
        return std::make_shared<Answer>(m_part, std::move(plan));
    }

private:
    CommandsPart& m_part;
};
