#pragma once

#include "commands/readings/SearchReader.h"

// A request for a settings pane; Return opens it.
class SettingsPaneReader : public SearchReader {
public:
    std::optional<Meaning> read(const SearchInput& input) const override {
        if (auto pane = CommandsPart::settingsPane(input.text))
            return Meaning(std::move(*pane));
        return std::nullopt;
    }
    QString status(const Meaning& meaning) const override;
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::openPane; }
};
