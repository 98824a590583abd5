#pragma once

#include "commands/CommandsPart.h"
#include "commands/readings/SearchReader.h"

// A request for a settings pane; Return opens it.
class SettingsPaneReader : public SearchReader {
public:
    explicit SettingsPaneReader(CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        Answer(CommandsPart& part, CommandsPart::SettingsSuggestion pane)
            : m_part(part), m_pane(std::move(pane)) {}
        const CommandsPart::SettingsSuggestion& pane() const { return m_pane; }

        QString status() const override;
        // After a quick answer, before any plan or request.
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const override {
            return modifiers.testFlag(Qt::ControlModifier) ? std::nullopt : std::optional(20);
        }
        // Opens the pane once the panel is out of the way.
        void act(Qt::KeyboardModifiers modifiers) const override;

    private:
        CommandsPart& m_part;
        CommandsPart::SettingsSuggestion m_pane;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        if (auto pane = CommandsPart::settingsPane(input.text))
            return answerFor(std::move(*pane));
        return nullptr;
    }
    std::shared_ptr<const SearchAnswer> answerFor(CommandsPart::SettingsSuggestion pane) const {
        return std::make_shared<Answer>(m_part, std::move(pane));
    }

private:
    CommandsPart& m_part;
};
