/*
 * Builds the program's modal dialogs and runs them. The make functions assemble labels, an
 * optional accessory and a button row into a PromptPanel; runPrompt or runAlert then presents it,
 * enters the modal loop through runModal, hides it and shows the alerts that simpleAlert queued
 * meanwhile. The queue and the count of running dialogs are shared and not locked, so this code
 * belongs to the GUI thread. The panel owns the field and the check box, so their values are read
 * before it is destroyed.
 */
#include "app/dialogs/ProgramDialogs.h"

#include "app/dialogs/AppIcon.h"
#include "app/dialogs/CaretOverlay.h"
#include "app/dialogs/PictureAlert.h"
#include "app/dialogs/PromptPanel.h"
#include "install/HelpWindows.h"
#include "language/KeyNames.h"
#include "language/Languages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {
QLabel* makeIcon(const PromptPanel& panel) {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(64, 64);
    icon->setScaledContents(true);
    icon->setPixmap(appIconPixmap(64, panel.devicePixelRatioF()));
    return icon;
}

// The title counts both in English and in its translated form.
bool isCancel(const QString& title) {
    return title == QLatin1String("Cancel") || title == L(QStringLiteral("Cancel"));
}

// Alerts asked for while a dialog of the program is up wait for it to close:
// stacked, the later one would take the keyboard from the one being read.
int dialogsUp = 0;
QList<std::pair<QString, QString>> waitingAlerts;

// exec() runs a nested event loop, so another dialog can be asked for before it returns. A count,
// unlike a flag, stays right when one dialog runs inside another.
int runModal(PromptPanel& panel) {
    ++dialogsUp;
    const int answer = panel.exec();
    --dialogsUp;
    return answer;
}

void showWaitingAlerts() {
    // runAlert calls this function again once its dialog has closed, so an inner call may empty
    // the queue. The entry is taken off before it is shown; otherwise that inner call would show
    // it again.
    while (dialogsUp == 0 && !waitingAlerts.isEmpty()) {
        const auto [title, text] = waitingAlerts.takeFirst();
        auto panel = makeStandardAlert(title, text);
        runAlert(*panel);
    }
}
} // namespace

std::unique_ptr<PromptPanel> makePrompt(const platform::AlertSpec& alert, QLineEdit* field,
                                        QWidget* holder) {
    // The accessory's width must be set by now, because it decides the layout: 300 gives a content
    // of 300 and a panel of 340, while 200 is raised to 260 and gives a panel of 300.
    QWidget* accessory = holder ? holder : field;
    if (!accessory) {
        accessory = new QWidget;
        accessory->resize(0, 0);
    }
    const int contentWidth = std::max(260, accessory->width());
    auto panel = std::make_unique<PromptPanel>(contentWidth + 40);

    auto* title = new WrapLabel(L(alert.message), promptTitleFont(), contentWidth);
    title->setObjectName(QStringLiteral("title"));
    QList<WrapLabel*> texts{title};
    if (!alert.informativeText.isEmpty()) {
        auto* info =
            new WrapLabel(shownKeys(L(alert.informativeText)), promptTextFont(), contentWidth);
        info->setObjectName(QStringLiteral("informativeText"));
        texts.append(info);
    }

    // A bare field is stretched to the content width. A holder keeps its own width, as the
    // children inside it have fixed places.
    accessory->setFixedSize(field && !holder ? contentWidth : accessory->width(),
                            std::max(accessory->height(), 22));

    QList<PromptPanel::Button> buttons;
    // Without a Cancel button after the first one, Escape does nothing in this prompt.
    for (qsizetype i = 0; i < alert.buttons.size(); ++i)
        buttons.append({L(alert.buttons[i]), i > 0 && isCancel(alert.buttons[i])});
    // The dialog ends only through a button, so it always has one.
    if (buttons.isEmpty())
        buttons.append({L(QStringLiteral("OK")), false});
    QWidget* row = panel->makeButtonRow(buttons, contentWidth, true);

    panel->setContents(makeIcon(*panel), texts, accessory, row);
    return panel;
}

// The answer is returned only after the queued alerts have been closed too, since they run modally
// before the return. The blinking and the pending selection are ended before the panel is hidden.
int runPrompt(PromptPanel& panel, QLineEdit* field) {
    if (!field)
        return runAlert(panel);
    panel.present();
    field->setFocus(Qt::OtherFocusReason);
    // The whole text selected; an empty field so gets the insertion point at the start.
    field->selectAll();
    platform::Scheduler& scheduler = platform::Scheduler::shared();
    CaretOverlay caret(scheduler, field, &panel);
    caret.start();
    // Once more when the modal run has begun, in case showing the window moved it.
    platform::TimerHandle again = scheduler.after(0, field, [field] { field->selectAll(); });
    const int answer = runModal(panel);
    again.cancel();
    caret.stop();
    panel.hide();
    showWaitingAlerts();
    return answer;
}

