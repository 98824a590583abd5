#pragma once

#include "assistant/AssistantState.h"
#include "searchtext/SearchReader.h"

#include <functional>

namespace platform {
struct Services;
}

// The status line of a request for the assistant, of a request being worked
// on or of a plan waiting, untranslated.
QString assistantStatus(const AssistantState& state);

// A free request that Return hands to the assistant, when the assistant is
// used; and, for any text, what the assistant's state asks of Return: a plan
// waiting, a request being worked on.
class AssistantRequestReader : public SearchReader {
public:
    // What the reader reaches of the rest, given by whoever fills the list.
    struct Reaches {
        // The assistant's state; asked at each use, as it may be made after
        // the list.
        std::function<AssistantState&()> state;
        // Hands a text to the assistant.
        std::function<void(const QString&)> ask;
        // Carries a plan out through the row operations.
        std::function<void(const AIPlan&)> carryOut;
    };
    AssistantRequestReader(const platform::Services& services, Reaches reaches)
        : m_services(services), m_reaches(std::move(reaches)) {}

    // The text reads as a request; Return hands it over through the standing
    // answer, which knows whether the assistant is busy.
    class Answer : public SearchAnswer {
    public:
        explicit Answer(const AssistantRequestReader& reader) : m_reader(reader) {}
        QString status() const override;
        bool asksAssistant() const override { return true; }

    private:
        const AssistantRequestReader& m_reader;
    };

    // The assistant's state at the moment it is asked.
    class Standing : public SearchAnswer {
    public:
        Standing(const AssistantRequestReader& reader, QString text)
            : m_reader(reader), m_text(std::move(text)) {}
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
        const AssistantRequestReader& m_reader;
        QString m_text;
    };

    // A text read as a request also has the model looked at, so that
    // Return finds it ready.
    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override;
    std::shared_ptr<const SearchAnswer> standing(const QString& text) const override {
        return std::make_shared<Standing>(*this, text);
    }
    std::shared_ptr<const SearchAnswer> answerFor() const {
        return std::make_shared<Answer>(*this);
    }

private:
    const platform::Services& m_services;
    Reaches m_reaches;
};
