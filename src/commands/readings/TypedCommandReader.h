#pragma once

#include "commands/readings/SearchReader.h"

// A typed open or find command; else, for a text of 2 characters or more
// without a comma, a find of the whole text among the files. Return carries
// the command out; the file look-up follows it.
class TypedCommandReader : public SearchReader {
public:
    explicit TypedCommandReader(const CommandsPart& part) : m_part(part) {}

    std::optional<Meaning> read(const SearchInput& input) const override;
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::runCommand; }
    FileLookUp lookUp(const Meaning& meaning, int matches) const override;

    // The installed application an open command names.
    virtual std::optional<CommandsPart::TypedApp> appFor(const QString& name) const {
        return m_part.appForTyped(name);
    }

private:
    const CommandsPart& m_part;
};
