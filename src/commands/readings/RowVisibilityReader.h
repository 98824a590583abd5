#pragma once

#include "commands/CommandsPart.h"
#include "searchtext/SearchReader.h"

// A command that hides, shows, shrinks or expands rows, read as a plan that
// waits for Return (the assistant's standing answer carries it out, as it
// does a plan the assistant made). Said, it settles and then is carried out.
class RowVisibilityReader : public SearchReader {
public:
    explicit RowVisibilityReader(CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(const CommandsPart& part, AIPlan plan, std::optional<QString> heard = {})
            : m_part(part), m_plan(std::move(plan)), m_heard(std::move(heard)) {}
        QString status() const override;
        const AIPlan* waitingPlan() const override { return &m_plan; }
        std::optional<QString> spokenKey() const override {
            if (!m_heard)
                return std::nullopt;
            return QStringLiteral("visibility|") + m_heard->toLower();
        }
        SpokenCommand spoken() const override {
            return {.shown = m_heard.value_or(QString()), .settle = CommandsPart::visibilitySettle};
        }

    private:
        const CommandsPart& m_part;
        AIPlan m_plan;
        // What was said, for a spoken transcript.
        std::optional<QString> m_heard;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (auto plan = m_part.rowVisibilityPlan(input.text))
            return answerFor(std::move(*plan),
                             input.spoken ? std::optional(input.text) : std::nullopt);
        return nullptr;
    }
    std::shared_ptr<const SearchAnswer> answerFor(AIPlan plan,
                                                  std::optional<QString> heard = {}) const {
        return std::make_shared<Answer>(m_part, std::move(plan), std::move(heard));
    }

private:
    CommandsPart& m_part;
};