std::unique_ptr<PromptPanel> makeStandardAlert(const QString& title, const QString& text) {
    constexpr int contentWidth = 260;
    auto panel = std::make_unique<PromptPanel>(contentWidth + 40, PromptPanel::Frame::Standard);
    auto* titleLabel = new WrapLabel(L(title), promptTitleFont(), contentWidth);
    titleLabel->setObjectName(QStringLiteral("title"));
    QList<WrapLabel*> texts{titleLabel};
    if (!text.isEmpty()) {
        auto* info = new WrapLabel(L(text), promptTextFont(), contentWidth);
        info->setObjectName(QStringLiteral("informativeText"));
        texts.append(info);
    }
    // Its only button also answers Escape, as a standard alert's does.
    QWidget* row = panel->makeButtonRow({{L(QStringLiteral("OK")), true}}, contentWidth, true);
    panel->setContents(makeIcon(*panel), texts, nullptr, row);
    return panel;
}

// Escape goes by position here, not by title. With three buttons and a returnButton of 2, Return
// and Escape both answer 1002; a returnButton out of range leaves Return with the first button.
std::unique_ptr<PromptPanel> makeButtonAlert(const platform::AlertSpec& alert, QWidget* accessory) {
    constexpr int contentWidth = 260;
    auto panel = std::make_unique<PromptPanel>(contentWidth + 40, PromptPanel::Frame::Standard);
    auto* titleLabel = new WrapLabel(shownKeys(L(alert.message)), promptTitleFont(), contentWidth);
    titleLabel->setObjectName(QStringLiteral("title"));
    QList<WrapLabel*> texts{titleLabel};
    if (!alert.informativeText.isEmpty()) {
        auto* info =
            new WrapLabel(shownKeys(L(alert.informativeText)), promptTextFont(), contentWidth);
        info->setObjectName(QStringLiteral("informativeText"));
        texts.append(info);
    }
    QList<PromptPanel::Button> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i)
        buttons.append(
            {L(alert.buttons[i]), i == alert.buttons.size() - 1, i > 0 && i == alert.returnButton});
    if (buttons.isEmpty())
        buttons.append({L(QStringLiteral("OK")), true});
    QWidget* row = panel->makeButtonRow(buttons, contentWidth, true);
    panel->setContents(makeIcon(*panel), texts, accessory, row);
    return panel;
}

int runAlert(PromptPanel& panel) {
    panel.present();
    const int answer = runModal(panel);
    panel.hide();
    showWaitingAlerts();
    return answer;
}

// Going through the queue even when nothing is up keeps the alerts in the order they were asked
// for. While a dialog runs, the call returns at once and the alert appears later; otherwise it
// returns when the alert is closed.
void ProgramDialogs::simpleAlert(const QString& title, const QString& text) {
    waitingAlerts.append({title, text});
    showWaitingAlerts();
}

// The text is written back whatever the answer, so the caller must look at the returned number
// before using it.
int ProgramDialogs::runWithCursor(const platform::AlertSpec& alert, QString& fieldText,
                                  QSizeF fieldSize) {
    auto* field = new QLineEdit(fieldText);
    field->setPlaceholderText(alert.placeholder);
    QFont font = field->font();
    font.setPixelSize(13);
    field->setFont(font);
    // Sized before makePrompt, which reads the width to lay out the panel.
    field->resize(fieldSize.toSize());
    auto panel = makePrompt(alert, field);
    const int answer = runPrompt(*panel, field);
    fieldText = field->text();
    return answer;
}

int ProgramDialogs::runWithCheckBox(const platform::AlertSpec& alert, QString& fieldText,
                                    bool& checked) {
    // One accessory of 300 × 56 points: the field above, the box below.
    auto* accessory = new QWidget;
    accessory->resize(300, 56);
    auto* field = new QLineEdit(fieldText, accessory);
    field->setPlaceholderText(alert.placeholder);
    QFont font = field->font();
    font.setPixelSize(13);
    field->setFont(font);
    field->setGeometry(0, 0, 300, 24);
    auto* box = new QCheckBox(L(alert.checkBox), accessory);
    box->setObjectName(QStringLiteral("checkBox"));
    box->setChecked(checked);
    box->adjustSize();
    // Two points from the left and from the bottom: a box 20 high lands at y 34, below the field,
    // which ends at 24.
    box->move(2, 56 - 2 - box->height());
    auto panel = makePrompt(alert, field, accessory);
    const int answer = runPrompt(*panel, field);
    fieldText = field->text();
    checked = box->isChecked();
    return answer;
}

int ProgramDialogs::runAlert(const platform::AlertSpec& alert) {
    auto panel = makeButtonAlert(alert);
    // The qualified name is needed because the member of the same name hides the free function
    // here.
    return ::runAlert(*panel);
}

int ProgramDialogs::runAlertWithCheckBox(const platform::AlertSpec& alert, bool& checked) {
    auto* box = new QCheckBox(L(alert.checkBox));
    box->setObjectName(QStringLiteral("checkBox"));
    box->setChecked(checked);
    box->adjustSize();
    auto panel = makeButtonAlert(alert, box);
    const int answer = ::runAlert(*panel);
    // Handed back for every answer, like a field's text, and read while the panel that owns the
    // box still exists.
    checked = box->isChecked();
    return answer;
}

int ProgramDialogs::runJugglerAlert(const QString& title, const QString& text,
                                    const QStringList& buttons) {
    // The About window's picture.
    auto panel = makePictureAlert(title, text, buttons, AboutWindow::juggler());
    return ::runAlert(*panel);
}
