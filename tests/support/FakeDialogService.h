#pragma once

#include "platform/DialogService.h"

#include <deque>
#include <functional>
#include <vector>

namespace test {

// Records every dialog asked for and answers from a script. An unscripted
// dialog answers with its last button (the cancelling one) and leaves the
// text unchanged. Like a real modal dialog, whose event loop runs timers,
// it first runs what is due on the fake scheduler, and then what the script
// says happens while it is up.
class FakeDialogService final : public platform::DialogService {
public:
    enum class Kind { Simple, Prompt, Alert, Juggler, Window };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QStringList buttons;
        QString fieldText; // the prompt's initial text
        QString checkBox{};
        bool checked = false; // the check box's initial state
        QSizeF fieldSize{};   // the prompt's field
        int returnButton = 0; // the index of the button Return answers
    };
    struct Answer {
        int button = platform::DialogService::firstButton;
        std::optional<QString> typed;    // the prompt's text after the answer
        std::function<void()> meanwhile; // runs while the dialog is up
        std::optional<bool> checked{};   // the check box after the answer
    };

    void answer(int button, std::optional<QString> typed = std::nullopt,
                std::function<void()> meanwhile = {}) {
        m_script.push_back({button, std::move(typed), std::move(meanwhile)});
    }

    // The next answer's check box state.
    void answerChecked(int button, std::optional<QString> typed, bool checked,
                       std::function<void()> meanwhile = {}) {
        m_script.push_back({button, std::move(typed), std::move(meanwhile), checked});
    }

    void simpleAlert(const QString& title, const QString& text) override;
    int runWithCheckBox(const platform::AlertSpec& alert, QString& fieldText,
                        bool& checked) override;
    int runWithCursor(const platform::AlertSpec& alert, QString& fieldText,
                      QSizeF fieldSize) override;
    int runAlert(const platform::AlertSpec& alert) override;
    int runAlertWithCheckBox(const platform::AlertSpec& alert, bool& checked) override;
    int runJugglerAlert(const QString& title, const QString& text,
                        const QStringList& buttons) override;

    // Records the window's title; answers the scripted button as the
    // window's result, else 0 (closed without agreeing).
    int runWindow(QDialog& window) override;

    const std::vector<Shown>& shown() const { return m_shown; }
    int scriptedLeft() const { return static_cast<int>(m_script.size()); }

private:
    int next(int buttonCount, QString* fieldText, bool* checked = nullptr);
    // What a modal dialog's event loop does before the user answers.
    void whileShown();

    std::deque<Answer> m_script;
    std::vector<Shown> m_shown;
};

} // namespace test
