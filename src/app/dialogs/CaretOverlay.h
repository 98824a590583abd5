#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QLineEdit;
class QWidget;

// Draws a text caret of our own over a field while a prompt runs, and blinks
// it: shown for half a second after every move of the insertion point, then
// hidden for half a second, and so on. It never leaves the field and hides
// while text is selected or the field is not focused.
class CaretOverlay : public QObject {
    Q_OBJECT
public:
    // `host` is the view the caret is drawn in; it must hold `field`. The
    // blinking runs on `scheduler`, which outlives the overlay.
    CaretOverlay(platform::Scheduler& scheduler, QLineEdit* field, QWidget* host);
    ~CaretOverlay() override;

    void start();
    void update();
    void stop();

    // The caret view (for inspection); hidden until a tick places it.
    QWidget* caretView() const { return caret; }

    static constexpr double interval = 0.05;

private:
    struct TextRange {
        int location;
        int length;
        bool operator==(const TextRange&) const = default;
    };

    void hideFieldCaret();

    platform::Scheduler& scheduler;
    QPointer<QLineEdit> const field;
    QPointer<QWidget> host;
    QPointer<QWidget> const caret;
    std::optional<platform::TimerHandle> timer;
    int tick = 0;
    std::optional<TextRange> lastRange;
};
