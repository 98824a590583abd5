#pragma once

#include "commands/CommandsPart.h"
#include "commands/readings/SearchReader.h"

// A free request that Return hands to the assistant, when the assistant is
// used; and, for any text, what the assistant's state asks of Return: a plan
// waiting, a request being worked on.
class AssistantRequestReader : public SearchReader {
public:
    explicit AssistantRequestReader(CommandsPart& part) : m_part(part) {}

    // The text reads as a request; Return hands it over through the standing
    // answer, which knows whether the assistant is busy.
    class Answer : public SearchAnswer {
    public:
        explicit Answer(const CommandsPart& part) : m_part(part) {}
        QString status() const override;
        bool asksAssistant() const override { return true; }

    private:
        const CommandsPart& m_part;
    };

    // The assistant's state at the moment it is asked.
    class Standing : public SearchAnswer {
    public:
        Standing(CommandsPart& part, QString text) : m_part(part), m_text(std::move(text)) {}
        QString status() const override;
        // Return: a waiting plan, then a busy assistant (which keeps Return
        // from doing anything else), then a request; after a quick answer
        // or a pane, before a typed command. Ctrl+Return: always first while
        // the assistant is in use.
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const override;
        // The waiting plan runs once: cleared first, so a plan that changes
        // nothing lets the next Return go on. Ctrl+Return hands the raw text
        // over whatever it reads as; nothing while a request runs.
        void act(Qt::KeyboardModifiers modifiers) const override;

    private:
        CommandsPart& m_part;
        QString m_text;
    };

    // A text read as a request also has the model looked at, so that
    // Return finds it ready.
    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override;
    std::shared_ptr<const SearchAnswer> standing(const QString& text) const override {
        return std::make_shared<Standing>(m_part, text);
    }
    std::shared_ptr<const SearchAnswer> answerFor() const {
        return std::make_shared<Answer>(m_part);
    }

private:
    CommandsPart& m_part;
};
