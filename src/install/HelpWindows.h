#pragma once

#include "platform/Services.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class InstallPart;

// The About window: the wordmark, the picture on its dark card, the version
// and links to the web site and the agreement. One at a time.
class AboutWindow final : public QWidget {
    Q_OBJECT
public:
    // Shows the window, or brings the open one forward without moving it. Its
    // web link opens through the caller's record.
    static void show(const platform::Services& services);
    static AboutWindow* current();
    // The picture of the About window, the quick start and the picture alert.
    static std::optional<QPixmap> juggler();
    // The program's name, drawn in rounded letters with a blue gradient and a mark.
    static QImage wordmark();

    explicit AboutWindow(const platform::Services& services);

private:
    static QPointer<AboutWindow> s_current;
};

// The one-page introduction: seven tips and the way to the manual.
class QuickStartWindow final : public QWidget {
    Q_OBJECT
public:
    static inline const QString shownKey = QStringLiteral("quickStartShown");
    // Shows the window (and notes in the caller's store that it was shown), or
    // brings the open one forward. `openManual` is what its manual button
    // does; none: it only closes.
    static void show(const platform::Services& services, std::function<void()> openManual);
    static QuickStartWindow* current();
    // The first tip: how the hotkey saved in `store` opens and closes the panel.
    static QString hotkeySteps(const platform::SettingsStore& store);

    QuickStartWindow(const platform::Services& services, std::function<void()> openManual);

private:
    static QPointer<QuickStartWindow> s_current;
    std::function<void()> m_openManual;
};
