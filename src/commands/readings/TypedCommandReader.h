#pragma once

#include "commands/CommandsPart.h"
#include "searchtext/SearchReader.h"

#include <functional>

// A typed open or find command; else, for a text of 2 characters or more
// without a comma, a find of the whole text among the files. Return carries
// the command out; the file look-up follows it.
class TypedCommandReader : public SearchReader {
public:
    explicit TypedCommandReader(CommandsPart& part) : m_part(part) {}

    class Answer : public SearchAnswer {
    public:
        using AppFor = std::function<std::optional<CommandsPart::TypedApp>(const QString&)>;
        // `appFor` finds the installed application an open command names;
        // the part's by default.
        Answer(CommandsPart& part, TypedCommand command, AppFor appFor = {});

        const TypedCommand* typedCommand() const override { return &m_command; }
        // After the assistant: a request or a plan read from the same text
        // replaces the command anyway.
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const override {
            return modifiers.testFlag(Qt::ControlModifier) ? std::nullopt : std::optional(60);
        }
        // A selected tile first; a find waits for its look-up; an open
        // command opens the application it names, else the first kept result
        // of the same target and kind, else looks up and opens what it finds.
        void act(Qt::KeyboardModifiers modifiers) const override;
        FileLookUp lookUp(int matches) const override;

    private:
        CommandsPart& m_part;
        TypedCommand m_command;
        AppFor m_appFor;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override;
    std::shared_ptr<const SearchAnswer> answerFor(TypedCommand command) const {
        return std::make_shared<Answer>(m_part, std::move(command),
                                        [this](const QString& name) { return appFor(name); });
    }

    // The installed application an open command names.
    virtual std::optional<CommandsPart::TypedApp> appFor(const QString& name) const {
        return m_part.appForTyped(name);
    }

private:
    CommandsPart& m_part;
};
