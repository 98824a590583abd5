#pragma once

#include "platform/DialogService.h"

#include <memory>

class PromptPanel;
class QLineEdit;
class QWidget;

// The program's own dialogs: the prompt with its drawn caret, the picture
// alert and the standard alert, each run modally above the launcher panel.
class ProgramDialogs final : public platform::DialogService {
public:
    void simpleAlert(const QString& title, const QString& text) override;
    int runWithCursor(const platform::AlertSpec& alert, QString& fieldText,
                      QSizeF fieldSize) override;
    int runAlertWithCheckBox(const platform::AlertSpec& alert, bool& checked) override;
    int runWithCheckBox(const platform::AlertSpec& alert, QString& fieldText,
                        bool& checked) override;
    int runAlert(const platform::AlertSpec& alert) override;
    int runJugglerAlert(const QString& title, const QString& text,
                        const QStringList& buttons) override;
};

// The prompt around `field` (or an empty place when there is none), built but
// not yet run. The alert's texts pass through L.
// `holder`, when given, is the accessory that holds the field (and more).
std::unique_ptr<PromptPanel> makePrompt(const platform::AlertSpec& alert, QLineEdit* field,
                                        QWidget* holder = nullptr);
// Runs a built prompt: places it, gives the field focus with its whole text
// selected, draws the caret, and returns the answer (1000 + button index).
int runPrompt(PromptPanel& panel, QLineEdit* field);

// The standard alert with one "OK" button, built but not yet run.
std::unique_ptr<PromptPanel> makeStandardAlert(const QString& title, const QString& text);
// A standard alert with `alert`'s buttons, built but not yet run: Return
// answers `alert.returnButton`, Escape the last.
// `accessory` (a check box) stands under the texts when given.
std::unique_ptr<PromptPanel> makeButtonAlert(const platform::AlertSpec& alert,
                                             QWidget* accessory = nullptr);
// Runs a built dialog without a field and returns the answer.
int runAlert(PromptPanel& panel);
