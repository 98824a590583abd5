#pragma once

#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "widgets/KeyablePanel.h"

#include <QIcon>
#include <QPointF>
#include <QPointer>
#include <memory>

class JugglerStage;

// One run of the launch animation: a small card over the panel for 1.6 s, in
// a window of its own that never takes the keyboard or the mouse. At most
// one runs; a new one ends the old one at once.
class JugglerShow {
public:
    static constexpr double duration = 1.6;
    static constexpr double fadeIn = 0.12;
    static constexpr double fadeOut = 0.3;
    static constexpr double frameInterval = 1.0 / 60;

    // Ends the current run and starts a new one centred on `center` (Qt's
    // screen coordinates), one level above a panel at `level`, timed by the
    // caller's record.
    static void play(const platform::Services& services, const QIcon& icon, const QPointF& center,
                     KeyablePanel::Level level);
    // The run on screen, if any.
    static JugglerShow* current();

    JugglerShow(const platform::Services& services, const QIcon& icon, const QPointF& center,
                KeyablePanel::Level level);
    ~JugglerShow();
    JugglerShow(const JugglerShow&) = delete;
    JugglerShow& operator=(const JugglerShow&) = delete;

    // Stops the run and takes its window off the screen.
    void finish();

    // The window's alpha at t seconds into the run: in over the first
    // 0.12 s, out over the last 0.3 s.
    static double alphaAt(double t);
    // The window's top-left corner for a card centred on `center`, each
    // coordinate rounded half away from zero.
    static QPoint originFor(const QPointF& center);

    QWidget* window() const { return m_window; }
    JugglerStage* stage() const { return m_stage; }
    // Whether the window fades (only where a compositor blends windows).
    bool fades() const { return m_fades; }

private:
    void tick();

    platform::Scheduler& m_clock;
    QPointer<QWidget> m_window;
    JugglerStage* m_stage = nullptr;
    platform::TimerHandle m_timer;
    double m_start = 0;
    bool m_fades = false;
};
