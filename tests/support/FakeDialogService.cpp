/*
 * Each dialog call appends its record before anything else runs, so the record keeps the text and
 * check box state the caller passed in, and nested dialogs are listed after the one that opened
 * them. The call then lets pending work run and takes one answer from the front of the script.
 */
#include "support/FakeDialogService.h"

#include "support/FakeScheduler.h"

#include <QDialog>
#include <utility>

namespace test {

void FakeDialogService::whileShown() {
    if (auto* clock = dynamic_cast<FakeScheduler*>(&platform::Scheduler::shared()))
        clock->runPending();
    // The callback is moved out of the script before it runs, so a dialog it opens cannot start it
    // again. That inner dialog takes this same front answer, and the outer one gets the next.
    if (!m_script.empty() && m_script.front().meanwhile) {
        const auto meanwhile = std::exchange(m_script.front().meanwhile, {});
        meanwhile();
    }
}

int FakeDialogService::next(int buttonCount, QString* fieldText, bool* checked) {
    whileShown();
    // Checked only now, since the callbacks may have added or used up answers. With three buttons
    // the default is firstButton + 2; with none it is firstButton.
    if (m_script.empty())
        return firstButton + std::max(0, buttonCount - 1);
    Answer a = m_script.front();
    m_script.pop_front();
    if (fieldText && a.typed)
        *fieldText = *a.typed;
    if (checked && a.checked)
        *checked = *a.checked;
    return a.button;
}

void FakeDialogService::simpleAlert(const QString& title, const QString& text) {
    m_shown.push_back({Kind::Simple, title, text, {QStringLiteral("OK")}, {}});
    whileShown();
    // An alert uses up a scripted answer too, though it returns nothing.
    if (!m_script.empty())
        m_script.pop_front();
}

int FakeDialogService::runWithCursor(const platform::AlertSpec& alert, QString& fieldText,
                                     QSizeF fieldSize) {
    m_shown.push_back({Kind::Prompt, alert.message, alert.informativeText, alert.buttons, fieldText,
                       alert.checkBox, false, fieldSize});
    return next(static_cast<int>(alert.buttons.size()), &fieldText);
}

int FakeDialogService::runWithCheckBox(const platform::AlertSpec& alert, QString& fieldText,
                                       bool& checked) {
    m_shown.push_back({Kind::Prompt, alert.message, alert.informativeText, alert.buttons, fieldText,
                       alert.checkBox, checked});
    return next(static_cast<int>(alert.buttons.size()), &fieldText, &checked);
}

int FakeDialogService::runAlert(const platform::AlertSpec& alert) {
    m_shown.push_back({Kind::Alert, alert.message, alert.informativeText, alert.buttons, {}});
    m_shown.back().returnButton = alert.returnButton;
    return next(static_cast<int>(alert.buttons.size()), nullptr);
}

int FakeDialogService::runAlertWithCheckBox(const platform::AlertSpec& alert, bool& checked) {
    m_shown.push_back({Kind::Alert,
                       alert.message,
                       alert.informativeText,
                       alert.buttons,
                       {},
                       alert.checkBox,
                       checked});
    return next(static_cast<int>(alert.buttons.size()), nullptr, &checked);
}

int FakeDialogService::runJugglerAlert(const QString& title, const QString& text,
                                       const QStringList& buttons) {
    m_shown.push_back({Kind::Juggler, title, text, buttons, {}});
    return next(static_cast<int>(buttons.size()), nullptr);
}

int FakeDialogService::runWindow(QDialog& window) {
    m_shown.push_back({Kind::Window, window.windowTitle(), {}, {}, {}});
    whileShown();
    // The window is never executed; a scripted button is returned unchanged as its result.
    if (m_script.empty())
        return 0;
    const int answer = m_script.front().button;
    m_script.pop_front();
    return answer;
}

} // namespace test
