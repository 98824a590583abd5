#pragma once

#include "platform/Scheduler.h"
#include "platform/Speech.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class InstallPart;
class QLabel;
class QPushButton;
class SetupStepRow;

// The window that walks through the permissions the program uses, and the
// probes that read each one without disturbing the user.
class SetupAssistant final : public QWidget {
    Q_OBJECT
public:
    enum class Status : quint8 { allowed, missing, denied, waiting, notNeeded };
    enum class Reason : quint8 { firstRun, updated, missing, resumed, manual };
    struct StepButton {
        QString title; // English
        std::function<void()> action;
    };
    // One step as its row shows it.
    struct Step {
        int number = 0;
        QString title, tag;
        Status status = Status::missing;
        QString why, hint;
        std::optional<StepButton> primary, secondary;
    };
    // What the probes found, one status a step, and whether the hotkeys
    // worked before (stored).
    struct Probed {
        Status accessibility = Status::missing, finder = Status::allowed, voice = Status::notNeeded,
               login = Status::notNeeded, files = Status::missing, fullDisk = Status::allowed;
        bool workedBefore = false;
    };
    // What the actions do; empty ones do nothing.
    struct Actions {
        std::function<void()> allowAccessibility, allowVoice, turnOnLogin, allowFiles;
    };

    // The settings of the assistant; they describe this computer only.
    static inline const QString buildKey = QStringLiteral("setupShownForBuild");
    static inline const QString resumeKey = QStringLiteral("setupResumeAfterRelaunch");
    static inline const QString accessibilityBeforeKey =
        QStringLiteral("accessibilityWorkedBefore");
    static inline const QString filesAskedKey = QStringLiteral("setupFilesAsked");

    // The modification time of the executable `services` place, in whole
    // seconds; "unknown" without one.
    static QString buildStamp(const platform::Services& services);

    // ---- Probes ----
    // The hotkeys' key tap is installed (a trust check alone answers yes here).
    static Status accessibilityStatus(const platform::Services& services);
    static QString accessibilityName() { return QStringLiteral("Accessibility"); }
    static Status finderAutomation() { return Status::allowed; }
    // What the speech service has: speech recognition (a model for the
    // language here) and a microphone, both authorised: allowed.
    static Status voiceStatus(bool usesVoice, platform::Speech& speech);
    // The autostart entry, for the installed copy only.
    static Status loginStatus(const platform::Services& services);
    // Desktop, Documents, Downloads, then the local external drives.
    static QStringList filesFolders(const platform::Services& services);
    static Status filesStatus(const platform::Services& services);
    static Status fullDiskStatus() { return Status::allowed; }
    static Probed probe(const platform::Services& services, bool usesVoice);

    // ---- Decisions ----
    // Why the assistant opens at start, or nothing.
    static std::optional<Reason> reasonToOpen(double resumeTime, double now,
                                              const std::optional<QString>& storedStamp,
                                              const QString& stamp, bool trusted);
    static QString heading(Reason reason);
    static QString introduction(Reason reason);
    // The six steps for what was found.
    static std::array<Step, 6> steps(const Probed& probed, bool askingFiles,
                                     const Actions& actions);
    struct Summary {
        QString text;
        bool warning = false;
        QString doneTitle;
    };
    static Summary summary(const Probed& probed);

    // At start (installed copy, agreement accepted): opens when due.
    static void showIfNeeded(InstallPart& part);
    // Opens the assistant, or brings the open one forward unchanged.
    static void show(InstallPart& part, Reason reason);
    static SetupAssistant* current();

    SetupAssistant(InstallPart& part, Reason reason);
    ~SetupAssistant() override;
    // Reads every permission again and fills the rows and the summary.
    void refresh();
    const std::array<SetupStepRow*, 6>& rows() const { return m_rows; }
    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* doneButton() const { return m_done; }

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void allowFiles();
    Actions actions();

    // The part, valid while its owner lives.
    InstallPart& m_part;
    QPointer<QObject> m_owner;
    std::array<SetupStepRow*, 6> m_rows{};
    QLabel* m_summary = nullptr;
    QPushButton* m_done = nullptr;
    QWidget* m_document = nullptr;
    platform::TimerHandle m_timer;
    bool m_askingFiles = false;
    static QPointer<SetupAssistant> s_current;
};

// One numbered step: its status mark, title and tag, status word, what it is
// for and, while the user's OK is needed, a hint and up to two buttons.
class SetupStepRow final : public QWidget {
    Q_OBJECT
public:
    explicit SetupStepRow(int width, QWidget* parent = nullptr);
    void showStep(const SetupAssistant::Step& step);
    QLabel* titleLabel() const { return m_title; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* whyLabel() const { return m_why; }
    QLabel* hintLabel() const { return m_hint; }
    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* secondaryButton() const { return m_secondary; }
    // The row's height for what it shows: 104, more when a text needs more
    // lines than its frame holds.
    int neededHeight() const { return m_neededHeight; }

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    void layOutTexts();
    int m_width;
    int m_neededHeight = 104;
    QLabel* m_mark;
    QLabel* m_title;
    QLabel* m_status;
    QLabel* m_why;
    QLabel* m_hint;
    QPushButton* m_primary;
    QPushButton* m_secondary;
    std::function<void()> m_primaryAction, m_secondaryAction;
};
