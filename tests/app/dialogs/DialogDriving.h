#pragma once

#include "app/dialogs/PromptPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace test {

// Sends a key press and release to `target` as the keyboard would.
inline void sendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void type(QWidget* target, const QString& text) {
    for (const QChar c : text)
        sendKey(target, c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
}

// The dialog now open, if any.
inline PromptPanel* openPanel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<PromptPanel*>(w); panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// Where the keyboard goes in the open dialog.
inline QWidget* keyTarget(PromptPanel* panel) {
    return panel->focusWidget() ? panel->focusWidget() : panel;
}

// Calls `inside` with the open dialog once its modal run has begun. A dialog
// still open afterwards is ended with 0, so that a failing test cannot hang.
inline void whileModal(std::function<void(PromptPanel*)> inside) {
    QTimer::singleShot(0, [inside = std::move(inside)] {
        PromptPanel* panel = openPanel();
        if (!panel) {
            ADD_FAILURE() << "no dialog is open";
            return;
        }
        inside(panel);
        if (PromptPanel* still = openPanel())
            still->done(0);
    });
}

} // namespace test
