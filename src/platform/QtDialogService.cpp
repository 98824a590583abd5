/*
 * Shows modal Qt dialogs built by one helper, `runButtons`, which stacks a bold title, an optional
 * text, an optional line edit and a row of buttons. It blocks until the dialog closes and returns
 * `firstButton` plus the chosen button's index, which the callers pass on or, for a simple alert,
 * drop.
 */
#include "platform/QtDialogService.h"

#include "app/Languages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {
int runButtons(const QString& title, const QString& text, const QStringList& buttons,
               QLineEdit* field) {
    QDialog dialog;
    dialog.setWindowTitle(L(title));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(L(title));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    layout->addWidget(message);
    if (!text.isEmpty()) {
        auto* info = new QLabel(L(text));
        info->setWordWrap(true);
        layout->addWidget(info);
    }
    if (field)
        layout->addWidget(field);
    auto* box = new QDialogButtonBox;
    // Starts as the last button's answer, so Escape or closing the window counts as pressing that
    // one: with three buttons, `firstButton + 2`. An empty list gives `firstButton - 1`.
    int answer = DialogService::firstButton + static_cast<int>(buttons.size()) - 1;
    for (int i = 0; i < buttons.size(); ++i) {
        // A button with ActionRole doesn't close the dialog by itself, so the handler must call
        // `accept()`. Capturing `answer` by reference works because `exec()` returns before this
        // function does.
        auto* button = box->addButton(L(buttons[i]), QDialogButtonBox::ActionRole);
        button->setDefault(i == 0);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, i] {
            answer = DialogService::firstButton + i;
            dialog.accept();
        });
    }
    layout->addWidget(box);
    dialog.exec();
    return answer;
}
} // namespace

void QtDialogService::simpleAlert(const QString& title, const QString& text) {
    runButtons(title, text, {QStringLiteral("OK")}, nullptr);
}

int QtDialogService::runWithCursor(const AlertSpec& alert, QString& fieldText, QSizeF fieldSize) {
    auto* field = new QLineEdit(fieldText);
    field->setMinimumSize(fieldSize.toSize());
    field->selectAll();
    const int answer = runButtons(alert.message, alert.informativeText, alert.buttons, field);
    fieldText = field->text();
    return answer;
}

int QtDialogService::runJugglerAlert(const QString& title, const QString& text,
                                     const QStringList& buttons) {
    return runButtons(title, text, buttons, nullptr);
}

} // namespace platform
