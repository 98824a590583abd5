#pragma once

#include "searchtext/SearchReader.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {
struct Places;
struct Services;
} // namespace platform

// A settings pane of the desktop asked for by name, and the address that
// opens it.
struct SettingsSuggestion {
    QString name;
    QUrl url;
    bool operator==(const SettingsSuggestion&) const = default;
};

// The pane the text asks for by name, in English or French, among the panes
// of `places`; nothing when it names none or this desktop has no panel for it.
std::optional<SettingsSuggestion> settingsPaneFor(const platform::Places& places,
                                                  const QString& text);

// A request for a settings pane; Return opens it.
class SettingsPaneReader : public SearchReader {
public:
    // The panes are those of the record's places; `stepPanelAside` puts the
    // panel out of the way of the settings window.
    SettingsPaneReader(const platform::Services& services, std::function<void()> stepPanelAside)
        : m_services(services), m_stepPanelAside(std::move(stepPanelAside)) {}

    class Answer : public SearchAnswer {
    public:
        Answer(SettingsSuggestion pane, std::function<void()> stepPanelAside)
            : m_pane(std::move(pane)), m_stepPanelAside(std::move(stepPanelAside)) {}
        const SettingsSuggestion& pane() const { return m_pane; }

        QString status() const override;
        // After a quick answer, before any plan or request.
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const override {
            return modifiers.testFlag(Qt::ControlModifier) ? std::nullopt : std::optional(20);
        }
        // Opens the pane once the panel is out of the way.
        void act(Qt::KeyboardModifiers modifiers) const override;

    private:
        SettingsSuggestion m_pane;
        std::function<void()> m_stepPanelAside;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override;
    std::shared_ptr<const SearchAnswer> answerFor(SettingsSuggestion pane) const {
        return std::make_shared<Answer>(std::move(pane), m_stepPanelAside);
    }

private:
    const platform::Services& m_services;
    std::function<void()> m_stepPanelAside;
};
